#pragma once

#include <QString>

// The Italian texts (return_mes) of the profile actions of GestioneUtente.do: the billing profile,
// the user profile and the payment methods. Required and too-long fields use the shared texts of
// UtenteMessages.h.
namespace quillora::service::messages {

inline const QString vatNumberInvalid
    = QStringLiteral("Il campo 'Partita IVA' non è valido: servono 11 cifre con la cifra di controllo corretta.");
inline const QString fiscalCodeInvalid
    = QStringLiteral("Il campo 'Codice fiscale' non è valido: servono 16 caratteri con il carattere di controllo "
                     "corretto, oppure 11 cifre per una società.");
inline const QString postcodeInvalid = QStringLiteral("Il campo 'CAP' non è valido: per l'Italia servono 5 cifre.");
// %1: the field's caption.
inline const QString percentageFieldInvalid
    = QStringLiteral("Il campo '%1' non è valido: indicare una percentuale da 0 a 100, al più con due decimali e il "
                     "punto per i decimali.");
inline const QString amountFieldInvalid
    = QStringLiteral("Il campo '%1' non è valido: indicare un importo non negativo, al più con due decimali e il "
                     "punto per i decimali.");
// %1: the field's caption.
inline const QString emailFieldInvalid = QStringLiteral("Il campo '%1' non contiene un indirizzo email valido.");
inline const QString vatCodeInvalid
    = QStringLiteral("Il campo 'Aliquota IVA' non è valido: sceglierne una dall'elenco.");
inline const QString professionFieldInvalid
    = QStringLiteral("Il campo 'Professione' non è valido: sceglierne una dall'elenco.");
inline const QString taxRegimeInvalid
    = QStringLiteral("Il campo 'Regime fiscale' non è valido: indicare un codice da RF01 a RF19 (RF03 non è più in "
                     "uso).");

inline const QString currentPasswordNeeded
    = QStringLiteral("Per cambiare il nome utente o la password indicare la password attuale.");
inline const QString currentPasswordWrong = QStringLiteral("La password attuale non è corretta.");
inline const QString noPasswordYet
    = QStringLiteral("L'account non ha ancora una password: sceglierla con il link per il recupero delle "
                     "credenziali, poi cambiare qui il nome utente.");

// A payment method id that is no method of the working user: unknown, deleted or another owner's.
inline const QString paymentMethodNotFound
    = QStringLiteral("Modalità di pagamento non trovata: potrebbe essere stata eliminata.");
inline const QString paymentMethodIdInvalid = QStringLiteral("Identificativo della modalità di pagamento non valido.");
// %1: the most a user may keep.
inline const QString tooManyPaymentMethods
    = QStringLiteral("Troppe modalità di pagamento: se ne possono avere al massimo %1.");

} // namespace quillora::service::messages
