/*
 * Holds ready-made Italian texts for refusing a received e-invoice, as constants shared by the
 * code that detects the problem. Markers such as %1 are filled with QString::arg where a text is
 * used, so their number and order are a contract with the callers: rewording is free, renumbering
 * is not.
 */
#pragma once

#include <QString>

// The Italian texts (return_mes) of importing a received e-invoice: what is wrong with the file.
namespace quillora::service::messages {

inline const QString importFileMissing
    = QStringLiteral("Nessun file ricevuto: allegare la fattura elettronica (.xml o .xml.p7m) nel campo 'file'.");
inline const QString importFileEmpty = QStringLiteral("Il file ricevuto è vuoto.");
// The unit is part of the text, so %1 takes the limit in megabytes, not in bytes.
inline const QString importFileTooLarge
    = QStringLiteral("Il file è troppo grande: una fattura elettronica può essere al più di %1 MB.");

inline const QString envelopeUnreadable
    = QStringLiteral("Il file firmato (.p7m) non è leggibile: la busta di firma è danneggiata o incompleta.");
inline const QString envelopeNotSigned
    = QStringLiteral("Il file .p7m non contiene una busta di firma (CMS SignedData).");
inline const QString envelopeDetached
    = QStringLiteral("Il file .p7m non contiene la fattura: la firma è separata dal documento.");
inline const QString envelopeSignatureInvalid
    = QStringLiteral("La firma del file .p7m non è valida: il contenuto è stato alterato o la busta è danneggiata.");
inline const QString envelopeTooDeep
    = QStringLiteral("Il file .p7m contiene troppe buste di firma una dentro l'altra.");

// %1 takes libxml2's description of the parse error as EInvoiceSchema words it, with " (riga 12)"
// at its end when the line is known.
inline const QString notXml = QStringLiteral("Il file non è un documento XML leggibile: %1");
// EInvoiceSchema tests for a DOCTYPE before it looks at the root, so a file with both problems
// gets this text.
inline const QString doctypeRefused
    = QStringLiteral("Il file non è una fattura elettronica valida: le dichiarazioni DOCTYPE non sono ammesse.");
// Also given when the root has the right name but another namespace.
inline const QString notAnInvoice
    = QStringLiteral("Il file non è una fattura elettronica: manca l'elemento 'FatturaElettronica' del formato 1.2.");
inline const QString schemaInvalid = QStringLiteral("Il file non è una fattura elettronica valida: %1");
// Starts in lower case because it fills %1 of schemaInvalid, when validation fails without
// reporting an error.
inline const QString schemaNoDetail = QStringLiteral("il contenuto non rispetta lo schema.");
inline const QString formatUnsupported
    = QStringLiteral("Formato di trasmissione %1 non gestito: si importano le fatture tra privati (FPR12).");
// EInvoiceReader reads the first invoice only, so without this refusal the others would be lost
// silently.
inline const QString severalInvoices
    = QStringLiteral("Il file contiene %1 fatture: importare un file per ogni fattura.");
// The accepted codes are spelled out in the text, so a change to the accepted types must be made
// here too.
inline const QString documentKindUnsupported = QStringLiteral(
    "Tipo documento %1 non gestito: si importano fatture, parcelle, acconti e fatture differite (TD01, TD02, TD03, "
    "TD06, TD24, TD25).");
inline const QString currencyUnsupported = QStringLiteral("Divisa %1 non gestita: si importano fatture in euro.");
inline const QString invoiceDateInvalid = QStringLiteral("Data della fattura non valida nel file.");
inline const QString supplierVatMissing = QStringLiteral("Il file non indica la partita IVA del fornitore.");

// %1 is the figure's name, %2 the file's value and %3 the computed one; swapping the last two
// would still read well but mislead.
inline const QString figureMismatch
    = QStringLiteral("I totali del file non tornano: %1 è %2 nel file, %3 dal calcolo.");
inline const QString figureInvalid = QStringLiteral("Valore non gestito in '%1' (%2).");
inline const QString natureMissing = QStringLiteral("Aliquota IVA 0% senza 'Natura' (%1).");
inline const QString rateUnknown = QStringLiteral("Aliquota IVA %1 non prevista (%2).");
inline const QString natureUnknown
    = QStringLiteral("Natura %1 non prevista (%2): si usano i codici in vigore dal 2021.");
// EInvoiceFigures::Figures has a single percentage for each kind of contribution, so a second of
// the same kind would have no field to go to.
inline const QString contributionRepeated
    = QStringLiteral("Il file indica più contributi previdenziali dello stesso tipo (%1): non è possibile importarlo.");
inline const QString withholdingRepeated
    = QStringLiteral("Il file indica più ritenute dello stesso tipo (%1): non è possibile importarlo.");
inline const QString documentAdjustmentUnsupported
    = QStringLiteral("Sconti o maggiorazioni sull'intero documento non gestiti: non è possibile importare la fattura.");
inline const QString tooManyLines = QStringLiteral("Troppe righe: un documento può averne al massimo %1.");

// %1 is the invoice number, %2 its date, %3 the supplier. Chained arg() calls would also replace a
// marker found inside a text already inserted, so pass the three in one call.
inline const QString alreadyRegistered
    = QStringLiteral("Fattura già registrata: la fattura n. %1 del %2 di %3 è già tra le fatture di acquisto.");

} // namespace quillora::service::messages
