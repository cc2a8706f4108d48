/*
 * Answers the dashboard request with one year's monthly sums for the session's user. The handler
 * settles the year first, fetches all the months with a single DocumentStore call and then writes
 * them in calendar order, sales figures beside purchase figures.
 */
#include "Diagrammi.h"

#include "AccountingYear.h"
#include "HandlerContext.h"
#include "documents/DocumentStore.h"
#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/Store.h"

namespace quillora::service {

void Diagrammi::registerActions(ActionRegistry& registry)
{
    registry.add({ endpoints::diagrammi, actionDashboard, QStringLiteral("ACTION_DI_DASHBOARD"),
        SessionPolicy::Required, &Diagrammi::dashboard });
}

Answer Diagrammi::dashboard(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    // The client's statistics views name the year `anno`; `annoContabile` as the lists do.
    const auto anno
        = AccountingYear::requested(parameters, handler, { QStringLiteral("anno"), QStringLiteral("annoContabile") });
    if (!anno)
        return Answer::failure(messages::codeRefused, AccountingYear::invalid);
    // Reached only with a valid year, so a refused request costs no query for the totals.
    const auto months = DocumentStore::monthlyTotals(handler.store().connection(), handler.userId(), *anno);

    Answer answer = Answer::success(actionDashboard);
    // The index is zero-based in both months and mesi, while numero counts from one: m = 0 gives
    // "1" and "Gennaio", m = 11 gives "12" and "Dicembre". A month without documents still gets
    // its element, so the client can rely on twelve.
    for (int m = 0; m < 12; ++m) {
        const DocumentStore::MonthTotals& t = months[size_t(m)];
        answer.add(Element(QStringLiteral("mese"))
                       .add(QStringLiteral("numero"), QString::number(m + 1))
                       .add(QStringLiteral("nome"), mesi[m])
                       .add(QStringLiteral("totImp"), DecimalText::amount(t.imponibile))
                       .add(QStringLiteral("totImpPassivo"), DecimalText::amount(t.imponibilePassivo))
                       .add(QStringLiteral("totIva"), DecimalText::amount(t.importoIva))
                       .add(QStringLiteral("totIvaPassivo"), DecimalText::amount(t.importoIvaPassivo)));
    }
    return answer;
}

} // namespace quillora::service
