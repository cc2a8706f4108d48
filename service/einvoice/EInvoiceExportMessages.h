/*
 * Holds each text as one inline QString shared by the files that include it. Texts with %1 are
 * patterns: QString::arg returns a filled copy and leaves the constant as it is. EInvoiceChecks
 * returns the check texts as its result, where an empty string means a pass, so none of them may
 * become empty.
 */
#pragma once

#include <QString>

// The Italian texts (return_mes) of exporting a sales invoice as an e-invoice file: what is missing
// for a valid file, and what the checks of the exchange system found.
namespace quillora::service::messages {

// The export of a sales invoice as an e-invoice file: what is missing for a valid file.
inline const QString proformaHasNoEInvoice
    = QStringLiteral("La fattura elettronica si crea solo per le fatture: una proforma non è un documento fiscale.");
inline const QString issuerVatMissing
    = QStringLiteral("Manca la partita IVA nel profilo di fatturazione: serve per la fattura elettronica.");
inline const QString issuerRegimeMissing
    = QStringLiteral("Manca il regime fiscale nel profilo di fatturazione: serve per la fattura elettronica.");
inline const QString issuerNameMissing = QStringLiteral("Manca la ragione sociale nel profilo di fatturazione.");
inline const QString issuerAddressMissing
    = QStringLiteral("Manca l'indirizzo della sede (via, CAP e città) nel profilo di fatturazione.");
inline const QString issuerCountryUnknown
    = QStringLiteral("Il paese della sede nel profilo di fatturazione non è riconosciuto: indicare il codice di "
                     "due lettere (ad esempio IT).");
// Either of the two identifiers will do here; the text for a foreign client asks for a VAT number
// or its equivalent.
inline const QString clientIdMissing = QStringLiteral("Manca la partita IVA o il codice fiscale del cliente.");
inline const QString clientForeignIdMissing
    = QStringLiteral("Manca la partita IVA (o l'identificativo fiscale) del cliente estero.");
// Names street and city alone; the postcode has its own text, which speaks of Italy's five digits.
inline const QString clientAddressMissing = QStringLiteral("Manca l'indirizzo (via e città) del cliente.");
inline const QString clientPostcodeMissing = QStringLiteral("Manca il CAP del cliente: per l'Italia servono 5 cifre.");
// %1: the country as the contact writes it.
inline const QString clientCountryUnknown
    = QStringLiteral("Il paese del cliente ('%1') non è riconosciuto: indicare il codice di due lettere (ad "
                     "esempio DE).");
inline const QString clientDeliveryMissing = QStringLiteral("Manca il codice destinatario o la PEC del cliente.");
// Also the wording of checkSameParty below, so a change here shows in both.
inline const QString clientIsIssuer
    = QStringLiteral("Il cliente ha la stessa partita IVA dell'emittente: la fattura elettronica non è possibile.");
inline const QString numberTooLong
    = QStringLiteral("Il numero della fattura è troppo lungo per la fattura elettronica: al massimo 20 caratteri.");
inline const QString fundUnknown
    = QStringLiteral("Non è indicata la cassa previdenziale del contributo: scegliere la professione nel profilo di "
                     "fatturazione.");
inline const QString lineTooLarge
    = QStringLiteral("La riga %1 ha un importo fuori dai limiti della fattura elettronica.");

// What the exchange system's checks found in a file (EInvoiceChecks); %1 names where.
inline const QString checkNatureMissing
    = QStringLiteral("Fattura elettronica non valida: manca la Natura (%1) con aliquota IVA 0.");
// %1 already says which element it is, such as "linea 3", "cassa TC04" or "riepilogo 22.00% N4".
inline const QString checkNatureUnexpected
    = QStringLiteral("Fattura elettronica non valida: la Natura (%1) è ammessa solo con aliquota IVA 0.");
// %1 is the bare NumeroLinea, as the sentence itself says "linea".
inline const QString checkLineTotal = QStringLiteral(
    "Fattura elettronica non valida: il PrezzoTotale della linea %1 non è quantità per prezzo unitario "
    "con i suoi sconti.");
// %1 is the rate with its nature, if it has one: "22.00%" or "0.00% N4".
inline const QString checkTax
    = QStringLiteral("Fattura elettronica non valida: l'Imposta del riepilogo %1 non è l'imponibile per l'aliquota.");
inline const QString checkTaxable
    = QStringLiteral("Fattura elettronica non valida: l'ImponibileImporto del riepilogo %1 non è la somma delle linee "
                     "e dei contributi di quell'aliquota.");
// The rate in %1 is rebuilt from the lines' key with two decimals, there being no summary to
// quote.
inline const QString checkSummaryMissing
    = QStringLiteral("Fattura elettronica non valida: manca il riepilogo dell'aliquota %1.");
// No placeholder: this text and its opposite below speak of the body as a whole.
inline const QString checkWithholdingMissing
    = QStringLiteral("Fattura elettronica non valida: una linea o un contributo è soggetto a ritenuta ma mancano i "
                     "DatiRitenuta.");
inline const QString checkWithholdingUnexpected
    = QStringLiteral("Fattura elettronica non valida: ci sono DatiRitenuta ma nessuna linea o contributo soggetto a "
                     "ritenuta.");
// %1 opens the clause, so it brings its own article: "la partita IVA del cliente", or "il
// documento" for a file without a root element.
inline const QString checkIdentifier = QStringLiteral("Fattura elettronica non valida: %1 non è un codice valido.");
inline const QString checkClientId
    = QStringLiteral("Fattura elettronica non valida: il cliente italiano non ha né partita IVA né codice fiscale.");
// Serves both directions: XXXXXXX for a client in Italy, and another code for one abroad.
inline const QString checkRecipient = QStringLiteral(
    "Fattura elettronica non valida: il CodiceDestinatario non è adatto al cliente (XXXXXXX solo per i "
    "clienti esteri).");
// Must stay below clientIsIssuer: the two are initialised in the order of their definitions, and a
// copy made earlier would be of a string not yet built.
inline const QString checkSameParty = messages::clientIsIssuer;

} // namespace quillora::service::messages
