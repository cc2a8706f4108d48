#include "DocumentHandlers.h"

#include "AccountingYear.h"
#include "DocumentElement.h"
#include "DocumentPdf.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "accounts/AccountStore.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "documents/FileStore.h"
#include "fiscal/FiscalCalculator.h"
#include "http/Messages.h"
#include "pricelist/PriceListStore.h"
#include "store/FiscalDataStore.h"
#include "store/Store.h"

#include <algorithm>
#include <stdexcept>

namespace quillora::service {

namespace {

using Problem = DocumentRequest::Problem;

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

bool isOneOf(int tipo, const std::vector<int>& kinds)
{
    return std::find(kinds.begin(), kinds.end(), tipo) != kinds.end();
}

// Inside the save's transaction: everything the request names is the user's own. The client's or
// supplier's data are copied onto the document; a document stored again keeps where it came from.
Problem checkReferences(
    const QSqlDatabase& db, qint64 owner, SaveRequest& r, const Document* stored, const QString& counterpartyNotFound)
{
    Document& d = r.document;
    if (r.idPagamento) {
        const std::vector<PaymentMethod> methods = AccountStore::paymentMethods(db, owner);
        const auto method = std::find_if(
            methods.begin(), methods.end(), [&](const PaymentMethod& m) { return m.id == *r.idPagamento; });
        if (method == methods.end())
            return messages::paymentNotFound;
        d.idPagamento = *r.idPagamento;
        // Issued with the method's text as it is now; a later change of the method rewrites nothing.
        d.pagamentoEtichetta = method->label;
        d.pagamentoTesto = method->testo;
    }
    // A line names only one of the user's own price-list entries, or none.
    for (size_t i = 0; i < d.righe.size(); ++i) {
        const std::optional<qint64> entry = d.righe[i].idListino;
        if (entry && !PriceListStore::find(db, owner, *entry))
            return messages::lineEntryNotFound.arg(i + 1);
    }
    const std::optional<Contact> contact = ContactStore::find(db, owner, r.idControparte);
    if (!contact)
        return counterpartyNotFound;
    d.idRubrica = contact->id;
    d.controparte = Counterparty::from(*contact);
    if (stored) {
        d.idPreventivo = stored->idPreventivo;
    } else if (r.idPreventivo) {
        const std::optional<Document> quote = DocumentStore::find(db, owner, *r.idPreventivo);
        if (!quote || quote->tipoDocumento != DocumentType::preventivo)
            return messages::quoteNotFound;
        d.idPreventivo = quote->id;
    }
    return std::nullopt;
}

} // namespace

Answer DocumentHandlers::save(
    const HandlerContext& handler, const Parameters& parameters, SaveRequest& request, const SaveSteps& steps)
{
    const qint64 owner = handler.userId();
    const qint64 now = handler.now();
    // One transaction: the number is chosen, the document, its lines and its PDF are written
    // together, so that no other save takes the number in between and no half-saved document stays.
    return handler.store().transaction([&](const QSqlDatabase& db) -> Answer {
        DocumentStore::lockSequences(db, owner);
        if (const Problem problem = DocumentRequest::readFigures(parameters, db, owner, request))
            return refused(*problem);
        Document& d = request.document;
        std::optional<Document> stored;
        if (d.id != 0) {
            stored = DocumentStore::find(db, owner, d.id);
            if (!stored || !isOneOf(stored->tipoDocumento, steps.kinds))
                return refused(messages::documentNotFound);
            if (stored->tipoDocumento != d.tipoDocumento)
                return refused(messages::documentKindMismatch);
        }
        const Document* before = stored ? &*stored : nullptr;
        if (const Problem problem = checkReferences(db, owner, request, before, steps.counterpartyNotFound))
            return refused(*problem);
        if (const Problem problem = steps.number(db, owner, request, before))
            return refused(*problem);

        if (d.id == 0)
            d.id = DocumentStore::insert(db, owner, d, now);
        else if (!DocumentStore::update(db, owner, d, now))
            throw std::logic_error("the document checked above is gone");

        const FiscalResult result = FiscalCalculator::compute(request.input);
        StoredFile pdf = DocumentPdf::render(d, DocumentPdf::prepare(db, owner, d, request.input, result));
        // The PDF of the previous save shows the document as it was: it goes.
        d.aggiornatoIl = now;
        DocumentPdf::replace(db, owner, d, pdf, now);

        Element element(steps.element);
        element.add(QStringLiteral("id"), QString::number(d.id)).append(DocumentElement::pdf(pdf));
        steps.answer(element, d);
        Answer answer = Answer::success(steps.action);
        answer.add(std::move(element));
        return answer;
    });
}

Answer DocumentHandlers::load(const Parameters& parameters, ActionContext& context, const QString& action,
    const QString& element, const std::vector<int>& kinds)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const std::optional<qint64> id = DocumentRequest::documentId(parameters);
    if (!id)
        return refused(messages::documentIdInvalid);
    const auto ofTheKinds = [&](const std::optional<Document>& d) { return d && isOneOf(d->tipoDocumento, kinds); };
    if (*id < 1 || !ofTheKinds(DocumentStore::find(handler.store().connection(), owner, *id)))
        return refused(messages::documentNotFound);
    // A document stored without its PDF gets it now, so that preview, print and mail can offer it.
    if (!DocumentPdf::ensure(handler.store(), owner, *id, handler.now()))
        return refused(messages::documentNotFound);
    const QSqlDatabase db = handler.store().connection();
    const std::optional<Document> d = DocumentStore::find(db, owner, *id);
    if (!ofTheKinds(d))
        return refused(messages::documentNotFound);
    const std::vector<StoredFile> files = FileStore::ofDocument(db, owner, d->id);
    std::optional<StoredFile> pdf;
    for (const StoredFile& f : files) {
        if (d->idPdf && f.id == *d->idPdf)
            pdf = f;
    }
    Answer answer = Answer::success(action);
    answer.add(DocumentElement::of(element, *d, FiscalDataStore::vatCodes(db), pdf, files));
    return answer;
}

