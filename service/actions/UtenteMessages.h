/*
 * Holds the fixed texts that the account actions put into their answers, as inline constants
 * shared by every file that includes them. Texts with %1 or %2 are patterns the caller completes
 * with arg(). The waiting texts come in pairs, so that a wait of 1 gets the Italian singular.
 */
#pragma once

#include <QString>

// The Italian texts (return_mes) of the GestioneUtente.do account actions.
namespace quillora::service::messages {

// %1: the field's caption as the registration form shows it.
inline const QString fieldRequired = QStringLiteral("Il campo '%1' è obbligatorio");
// %1: the caption, %2: the maximum.
inline const QString fieldTooLong = QStringLiteral("Il campo '%1' è troppo lungo: al massimo %2 caratteri.");
inline const QString emailInvalid = QStringLiteral("Indirizzo email non valido: controllarlo e riprovare.");
inline const QString professionInvalid = QStringLiteral("Professione non valida: sceglierne una dall'elenco.");
inline const QString userNameTooShort = QStringLiteral("Il nome utente deve contenere almeno 3 caratteri.");
inline const QString userNameInvalid = QStringLiteral("Il nome utente non può contenere caratteri di controllo.");
inline const QString passwordTooShort = QStringLiteral("La password deve contenere almeno 8 caratteri.");
inline const QString userNameTaken = QStringLiteral("Nome utente già in uso: sceglierne un altro.");

// One text for an empty or overlong name, an unknown name and a wrong password, so that the answer
// does not tell which it was.
inline const QString wrongCredentials = QStringLiteral("Nome utente o password non corretti.");
// %1: minutes until the lock ends.
inline const QString tooManyFailures
    = QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra %1 minuti.");
// Answers a locked client address only; an account over its own limit is still answered with
// reminderSent.
inline const QString tooManyReminders
    = QStringLiteral("Troppe richieste di recupero delle credenziali: riprovare più tardi.");
inline const QString tryAgainInSeconds
    = QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra %1 secondi.");
inline const QString tryAgainInOneSecond
    = QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra 1 secondo.");
// Minutes are rounded up and are at least 1: 60000 ms left give this text, 60001 ms give 2 and the
// plural.
inline const QString tooManyFailuresOneMinute
    = QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra 1 minuto.");

inline const QString facebookNotVerified = QStringLiteral("Accesso con Facebook non verificato.");
inline const QString facebookUserNameTaken
    = QStringLiteral("Esiste già un account con questo indirizzo come nome utente: accedere con nome utente e "
                     "password, oppure recuperare le credenziali.");

// Sent for known and unknown addresses alike, hence the conditional wording.
inline const QString reminderSent
    = QStringLiteral("Se l'indirizzo corrisponde a un account, a breve riceverai una mail con il nome utente e un "
                     "link per scegliere una nuova password.");

} // namespace quillora::service::messages
