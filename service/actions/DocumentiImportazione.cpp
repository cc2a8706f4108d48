/*
 * Turns an uploaded e-invoice into a stored purchase invoice. The upload is checked for presence
 * and size, read into a ReceivedInvoice, tested for the kinds accepted here, and its figures are
 * computed against the VAT codes in the store. The helpers then map the result to a Document, a
 * supplier Contact and a payment note without writing anything. The writes come last, inside one
 * transaction: the supplier if new, then the invoice, then the original file, each needing the id
 * of the one before.
 */
#include "DocumentiImportazione.h"

#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "documents/FileStore.h"
#include "einvoice/EInvoiceFigures.h"
#include "einvoice/EInvoiceMessages.h"
#include "einvoice/EInvoiceReader.h"
#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/FiscalDataStore.h"
#include "store/Store.h"

#include <QFileInfo>

namespace quillora::service {

namespace {

const QString clientDateFormat = QStringLiteral("dd/MM/yyyy");
constexpr qsizetype maxOggetto = 1000;
constexpr qsizetype maxFileName = 200;

// The kinds of document imported as a purchase invoice: invoice, advance on an invoice or on a
// fee note, fee note, deferred invoice. Credit notes and self-invoices are not purchase invoices.
const QStringList importedKinds { QStringLiteral("TD01"), QStringLiteral("TD02"), QStringLiteral("TD03"),
    QStringLiteral("TD06"), QStringLiteral("TD24"), QStringLiteral("TD25") };

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// The supplier's VAT number as the address book may hold it: with or without its country code.
QStringList vatNumbers(const ReceivedInvoice::Party& p)
{
    // Country "DE" with code "12a" gives "12A" and "DE12A", so a supplier is found whichever way
    // the number was entered.
    const QString code = p.idCodice.toUpper();
    return { code, p.idPaese.toUpper() + code };
}

// Builds the contact to insert when no supplier has the VAT number. Its text fields are cut at the
// end to the address book's lengths, so an overlong value is shortened instead of refused.
Contact supplierContact(const ReceivedInvoice::Party& p)
{
    Contact c;
    c.tipoId = Contact::tipoFornitore;
    // A person has no company name, so first name and surname are joined; trimming drops the space
    // left when one of them is empty.
    c.ragSociale = !p.denominazione.isEmpty() ? p.denominazione : (p.nome + u' ' + p.cognome).trimmed();
    // The country code is kept only for foreign suppliers: "IT" and "123" give "123", "DE" and
    // "123" give "DE123".
    c.piva = p.idPaese == u"IT" ? p.idCodice : p.idPaese + p.idCodice;
    c.codFiscale = p.codiceFiscale;
    c.indirizzo = p.numeroCivico.isEmpty() ? p.indirizzo : p.indirizzo + QStringLiteral(", ") + p.numeroCivico;
    c.cap = p.cap;
    // With a province the town reads like "Monza (MB)"; without one the brackets are left out.
    c.citta = p.provincia.isEmpty() ? p.comune : QStringLiteral("%1 (%2)").arg(p.comune, p.provincia);
    c.paese = p.nazione == u"IT" ? QStringLiteral("Italia") : p.nazione;
    c.email = p.email;
    // The schema's lengths are the address book's but for a few (a long e-mail address).
    for (const ContactField& f : ContactFields::all())
        c.*f.member = (c.*f.member).left(f.maxLength);
    return c;
}

// A listed code is shown with its name, as MP05 becomes "bonifico (MP05)"; an unlisted one is
// shown as it stands, so new codes still reach the note.
QString paymentMethod(const QString& code)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("MP01"), QStringLiteral("contanti") },
        { QStringLiteral("MP02"), QStringLiteral("assegno") },
        { QStringLiteral("MP05"), QStringLiteral("bonifico") },
        { QStringLiteral("MP08"), QStringLiteral("carta di pagamento") },
        { QStringLiteral("MP12"), QStringLiteral("RIBA") },
        { QStringLiteral("MP19"), QStringLiteral("SEPA Direct Debit") },
    };
    const QString name = names.value(code);
    return name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(name, code);
}

// The payment terms the file gives, for the document's note: the user pays from them.
QString paymentNote(const ReceivedInvoice& invoice)
{
    // Details of one payment are joined by commas and payments by semicolons, as in "Pagamento:
    // bonifico (MP05), scadenza 31/03/2024, importo 100.00; contanti (MP01)". Without payments the
    // note stays empty.
    QStringList parts;
    for (const ReceivedInvoice::Payment& p : invoice.pagamenti) {
        QStringList part { paymentMethod(p.modalita) };
        if (!p.iban.isEmpty())
            part.append(QStringLiteral("IBAN %1").arg(p.iban));
        // A missing or unreadable due date is left out of the note and does not stop the import.
        const QDate due = QDate::fromString(p.scadenza, Qt::ISODate);
        if (due.isValid())
            part.append(QStringLiteral("scadenza %1").arg(due.toString(clientDateFormat)));
        if (!p.importo.isEmpty())
            part.append(QStringLiteral("importo %1").arg(p.importo));
        parts.append(part.join(QStringLiteral(", ")));
    }
    return parts.isEmpty() ? QString() : QStringLiteral("Pagamento: ") + parts.join(QStringLiteral("; "));
}

