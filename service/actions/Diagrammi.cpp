/*
 * Answers the statistics charts by turning per-month and per-counterparty sums from the stores
 * into answer elements, without storing anything. Each chart handler first settles the accounting
 * year and refuses the request if that fails, then reads the working user's sums and writes the
 * amounts as decimal text. The monthly charts walk twelve months by a zero-based index, while the
 * client and supplier charts share one function that differs only in document type and action
 * code. Handlers keep no state between requests; they are reached through the registry entries
 * made here.
 */
#include "Diagrammi.h"

#include "AccountingYear.h"
#include "HandlerContext.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "documents/StatisticsStore.h"
#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/Store.h"

#include <optional>

namespace quillora::service {

namespace {

// The client's statistics views name the year `anno`; `annoContabile` as the lists do.
std::optional<int> requestedYear(const Parameters& parameters, const HandlerContext& handler)
{
    // An empty result means that no usable year could be settled; callers must test it before
    // dereferencing, and they answer with a refusal.
    return AccountingYear::requested(parameters, handler, { QStringLiteral("anno"), QStringLiteral("annoContabile") });
}

// Starts the element that the monthly charts extend with their own amounts. The index m is
// zero-based and must stay within 0 to 11, since it also picks the name: 0 gives numero 1 and
// Gennaio, 11 gives numero 12 and Dicembre.
Element month(int m)
{
    return Element(QStringLiteral("mese"))
        .add(QStringLiteral("numero"), QString::number(m + 1))
        .add(QStringLiteral("nome"), Diagrammi::mesi[m]);
}

// Shared by the client and supplier charts: the document type selects whose sums are read, and the
// action is passed in so that the answer carries the caller's own code.
Answer counterparties(const Parameters& parameters, ActionContext& context, const QString& action, int tipoDocumento)
{
    const HandlerContext handler(context);
    const auto anno = requestedYear(parameters, handler);
    if (!anno)
        return Answer::failure(messages::codeRefused, AccountingYear::invalid);
    const std::vector<StatisticsStore::Counterparty> all
        = StatisticsStore::counterparties(handler.store().connection(), handler.userId(), tipoDocumento, *anno);
    // A counterparty whose documents cancel out has no share to draw.
    std::vector<StatisticsStore::Counterparty> shown;
    // Dropped before the slices are counted, so that a zero sum cannot push a real counterparty
    // into the gathered slice. Invoices of 100 and -100 sum to zero and vanish here; a negative
    // sum stays.
    for (const StatisticsStore::Counterparty& c : all) {
        if (c.imponibile != 0)
            shown.push_back(c);
    }
    // Exactly eight counterparties are shown as they are; gathering starts with the ninth.
    if (shown.size() > size_t(Diagrammi::fetteMassime)) {
        StatisticsStore::Counterparty rest { Diagrammi::altri, 0, 0 };
        // Starts at the last permitted slot, because the gathered slice needs one itself. With ten
        // counterparties, indexes 0 to 6 stay and 7, 8 and 9 are summed, giving seven plus one,
        // eight slices. This relies on the largest coming first, as the tail is taken by position
        // and not compared by amount.
        for (size_t i = Diagrammi::fetteMassime - 1; i < shown.size(); ++i) {
            rest.imponibile += shown[i].imponibile;
            rest.quanti += shown[i].quanti;
        }
        // Cut only after the loop has read the tail; the gathered slice then goes last, whatever
        // its size.
        shown.resize(Diagrammi::fetteMassime - 1);
        shown.push_back(rest);
    }
    Answer answer = Answer::success(action);
    for (const StatisticsStore::Counterparty& c : shown) {
        answer.add(Element(QStringLiteral("voce"))
                       .add(QStringLiteral("nome"), c.ragSociale)
                       .add(QStringLiteral("data"), DecimalText::amount(c.imponibile))
                       .add(QStringLiteral("quanti"), QString::number(c.quanti)));
    }
    return answer;
}

} // namespace

// The tag list is registered under its own endpoint, the others under the diagrams one. All of
// them require a session, which the handlers count on when they ask for the user's id.
void Diagrammi::registerActions(ActionRegistry& registry)
{
    registry.add({ endpoints::diagrammi, actionDashboard, QStringLiteral("ACTION_DI_DASHBOARD"),
        SessionPolicy::Required, &Diagrammi::dashboard });
    registry.add({ endpoints::diagrammi, actionTotal, QStringLiteral("ACTION_DI_TOTAL"), SessionPolicy::Required,
        &Diagrammi::total });
    registry.add({ endpoints::diagrammi, actionLastYears, QStringLiteral("ACTION_DI_LAST_YEAR"),
        SessionPolicy::Required, &Diagrammi::lastYears });
    registry.add({ endpoints::diagrammi, actionVat, QStringLiteral("ACTION_DI_DATI_IVA"), SessionPolicy::Required,
        &Diagrammi::vat });
    registry.add({ endpoints::diagrammi, actionByClient, QStringLiteral("ACTION_DI_XCLIENTE"), SessionPolicy::Required,
        &Diagrammi::byClient });
    registry.add({ endpoints::diagrammi, actionBySupplier, QStringLiteral("ACTION_DI_XFORNITORE"),
        SessionPolicy::Required, &Diagrammi::bySupplier });
    registry.add({ endpoints::tag, actionTagList, QStringLiteral("ACTION_TAG_LIST"), SessionPolicy::Required,
        &Diagrammi::tagList });
}

Answer Diagrammi::dashboard(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto anno = requestedYear(parameters, handler);
    if (!anno)
        return Answer::failure(messages::codeRefused, AccountingYear::invalid);
    const auto months = DocumentStore::monthlyTotals(handler.store().connection(), handler.userId(), *anno);

    Answer answer = Answer::success(actionDashboard);
    for (int m = 0; m < 12; ++m) {
        const DocumentStore::MonthTotals& t = months[size_t(m)];
        answer.add(month(m)
                       .add(QStringLiteral("totImp"), DecimalText::amount(t.imponibile))
                       .add(QStringLiteral("totImpPassivo"), DecimalText::amount(t.imponibilePassivo))
                       .add(QStringLiteral("totIva"), DecimalText::amount(t.importoIva))
                       .add(QStringLiteral("totIvaPassivo"), DecimalText::amount(t.importoIvaPassivo)));
    }
    return answer;
}

Answer Diagrammi::total(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto anno = requestedYear(parameters, handler);
    if (!anno)
        return Answer::failure(messages::codeRefused, AccountingYear::invalid);
    const auto months = DocumentStore::monthlyTotals(handler.store().connection(), handler.userId(), *anno);

    // Uses the same monthly sums as the dashboard but passes on only the taxable amounts, leaving
    // VAT out.
    Answer answer = Answer::success(actionTotal);
    for (int m = 0; m < 12; ++m) {
        const DocumentStore::MonthTotals& t = months[size_t(m)];
        answer.add(month(m)
                       .add(QStringLiteral("ricavi"), DecimalText::amount(t.imponibile))
                       .add(QStringLiteral("costi"), DecimalText::amount(t.imponibilePassivo)));
    }
    return answer;
}

Answer Diagrammi::lastYears(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto anno = requestedYear(parameters, handler);
    if (!anno)
        return Answer::failure(messages::codeRefused, AccountingYear::invalid);
    // The bounds are the first and last year, both needed below: for 2024 the sums cover 2022,
    // 2023 and 2024.
    const auto years = StatisticsStore::months(
        handler.store().connection(), handler.userId(), DocumentType::fattura, *anno - 2, *anno);

    Answer answer = Answer::success(actionLastYears);
    for (int m = 0; m < 12; ++m) {
        // The sums are looked up by year, so the result must hold an entry for each of the three
        // years, even one without documents.
        answer.add(month(m)
                       .add(QStringLiteral("ricavi"), DecimalText::amount(years.at(*anno)[size_t(m)].imponibile))
                       .add(QStringLiteral("ricaviAnnoPrecedente"),
                           DecimalText::amount(years.at(*anno - 1)[size_t(m)].imponibile))
                       .add(QStringLiteral("ricaviDueAnniPrima"),
                           DecimalText::amount(years.at(*anno - 2)[size_t(m)].imponibile)));
    }
    return answer;
}

Answer Diagrammi::vat(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto anno = requestedYear(parameters, handler);
    if (!anno)
        return Answer::failure(messages::codeRefused, AccountingYear::invalid);
    const auto months = DocumentStore::monthlyTotals(handler.store().connection(), handler.userId(), *anno);

    Answer answer = Answer::success(actionVat);
    for (int m = 0; m < 12; ++m) {
        const DocumentStore::MonthTotals& t = months[size_t(m)];
        // Both kinds are written for each month, zero amounts included, so the answer has a fixed
        // length of 12 × 2 = 24 elements. Here mese is a number within the element, not the
        // element that carries the month's name.
        for (const auto& [tipo, importo] : { std::pair { QStringLiteral("E"), t.importoIva },
                 std::pair { QStringLiteral("U"), t.importoIvaPassivo } }) {
            answer.add(Element(QStringLiteral("datiIva"))
                           .add(QStringLiteral("tipo"), tipo)
                           .add(QStringLiteral("mese"), QString::number(m + 1))
                           .add(QStringLiteral("importo"), DecimalText::amount(importo)));
        }
    }
    return answer;
}

Answer Diagrammi::byClient(const Parameters& parameters, ActionContext& context)
{
    return counterparties(parameters, context, actionByClient, DocumentType::fattura);
}

Answer Diagrammi::bySupplier(const Parameters& parameters, ActionContext& context)
{
    return counterparties(parameters, context, actionBySupplier, DocumentType::fatturaAcquisto);
}

// Reads neither the parameters nor the context, so it has no failure answer of its own.
Answer Diagrammi::tagList(const Parameters&, ActionContext&)
{
    return Answer::success(actionTagList);
}

} // namespace quillora::service
