#include "DocumentHandlers.h"

#include "AccountingYear.h"
#include "DocumentElement.h"
#include "DocumentPdf.h"
#include "HandlerContext.h"
#include "Logging.h"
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
    Store& store = handler.store();
    Document& d = request.document;
    // The lines and the arithmetic first: reading them needs no lock.
    if (const Problem problem = DocumentRequest::readFigures(parameters, store.connection(), owner, request))
        return refused(*problem);
    const FiscalResult result = FiscalCalculator::compute(request.input);

    // 1. One short write transaction: the number is chosen and the document and its lines are
    // written together, so that no other save takes the number in between and no half-saved
    // document stays. What it prints is gathered here too, from the same data.
    std::optional<PrintedDocument> printed;
    std::optional<SaveRequest> written;
    const Problem refusal = store.retryingTransaction([&](const QSqlDatabase& db) -> Problem {
        // A busy database may fail this and run it again from the start: it works on a copy.
        SaveRequest attempt = request;
        Document& d = attempt.document;
        std::optional<Document> stored;
        if (d.id != 0) {
            stored = DocumentStore::find(db, owner, d.id);
            if (!stored || !isOneOf(stored->tipoDocumento, steps.kinds))
                return messages::documentNotFound;
            if (stored->tipoDocumento != d.tipoDocumento)
                return messages::documentKindMismatch;
        }
        const Document* before = stored ? &*stored : nullptr;
        if (const Problem problem = checkReferences(db, owner, attempt, before, steps.counterpartyNotFound))
            return problem;
        if (const Problem problem = steps.number(db, owner, attempt, before))
            return problem;

        if (d.id == 0)
            d.id = DocumentStore::insert(db, owner, d, now);
        else if (!DocumentStore::update(db, owner, d, now))
            throw std::logic_error("the document checked above is gone");
        d.aggiornatoIl = now;
        // The PDF of the previous save shows the document as it was: it goes now, and until the
        // new one is stored the document has none (a load renders it then).
        FileStore::removeOfDocument(db, owner, d.id, StoredFile::tipoPdf);
        DocumentStore::setPdf(db, owner, d.id, std::nullopt);
        // What else a save keeps beside the document belongs here, in the same transaction.
        printed = DocumentPdf::prepare(db, owner, d, attempt.input, result);
        written = std::move(attempt);
        return std::nullopt;
    });
    if (refusal)
        return refused(*refusal);
    request = std::move(*written);

    // 2. Rendering, with no lock held: other users' saves go on meanwhile. 3. Its own short
    // transaction stores the result. The document is saved whatever happens here: a PDF that
    // could not be rendered or stored now is rendered when the document is first asked for.
    // Under a request id the transaction above has joined the one that keeps the answer, and
    // still holds its lock: the rendering then waits for that one's commit and amends only the
    // answer this request gets (the kept one names no PDF; a resend's load renders or finds it).
    const auto renderAndStore
        = [&store, owner, now, document = d, printed = std::move(*printed)]() -> std::optional<StoredFile> {
        try {
            StoredFile file = DocumentPdf::render(document, printed);
            if (const std::optional<qint64> id
                = DocumentPdf::store(store, owner, document.id, document.aggiornatoIl, file, now)) {
                file.id = *id;
                return file;
            }
        } catch (const std::exception& e) {
            qCWarning(lcActions, "a saved document's PDF was left for its first request: %s", e.what());
        }
        return std::nullopt;
    };
    std::vector<std::function<void(Answer&)>>* const afterCommit = handler.afterCommit();
    const bool deferred = afterCommit && store.inTransaction();
    const std::optional<StoredFile> pdf = deferred ? std::nullopt : renderAndStore();

    Element element(steps.element);
    element.add(QStringLiteral("id"), QString::number(d.id));
    if (pdf)
        element.append(DocumentElement::pdf(*pdf));
    else
        element.append(Element(QStringLiteral("pdf"))
                           .add(QStringLiteral("id"), QString())
                           .add(QStringLiteral("value"), QString()));
    steps.answer(element, d);
    Answer answer = Answer::success(steps.action);
    answer.add(std::move(element));
    if (deferred) {
        afterCommit->push_back([renderAndStore, name = steps.element](Answer& given) {
            Element* saved = given.element(name);
            Element* slot = saved ? saved->child(QStringLiteral("pdf")) : nullptr;
            if (!slot)
                return;
            if (const std::optional<StoredFile> file = renderAndStore())
                *slot = DocumentElement::pdf(*file);
        });
    }
    return answer;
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
    // The kind is checked before the PDF step, so a document this action does not handle is never
    // rendered on its behalf. Ids below 1 are refused without a lookup.
    if (*id < 1 || !ofTheKinds(DocumentStore::find(handler.store().connection(), owner, *id)))
        return refused(messages::documentNotFound);
    // A document stored without its PDF gets it now, so that preview, print and mail can offer it.
    if (!DocumentPdf::ensure(handler.store(), owner, *id, handler.now()))
        return refused(messages::documentNotFound);
    const QSqlDatabase db = handler.store().connection();
    // Read again because ensure may have just stored a new PDF and changed the document's idPdf;
    // the copy used for the check above would not show it. The kind is checked again too, as the
    // document may have been changed or removed in between.
    const std::optional<Document> d = DocumentStore::find(db, owner, *id);
    if (!ofTheKinds(d))
        return refused(messages::documentNotFound);
    const std::vector<StoredFile> files = FileStore::ofDocument(db, owner, d->id);
    std::optional<StoredFile> pdf;
    for (const StoredFile& f : files) {
        // The current PDF is the one whose id the document itself holds, not simply any PDF in its
        // file list.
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
        // The lookup happens inside the transaction, so the check and the removals act on the same
        // document. An id of zero or less skips the query and is answered like a missing document.
        const std::optional<Document> d = *id > 0 ? DocumentStore::find(db, owner, *id) : std::nullopt;
        if (!d || !isOneOf(d->tipoDocumento, kinds))
            return refused(messages::documentNotFound);
        // Both file types go before the document itself, while its id still refers to a stored
        // row.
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
    if (next > DocumentStore::maxProgressivo)
        return refused(messages::numbersExhausted.arg(*anno));
    Answer answer = Answer::success(action);
    answer.add(Element(element).add(QStringLiteral("numero"), QString::number(next)));
    return answer;
}

} // namespace quillora::service