Answer DocumentHandlers::cancel(
    const Parameters& parameters, ActionContext& context, const QString& action, const std::vector<int>& kinds)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const std::optional<qint64> id = DocumentRequest::documentId(parameters);
    if (!id)
        return refused(messages::documentIdInvalid);
    return handler.store().transaction([&](const QSqlDatabase& db) -> Answer {
        const std::optional<Document> d = *id > 0 ? DocumentStore::find(db, owner, *id) : std::nullopt;
        if (!d || !isOneOf(d->tipoDocumento, kinds))
            return refused(messages::documentNotFound);
        FileStore::removeOfDocument(db, owner, d->id, StoredFile::tipoPdf);
        FileStore::removeOfDocument(db, owner, d->id, StoredFile::tipoAllegato);
        if (!DocumentStore::remove(db, owner, d->id))
            return refused(messages::documentNotFound);
        return Answer::success(action);
    });
}

Answer DocumentHandlers::nextNumber(const Parameters& parameters, ActionContext& context, const QString& action,
    const QString& element, const std::vector<int>& kinds, const QString& kindInvalid)
{
    const HandlerContext handler(context);
    const std::optional<int> tipo
        = DocumentRequest::kind(parameters, { QStringLiteral("tipoDoc"), QStringLiteral("tipodoc") }, kinds);
    if (!tipo)
        return refused(kindInvalid);
    // The year asked for, else the year of the document's date, else this year.
    std::optional<int> anno;
    if (parameters.has(QStringLiteral("annoContabile")) || !parameters.has(QStringLiteral("data"))) {
        anno = AccountingYear::requested(parameters, handler, { QStringLiteral("annoContabile") });
        if (!anno)
            return refused(AccountingYear::invalid);
    } else {
        const std::optional<QDate> date = parameters.date(QStringLiteral("data"));
        if (!date)
            return refused(messages::dateInvalid);
        anno = date->year();
    }
    const int next = DocumentStore::nextProgressivo(handler.store().connection(), handler.userId(), *tipo, *anno);
    Answer answer = Answer::success(action);
    answer.add(Element(element).add(QStringLiteral("numero"), QString::number(next)));
    return answer;
}

} // namespace quillora::service
