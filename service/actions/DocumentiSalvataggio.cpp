/*
 * Handles loading, saving, deleting and numbering of sales-side documents, for invoices and
 * proforma on one side and quotes on the other. The handlers mostly pass their action code,
 * element name and accepted kinds to DocumentHandlers, which does the shared work. Saving differs:
 * the header is read here first, driven by a Family that holds what sets the two sides apart, and
 * the shared save is given chooseNumber to settle the number. The Family objects and the kind
 * lists are constants set up once at start.
 */
#include "DocumentiSalvataggio.h"

#include "DocumentHandlers.h"
#include "DocumentiMessages.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "http/Endpoints.h"
#include "http/Messages.h"

namespace quillora::service {

namespace {

using Problem = DocumentRequest::Problem;

// The order matters: the first kind is the one used when a request names none, so here that is an
// invoice.
const std::vector<int> invoiceKinds { DocumentType::fattura, DocumentType::proforma };
const std::vector<int> quoteKinds { DocumentType::preventivo };
// A quote's number request names the proforma's or the invoice's sequence once the quote is
// being turned into one of them.
const std::vector<int> quoteNumberKinds { DocumentType::preventivo, DocumentType::proforma, DocumentType::fattura };

// The actions of one family of sales-side documents.
struct Family {
    QString action;
    QString element;
    // Only a reference is kept, so the list has to outlive the Family; the lists above are at
    // namespace scope and defined before the families that use them.
    const std::vector<int>& kinds; // the first is the kind of a request that names none
    QString kindInvalid;
    bool fromQuote; // whether a new document may name the quote it is made from
};

// The sales-side fields: kind, number, the settlement flag, the payment method and the client.
Problem readSalesHeader(const Parameters& p, const Family& family, SaveRequest& r)
{
    Document& d = r.document;
    // Both spellings of the parameter are accepted. The family's list decides what passes: a
    // proforma's kind sent with a quote save is refused here.
    const std::optional<int> tipo
        = DocumentRequest::kind(p, { QStringLiteral("tipodoc"), QStringLiteral("tipoDoc") }, family.kinds);
    if (!tipo)
        return family.kindInvalid;
    d.tipoDocumento = *tipo;
    // Nullopt is an unreadable id and is refused; 0 is a valid answer and means a new document.
    const std::optional<qint64> id = DocumentRequest::documentId(p);
    if (!id)
        return messages::documentIdInvalid;
    d.id = *id;
    if (p.has(QStringLiteral("numero"))) {
        const std::optional<qint64> numero = p.id(QStringLiteral("numero"));
        // The range is tested on the 64-bit value, before it is narrowed to int; the other way
        // round a huge number could wrap into the valid range.
        if (!numero || *numero < 1 || *numero > DocumentStore::maxProgressivo)
            return messages::numberInvalid;
        r.progressivo = int(*numero);
    }
    // The dates have to be in the document before chooseNumber runs, as the year of the sequence
    // is taken from the document.
    if (const Problem problem = DocumentRequest::readDatesAndTexts(p, r))
        return problem;
    d.mittenteLiquidato = DocumentRequest::flag(p, QStringLiteral("mittenteLiquidato"));

    const QString pagamento = p.text(QStringLiteral("idPagamento"));
    // Empty and "-1" both mean no payment method; other text must be a readable id, or the save is
    // refused instead of silently dropping the method.
    if (!pagamento.isEmpty() && pagamento != u"-1") {
        r.idPagamento = p.id(QStringLiteral("idPagamento"));
        if (!r.idPagamento)
            return messages::paymentNotFound;
    }
    if (const Problem problem = DocumentRequest::readCounterparty(p,
            { QStringLiteral("destinatarioIdRubrica"), QStringLiteral("idDestinatario") }, messages::clientRequired,
            messages::clientNotFound, r))
        return problem;
    // For a quote idPreventivo is not even read, so sending one has no effect.
    return family.fromQuote ? DocumentRequest::readOrigin(p, r) : std::nullopt;
}

// The number sent, unless another of the user's documents of the kind and year holds it: then,
// as when none is sent, the next free one. Both under the sequence's lock.
Problem chooseNumber(const QSqlDatabase& db, qint64 owner, SaveRequest& r, const Document*)
{
    Document& d = r.document;
    const int anno = d.anno();
    // The lock comes before the number is looked up; otherwise two saves at once could both find
    // the same number free.
    DocumentStore::lockNumbering(db, owner, d.tipoDocumento, anno);
    // The document's own id goes along so that saving it again does not count its own number as
    // taken. If 7 is sent and another document holds 7, the save goes on with the next free number
    // instead of failing.
    if (!r.progressivo || DocumentStore::progressivoTaken(db, owner, d.tipoDocumento, anno, *r.progressivo, d.id)) {
        const std::optional<int> next = DocumentStore::assignProgressivo(db, owner, d.tipoDocumento, anno);
        if (!next)
            return messages::numbersExhausted.arg(anno);
        d.progressivo = *next;
    } else {
        d.progressivo = *r.progressivo;
    }
    // The printed number is the progressivo as plain text, 12 giving "12", so the two have to be
    // set together.
    d.numero = QString::number(d.progressivo);
    return std::nullopt;
}

// Reads the header, then leaves the rest to the shared save, which gets the raw parameters as
// well. A refused header ends the request before that save is called.
Answer saveSales(const Parameters& parameters, ActionContext& context, const Family& family)
{
    const HandlerContext handler(context);
    SaveRequest request;
    if (const Problem problem = readSalesHeader(parameters, family, request))
        return Answer::failure(messages::codeRefused, *problem);
    // The final callback adds numero to the answer, since the number stored may not be the one the
    // client sent.
    return DocumentHandlers::save(handler, parameters, request,
        { family.action, family.element, family.kinds, messages::clientNotFound, &chooseNumber,
            [](Element& e, const Document& d) { e.add(QStringLiteral("numero"), d.numero); } });
}

// The last value allows a new invoice or proforma to name the quote it comes from; for quotes it
// is false.
const Family invoices { DocumentiSalvataggio::actionSave, QStringLiteral("fattura"), invoiceKinds,
    messages::invoiceKindInvalid, true };
const Family quotes { DocumentiSalvataggio::actionQuoteSave, QStringLiteral("preventivo"), quoteKinds,
    messages::quoteKindInvalid, false };

} // namespace

void DocumentiSalvataggio::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::documenti;
    registry.add({ e, actionLoad, QStringLiteral("ACTION_FA_LOAD"), SessionPolicy::Required, &load });
    registry.add({ e, actionSave, QStringLiteral("ACTION_FA_SAVE_GEN"), SessionPolicy::Required, &save });
    registry.add({ e, actionCancel, QStringLiteral("ACTION_FA_CANCEL"), SessionPolicy::Required, &cancel });
    registry.add({ e, actionNumero, QStringLiteral("ACTION_FA_NUMERO"), SessionPolicy::Required, &nextNumber });
    registry.add({ e, actionQuoteLoad, QStringLiteral("ACTION_PR_LOAD"), SessionPolicy::Required, &quoteLoad });
    registry.add({ e, actionQuoteSave, QStringLiteral("ACTION_PR_SAVE_GEN"), SessionPolicy::Required, &quoteSave });
    registry.add({ e, actionQuoteCancel, QStringLiteral("ACTION_PR_CANCEL"), SessionPolicy::Required, &quoteCancel });
    registry.add(
        { e, actionQuoteNumero, QStringLiteral("ACTION_PR_NUMERO"), SessionPolicy::Required, &quoteNextNumber });
}

