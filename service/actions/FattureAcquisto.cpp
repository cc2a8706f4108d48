/*
 * Reads, numbers and saves the invoices a user receives from suppliers. Loading, saving and
 * cancelling are delegated to DocumentHandlers; this code supplies what is particular to
 * purchases. For a save, readPurchaseHeader first fills a SaveRequest from the parameters, then
 * DocumentHandlers::save receives it together with registrationNumber, which looks for duplicates
 * and assigns the progressive, and a lambda that adds the two numbers to the answer. A Problem
 * carries the refusal's text, and an empty one means the step succeeded.
 */
#include "FattureAcquisto.h"

#include "DocumentHandlers.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "einvoice/EInvoiceMessages.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "http/TextLength.h"

namespace quillora::service {

namespace {

using Problem = DocumentRequest::Problem;

constexpr qsizetype maxNumero = 50;

// Handed to load, save and cancel alike, so that the shared handlers work on purchase invoices and
// no other kind of document.
const std::vector<int> purchaseKinds { DocumentType::fatturaAcquisto };

// The purchase invoice's own fields: the supplier's number, the registration date, the
// settlement flag and the supplier.
Problem readPurchaseHeader(const Parameters& p, SaveRequest& r)
{
    Document& d = r.document;
    d.tipoDocumento = DocumentType::fatturaAcquisto;
    const std::optional<qint64> id = DocumentRequest::documentId(p);
    if (!id)
        return messages::documentIdInvalid;
    d.id = *id;
    d.numero = p.text(QStringLiteral("numero"));
    // The number is printed on the supplier's invoice, so it has to be typed; the service's own
    // number goes in progressivo instead.
    if (d.numero.isEmpty())
        return messages::supplierNumberRequired;
    if (TextLength::of(d.numero) > maxNumero)
        return messages::textTooLong.arg(QStringLiteral("numero")).arg(maxNumero);
    if (const Problem problem = DocumentRequest::readDatesAndTexts(p, r))
        return problem;
    // The registration date may be left out, but one that is sent has to be readable and pass the
    // year check.
    if (p.has(QStringLiteral("destinatarioDataProtocollo"))) {
        const std::optional<QDate> registrata = p.date(QStringLiteral("destinatarioDataProtocollo"));
        if (!registrata)
            return messages::registrationDateInvalid;
        if (const Problem problem = DocumentRequest::checkYear(*registrata, QStringLiteral("Data di registrazione")))
            return problem;
        d.destinatarioDataProtocollo = *registrata;
    }
    d.destinatarioLiquidato = DocumentRequest::flag(p, QStringLiteral("destinatarioLiquidato"));
    return DocumentRequest::readCounterparty(p, { QStringLiteral("mittenteIdRubrica"), QStringLiteral("idMittente") },
        messages::supplierRequired, messages::supplierNotFound, r);
}

// Inside the transaction: no other purchase invoice of the user holds the supplier's number of
// the same year; the registration number stays while the accounting year does, else it is the
// next free one of the new year.
Problem registrationNumber(const QSqlDatabase& db, qint64 owner, SaveRequest& r, const Document* stored)
{
    Document& d = r.document;
    // The supplier's VAT number with and without the Italian country code, as earlier documents
    // (an imported one among them) may have copied it.
    const QString piva = QString(d.controparte.piva).remove(u' ').toUpper();
    QStringList vat;
    // Both spellings are built whichever one was copied: "it 01234567890" is first normalised to
    // "IT01234567890" and paired with "01234567890", and the bare number is paired with its "IT"
    // form. Without a VAT number the list stays empty, and "IT" alone is never searched for.
    if (!piva.isEmpty())
        vat = { piva, piva.startsWith(u"IT") ? piva.mid(2) : QStringLiteral("IT") + piva };
    // The year here is that of the invoice's own date, while the numbering below goes by anno().
    // Passing d.id keeps a document that is saved again from counting as its own duplicate.
    if (DocumentStore::supplierNumberTaken(db, owner, d.idRubrica, vat, d.numero, d.data.year(), d.id))
        return messages::alreadyRegistered.arg(
            d.numero, d.data.toString(QStringLiteral("dd/MM/yyyy")), d.controparte.ragSociale);
    // An invoice stored as 12 in 2024 keeps 12 while its anno() is 2024; moved to 2025, it takes
    // the next number of 2025. A new document has no stored version and takes the next number
    // directly.
    d.progressivo = stored && stored->anno() == d.anno()
        ? stored->progressivo
        : DocumentStore::nextProgressivo(db, owner, DocumentType::fatturaAcquisto, d.anno());
    return std::nullopt;
}

} // namespace

void FattureAcquisto::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::documenti;
    registry.add({ e, actionLoad, QStringLiteral("ACTION_FP_LOAD"), SessionPolicy::Required, &load });
    registry.add({ e, actionSave, QStringLiteral("ACTION_FP_SAVE"), SessionPolicy::Required, &save });
    registry.add({ e, actionCancel, QStringLiteral("ACTION_FP_CANCEL"), SessionPolicy::Required, &cancel });
}

Answer FattureAcquisto::load(const Parameters& parameters, ActionContext& context)
{
    return DocumentHandlers::load(parameters, context, actionLoad, QStringLiteral("fattura"), purchaseKinds);
}

Answer FattureAcquisto::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    SaveRequest request;
    if (const Problem problem = readPurchaseHeader(parameters, request))
        return Answer::failure(messages::codeRefused, *problem);
    // registrationNumber is passed as a function rather than called here because it needs the
    // database handle of the save's transaction and the stored document.
    return DocumentHandlers::save(handler, parameters, request,
        { actionSave, QStringLiteral("fattura"), purchaseKinds, messages::supplierNotFound, &registrationNumber,
            [](Element& e, const Document& d) {
                e.add(QStringLiteral("numero"), d.numero)
                    .add(QStringLiteral("protocollo"), QString::number(d.progressivo));
            } });
}

Answer FattureAcquisto::cancel(const Parameters& parameters, ActionContext& context)
{
    return DocumentHandlers::cancel(parameters, context, actionCancel, purchaseKinds);
}

} // namespace quillora::service