// Takes the first valid date in the file's order, not the earliest: 30/06 listed before 31/03
// gives 30/06. A null date means that no payment has one.
QDate firstDueDate(const ReceivedInvoice& invoice)
{
    for (const ReceivedInvoice::Payment& p : invoice.pagamenti) {
        const QDate due = QDate::fromString(p.scadenza, Qt::ISODate);
        if (due.isValid())
            return due;
    }
    return QDate();
}

// The name the attachment list shows: the uploaded file's own name without any folder, at most
// maxFileName characters; never a path.
QString attachmentName(const QString& uploaded, bool signedFile)
{
    // Backslashes become slashes first, because QFileInfo takes them as separators only on
    // Windows: C:\docs\a.xml must give a.xml on a Linux server too.
    QString name = QFileInfo(QString(uploaded).replace(u'\\', u'/')).fileName();
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // Cutting from the left keeps the end of the name, and with it the extension.
    name = name.trimmed().right(maxFileName);
    // Tested after the cut, since cutting may itself leave a name that starts with a dot.
    if (name.isEmpty() || name.startsWith(u'.'))
        name = signedFile ? QStringLiteral("fattura.xml.p7m") : QStringLiteral("fattura.xml");
    return name;
}

// What the file must be beyond the schema: one FPR12 invoice in euro of a kind imported here,
// with a date and the supplier's VAT number.
std::optional<QString> checkKind(const ReceivedInvoice& invoice)
{
    if (invoice.versione != u"FPR12")
        return messages::formatUnsupported.arg(invoice.versione);
    if (invoice.bodies != 1)
        return messages::severalInvoices.arg(invoice.bodies);
    if (!importedKinds.contains(invoice.tipoDocumento))
        return messages::documentKindUnsupported.arg(invoice.tipoDocumento);
    if (invoice.divisa != u"EUR")
        return messages::currencyUnsupported.arg(invoice.divisa);
    // purchaseInvoice parses the same text again without a check, and the duplicate search takes
    // its year from the result, so the date must be valid from here on.
    if (!QDate::fromString(invoice.data, Qt::ISODate).isValid())
        return messages::invoiceDateInvalid;
    // The supplier is searched by this code; empty, it would leave only the country code to search
    // for.
    if (invoice.cedente.idCodice.isEmpty())
        return messages::supplierVatMissing;
    return std::nullopt;
}

// Moves the lines out of figures, which is why that parameter is not const; the caller must not
// use figures.righe afterwards.
Document purchaseInvoice(const ReceivedInvoice& invoice, EInvoiceFigures::Figures& figures, QDate today)
{
    Document d;
    d.tipoDocumento = DocumentType::fatturaAcquisto;
    d.numero = invoice.numero;
    d.data = QDate::fromString(invoice.data, Qt::ISODate);
    // Registered today, as a purchase invoice entered by hand is: its accounting year is today's.
    d.destinatarioDataProtocollo = today;
    d.mittenteDataScadenza = firstDueDate(invoice);
    // Without a causale the first line's description is the subject, so the invoice must have at
    // least one line. Either text is cut to maxOggetto characters.
    d.oggetto = (invoice.causale.isEmpty() ? invoice.righe.front().descrizione : invoice.causale).left(maxOggetto);
    d.nota = paymentNote(invoice);
    d.cassaPercentuale = figures.cassaPercentuale;
    d.inpsPercentuale = figures.inpsPercentuale;
    d.raPercentuale = figures.raPercentuale;
    d.rpPercentuale = figures.rpPercentuale;
    const FiscalResult& r = figures.result;
    // The totals are filled by position: this order must follow the declaration in Document, or
    // amounts would land in the wrong fields.
    d.totali = { r.competenzeTotale, r.cassaPrevidenziale, r.inpsPrevidenziale, r.imponibile, r.importoIva,
        r.ritAcconto, r.ritPrevidenziale, r.totale, r.nettoAPagare };
    d.righe = std::move(figures.righe);
    return d;
}

} // namespace

void DocumentiImportazione::registerActions(ActionRegistry& registry)
{
    registry.add({ endpoints::documenti, actionImport, QStringLiteral("ACTION_FP_IMPORT"), SessionPolicy::Required,
        &importInvoice });
}

