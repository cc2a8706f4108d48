/*
 * Holds the fixed result codes and user-facing texts for errors the service itself reports, as
 * constants shared by every file that includes it. The texts are plain, not HTML: the page path
 * escapes a message before placing it in markup.
 */
#pragma once

#include <QString>

// The Italian texts of the service's own error answers (return_mes). Handlers' texts live with them.
namespace quillora::service::messages {

// return_cod of a refused request (bad input, unknown operation, no session) and of a failure.
inline const QString codeRefused = QStringLiteral("-1");
inline const QString codeFailed = QStringLiteral("-2");

inline const QString unknownAction = QStringLiteral("Operazione non riconosciuta.");
inline const QString missingAction = QStringLiteral("Operazione non indicata: manca il parametro 'action'.");
inline const QString unknownEndpoint = QStringLiteral("Servizio non trovato.");
inline const QString badEncoding
    = QStringLiteral("Richiesta non valida: i parametri non sono codificati correttamente (URL o UTF-8).");
inline const QString badRequest = QStringLiteral("Richiesta non valida.");
// The size is written into the text, whereas the server takes its limit from the maxBodyBytes
// setting, so a change to that limit does not reach this wording.
inline const QString tooLarge = QStringLiteral("Richiesta troppo grande: la dimensione massima è di 16 MiB.");
inline const QString uriTooLong
    = QStringLiteral("Indirizzo della richiesta troppo lungo: inviare i parametri nel corpo.");
inline const QString unsupportedMedia = QStringLiteral("Formato della richiesta non supportato.");
inline const QString methodNotAllowed = QStringLiteral("Metodo HTTP non consentito: usare GET o POST.");
inline const QString requestTimeout = QStringLiteral("La richiesta non è arrivata per intero in tempo: riprovare.");
inline const QString overloaded = QStringLiteral("Il servizio è momentaneamente occupato: riprovare tra poco.");
inline const QString sessionRequired = QStringLiteral("Sessione non valida o scaduta: accedere di nuovo.");
// Tells the user that nothing was carried out, so it fits only a request that changed no data.
inline const QString busy = QStringLiteral("Il servizio è molto occupato in questo momento: l'operazione non è stata "
                                           "eseguita. Riprovare tra qualche istante.");
// Gives no cause: when a page handler throws, the exception's type goes to the log and the user
// sees just this.
inline const QString internalError
    = QStringLiteral("Si è verificato un errore interno del servizio. Riprovare più tardi.");

} // namespace quillora::service::messages
