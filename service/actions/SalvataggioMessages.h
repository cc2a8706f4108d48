#pragma once

#include <QString>

// The Italian texts (return_mes) of saving, loading and deleting documents (sales invoices,
// proforma, quotes, purchase invoices), and of delivering their stored files.
namespace quillora::service::messages {

inline const QString documentNotFound = QStringLiteral("Documento non trovato.");
inline const QString documentIdInvalid = QStringLiteral("Identificativo del documento non valido.");
inline const QString documentKindMismatch = QStringLiteral(
    "Il documento non è del tipo indicato: una proforma si trasforma in fattura con un nuovo salvataggio.");
inline const QString numberInvalid
    = QStringLiteral("Numero documento non valido: indicare un numero intero da 1 a 999999999.");
inline const QString dateInvalid = QStringLiteral("Data del documento non valida: indicare gg/mm/aaaa.");
inline const QString dueDateInvalid = QStringLiteral("Data di scadenza non valida: indicare gg/mm/aaaa.");
// %1 the date's caption ("Data del documento", ...), %2 and %3 the first and last accounting year.
inline const QString dateOutsideYears = QStringLiteral("%1 non valida: l'anno deve essere compreso tra %2 e %3.");
inline const QString documentTextTooLarge
    = QStringLiteral("Documento troppo grande: le descrizioni delle righe superano in tutto i %1 caratteri. Dividerlo "
                     "in più documenti.");
inline const QString clientRequired = QStringLiteral("Il 'Cliente' è obbligatorio.");
inline const QString clientNotFound = QStringLiteral("Cliente non trovato in rubrica.");
inline const QString paymentNotFound = QStringLiteral("Modalità di pagamento non trovata.");
inline const QString linesRequired = QStringLiteral("E' necessario aggiungere almeno un prodotto/servizio.");
inline const QString percentageTooPrecise
    = QStringLiteral("Percentuale non valida in '%1': sono ammessi al più due decimali.");
inline const QString textTooLong = QStringLiteral("Il campo '%1' supera i %2 caratteri.");
inline const QString quoteKindInvalid = QStringLiteral("Tipo di documento non valido: indicare 6 per i preventivi.");
inline const QString quoteNumberKindInvalid = QStringLiteral(
    "Tipo di documento non valido: indicare 6 per i preventivi, 5 per le proforma o 1 per le fatture.");
inline const QString quoteNotFound = QStringLiteral("Preventivo non trovato: potrebbe essere stato eliminato.");
inline const QString supplierRequired = QStringLiteral("Il 'Fornitore' è obbligatorio.");
inline const QString supplierNotFound = QStringLiteral("Fornitore non trovato in rubrica.");
inline const QString supplierNumberRequired = QStringLiteral("Il 'Numero fattura' è obbligatorio.");
inline const QString registrationDateInvalid = QStringLiteral("Data di registrazione non valida: indicare gg/mm/aaaa.");
inline const QString pdfFailed = QStringLiteral("Non è stato possibile produrre il PDF del documento.");
inline const QString fileNotFound = QStringLiteral("File non trovato.");
inline const QString lineEntryNotFound
    = QStringLiteral("Riga %1: voce di listino non trovata, potrebbe essere stata eliminata.");

} // namespace quillora::service::messages
