/*
 * Serves the document lists of the signed-in user. Each handler only settles the kind of document,
 * the row's element name and the parameter that carries the counterparty search, then passes them
 * to one shared routine. That routine checks the year and the page number, fetches one page of
 * summaries from the DocumentStore and turns each summary into a row of the answer. For quotes a
 * second lookup tells what the page's quotes were turned into. Handlers and helpers are static and
 * share no state of their own.
 */
#include "Documenti.h"

#include "AccountingYear.h"
#include "DocumentiMessages.h"
#include "HandlerContext.h"
#include "Paging.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/Store.h"

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// yyyy-MM-dd as stored, dd/MM/yyyy as the client shows and sends dates.
QString clientDate(const QString& iso)
{
    // Text of another length, an empty one included, gives an empty result; the check also keeps
    // the fixed indexes below inside the string.
    if (iso.size() != 10)
        return QString();
    const QChar* d = iso.constData();
    // The characters are only moved, not parsed: 2024-03-15 takes positions 8-9, 5-6 and 0-3 and
    // becomes 15/03/2024.
    const QChar text[] = { d[8], d[9], u'/', d[5], d[6], u'/', d[0], d[1], d[2], d[3] };
    return QString(text, 10);
}

} // namespace

void Documenti::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::documenti;
    registry.add(
        { e, actionListFatture, QStringLiteral("ACTION_FA_LIST"), SessionPolicy::Required, &Documenti::listInvoices });
    registry.add(
        { e, actionListPreventivi, QStringLiteral("ACTION_PR_LIST"), SessionPolicy::Required, &Documenti::listQuotes });
    registry.add({ e, actionListAcquisti, QStringLiteral("ACTION_FP_LIST"), SessionPolicy::Required,
        &Documenti::listPurchaseInvoices });
}

Answer Documenti::listInvoices(const Parameters& parameters, ActionContext& context)
{
    // An absent or empty tipodoc means invoices; a value other than "1" or "5" is refused rather
    // than treated as the default.
    const QString tipodoc = parameters.text(QStringLiteral("tipodoc"));
    int tipo = DocumentType::fattura;
    if (tipodoc == u"5")
        tipo = DocumentType::proforma;
    else if (!tipodoc.isEmpty() && tipodoc != u"1")
        return refused(messages::invoiceKindInvalid);
    return list(
        parameters, context, actionListFatture, tipo, QStringLiteral("fattura"), QStringLiteral("destinatario"));
}

Answer Documenti::listQuotes(const Parameters& parameters, ActionContext& context)
{
    return list(parameters, context, actionListPreventivi, DocumentType::preventivo, QStringLiteral("preventivo"),
        QStringLiteral("destinatario"), true);
}

Answer Documenti::listPurchaseInvoices(const Parameters& parameters, ActionContext& context)
{
    return list(parameters, context, actionListAcquisti, DocumentType::fatturaAcquisto, QStringLiteral("fattura"),
        QStringLiteral("mittente"));
}

Element Documenti::row(const QString& name, const DocumentSummary& s)
{
    Element e(name);
    // Six fields common to the kinds, one settlement flag and tipoDocumento make eight.
    e.reserveChildren(8);
    e.add(QStringLiteral("id"), QString::number(s.id))
        .add(QStringLiteral("numero"), s.numero)
        .add(QStringLiteral("data"), clientDate(s.data))
        .add(QStringLiteral("ragSociale"), s.ragSociale)
        .add(QStringLiteral("oggetto"), s.oggetto)
        .add(QStringLiteral("totale"), DecimalText::amount(s.totale));
    // A row carries one of the two flags, never both: the sender's on a sales-side document, the
    // recipient's on a purchase.
    if (DocumentType::isSalesSide(s.tipoDocumento))
        e.add(QStringLiteral("mittenteLiquidato"), s.mittenteLiquidato ? QStringLiteral("1") : QStringLiteral("0"));
    else
        e.add(QStringLiteral("destinatarioLiquidato"),
            s.destinatarioLiquidato ? QStringLiteral("1") : QStringLiteral("0"));
    e.add(QStringLiteral("tipoDocumento"), QString::number(s.tipoDocumento));
    return e;
}

void Documenti::addConversion(Element& row, const std::optional<DocumentSummary>& made)
{
    // Room for the five children below on top of those the row already has. They are added even
    // when nothing was made, so a quote's row has the same shape either way.
    row.reserveChildren(row.children().size() + 5);
    row.add(QStringLiteral("convertito"), made ? QStringLiteral("1") : QStringLiteral("0"))
        .add(QStringLiteral("convertitoId"), made ? QString::number(made->id) : QString())
        .add(QStringLiteral("convertitoTipoDocumento"), made ? QString::number(made->tipoDocumento) : QString())
        .add(QStringLiteral("convertitoNumero"), made ? made->numero : QString())
        .add(QStringLiteral("convertitoData"), made ? clientDate(made->data) : QString());
}

Answer Documenti::list(const Parameters& parameters, ActionContext& context, const QString& action, int tipoDocumento,
    const QString& rowName, const QString& counterpartyParameter, bool withConversions)
{
    const HandlerContext handler(context);
    const auto anno = AccountingYear::requested(parameters, handler, { QStringLiteral("annoContabile") });
    if (!anno)
        return refused(AccountingYear::invalid);
    const auto pagina = Paging::requested(parameters);
    if (!pagina)
        return refused(Paging::invalidPage);
    // The number is searched under numFattura for quotes too; only the counterparty's parameter
    // differs between the lists.
    const DocumentStore::Search search { parameters.value(QStringLiteral("oggetto")),
        parameters.value(counterpartyParameter), parameters.value(QStringLiteral("numFattura")) };
    const QSqlDatabase db = handler.store().connection();
    const DocumentStore::Page page = DocumentStore::list(
        db, handler.userId(), tipoDocumento, *anno, search, Paging::offset(*pagina), Paging::pageSize);
    QHash<qint64, DocumentSummary> made;
    // The page's ids go to the store in one call, instead of one lookup for each row.
    if (withConversions) {
        std::vector<qint64> ids;
        for (const DocumentSummary& s : page.rows)
            ids.push_back(s.id);
        made = DocumentStore::conversions(db, handler.userId(), ids);
    }

    Answer answer = Answer::success(action);
    // The total comes from the store's page result, not from the number of rows added below.
    Paging::addTo(answer, *pagina, page.total);
    for (const DocumentSummary& s : page.rows) {
        Element e = row(rowName, s);
        if (withConversions) {
            // A quote missing from the map was not converted: it gets convertito "0" and four
            // empty fields.
            const auto it = made.constFind(s.id);
            addConversion(e, it == made.constEnd() ? std::nullopt : std::optional<DocumentSummary>(*it));
        }
        answer.add(std::move(e));
    }
    return answer;
}

} // namespace quillora::service