Answer DocumentiSalvataggio::nextNumber(const Parameters& parameters, ActionContext& context)
{
    return DocumentHandlers::nextNumber(
        parameters, context, actionNumero, QStringLiteral("fattura"), invoiceKinds, messages::invoiceKindInvalid);
}

Answer DocumentiSalvataggio::save(const Parameters& parameters, ActionContext& context)
{
    return saveSales(parameters, context, invoices);
}

Answer DocumentiSalvataggio::load(const Parameters& parameters, ActionContext& context)
{
    // The list of kinds is what keeps the two sides apart: a quote's id does not load through this
    // action.
    return DocumentHandlers::load(parameters, context, actionLoad, QStringLiteral("fattura"), invoiceKinds);
}

Answer DocumentiSalvataggio::cancel(const Parameters& parameters, ActionContext& context)
{
    return DocumentHandlers::cancel(parameters, context, actionCancel, invoiceKinds);
}

// Accepts more kinds than the other quote actions, because the number may be wanted for the
// document the quote is about to become. With no kind given, the quotes' own sequence is used.
Answer DocumentiSalvataggio::quoteNextNumber(const Parameters& parameters, ActionContext& context)
{
    return DocumentHandlers::nextNumber(parameters, context, actionQuoteNumero, QStringLiteral("preventivo"),
        quoteNumberKinds, messages::quoteNumberKindInvalid);
}

Answer DocumentiSalvataggio::quoteSave(const Parameters& parameters, ActionContext& context)
{
    return saveSales(parameters, context, quotes);
}

Answer DocumentiSalvataggio::quoteLoad(const Parameters& parameters, ActionContext& context)
{
    return DocumentHandlers::load(parameters, context, actionQuoteLoad, QStringLiteral("preventivo"), quoteKinds);
}

// Uses quoteKinds, not the wider quoteNumberKinds, which would let this action delete invoices and
// proforma too.
Answer DocumentiSalvataggio::quoteCancel(const Parameters& parameters, ActionContext& context)
{
    return DocumentHandlers::cancel(parameters, context, actionQuoteCancel, quoteKinds);
}

} // namespace quillora::service