Answer DocumentiImportazione::importInvoice(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const UploadedFile* upload = parameters.file(QStringLiteral("file"));
    if (!upload)
        return refused(messages::importFileMissing);
    if (upload->content.isEmpty())
        return refused(messages::importFileEmpty);
    // The size is checked before the file is parsed. The message gives the limit in units of 1024
    // * 1024 bytes, here 5.
    if (upload->content.size() > maxFileBytes)
        return refused(messages::importFileTooLarge.arg(maxFileBytes / (1024 * 1024)));

    const bool signedFile = upload->fileName.endsWith(QStringLiteral(".p7m"), Qt::CaseInsensitive);
    const EInvoiceReader::Result read = EInvoiceReader::read(upload->content, signedFile);
    if (!read.ok())
        return refused(read.error);
    // Refers into read, which therefore has to live until the transaction below has finished.
    const ReceivedInvoice& invoice = *read.invoice;
    if (const std::optional<QString> problem = checkKind(invoice))
        return refused(*problem);

    // Reading, checking and computing are done before the transaction opens, so a file refused for
    // its own content never gets as far as a write.
    EInvoiceFigures::Result computed
        = EInvoiceFigures::compute(invoice, FiscalDataStore::vatCodes(handler.store().connection()));
    if (!computed.ok())
        return refused(computed.error);
    Document d = purchaseInvoice(invoice, *computed.figures, handler.today());
    const qint64 now = handler.now();
    // True as well when the reader's XML differs from the uploaded bytes although the name does
    // not end in .p7m; the content type and the fallback name follow this, not the name alone.
    const bool envelope = signedFile || read.xml != upload->content;

    // One transaction: the duplicate check, the supplier, the invoice and its file together, so
    // that two imports of one file cannot both pass the check, and a refusal leaves nothing behind.
    return handler.store().transaction([&](const QSqlDatabase& db) -> Answer {
        const QStringList vat = vatNumbers(invoice.cedente);
        // The year's registrations one after the other: the duplicate check and the number.
        DocumentStore::lockNumbering(db, owner, d.tipoDocumento, d.data.year());
        std::optional<Contact> supplier = ContactStore::findSupplierByVat(db, owner, vat);
        // The search gets the VAT numbers besides the contact's id, so it has something to go by
        // when the supplier is not in the address book.
        if (DocumentStore::supplierNumberTaken(db, owner, supplier ? std::optional<qint64>(supplier->id) : std::nullopt,
                vat, d.numero, d.data.year(), 0)) {
            // For an unknown supplier the name in the message is built from the file.
            const QString name = supplier ? supplier->ragSociale : supplierContact(invoice.cedente).ragSociale;
            return refused(messages::alreadyRegistered.arg(d.numero, d.data.toString(clientDateFormat), name));
        }
        if (!supplier) {
            supplier = supplierContact(invoice.cedente);
            // The new id goes straight into the contact, because the invoice refers to it just
            // below.
            supplier->id = ContactStore::insert(db, owner, *supplier, now);
        }
        d.idRubrica = supplier->id;
        // For a supplier already known, the document takes the address book's details, not those
        // in the file.
        d.controparte = Counterparty::from(*supplier);
        const std::optional<int> next = DocumentStore::assignProgressivo(db, owner, d.tipoDocumento, d.anno());
        if (!next)
            return refused(messages::numbersExhausted.arg(d.anno()));
        d.progressivo = *next;
        // The invoice goes in before its file, as the attachment is tied to this id.
        d.id = DocumentStore::insert(db, owner, d, now);

        StoredFile original;
        original.idDocumento = d.id;
        original.tipo = StoredFile::tipoAllegato;
        original.nome = attachmentName(upload->fileName, envelope);
        original.tipoContenuto
            = envelope ? QStringLiteral("application/pkcs7-mime") : QStringLiteral("application/xml");
        // The uploaded bytes are kept as they came, with the signature envelope if there is one,
        // not the XML taken out of it.
        original.contenuto = upload->content;
        std::ignore = FileStore::insert(db, owner, original, now);

        Answer answer = Answer::success(actionImport);
        // numFattura is the supplier's own number; the progressivo assigned above is not part of
        // the answer.
        answer.add(Element(QStringLiteral("idFattura"), QString::number(d.id)))
            .add(Element(QStringLiteral("numFattura"), d.numero))
            .add(Element(QStringLiteral("dataFattura"), d.data.toString(clientDateFormat)))
            .add(Element(QStringLiteral("ragSociale"), d.controparte.ragSociale))
            .add(Element(QStringLiteral("totale"), DecimalText::amount(d.totali.totale)));
        return answer;
    });
}

} // namespace quillora::service
