/*
 * Answers a recalculation with figures worked out from the request alone. recalculate has
 * FiscalInputReader turn the parameters into the arithmetic's input, refuses with the reader's own
 * error text when that fails, and otherwise passes the input through FiscalCalculator. addTotals
 * then writes the result into the answer as formatted amounts, followed by one summary row per VAT
 * entry.
 */
#include "Conteggi.h"

#include "FiscalInputReader.h"
#include "HandlerContext.h"
#include "fiscal/Cents.h"
#include "fiscal/FiscalCalculator.h"
#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/Store.h"

namespace quillora::service {

void Conteggi::registerActions(ActionRegistry& registry)
{
    registry.add({ endpoints::documenti, actionConteggi, QStringLiteral("ACTION_FAP_CONTEGGI"), SessionPolicy::Required,
        &Conteggi::recalculate });
}

Answer Conteggi::recalculate(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const FiscalInputReader::Result request
        = FiscalInputReader::read(parameters, handler.store().connection(), handler.userId());
    if (!request.ok())
        return Answer::failure(messages::codeRefused, request.error);
    Answer answer = Answer::success(actionConteggi);
    // The input is dereferenced only once ok() has held; a refused request has already returned
    // above.
    addTotals(answer, FiscalCalculator::compute(*request.input));
    return answer;
}

void Conteggi::addTotals(Answer& answer, const FiscalResult& r)
{
    // Element names paired with amounts in whole cents, written in this order. A further total
    // needs just one more entry here, with a name that Latin-1 can hold.
    const std::pair<const char*, qint64> totals[] = {
        { "competenzeTotale", r.competenzeTotale },
        { "inpsPrevidenziale", r.inpsPrevidenziale },
        { "cassaPrevidenziale", r.cassaPrevidenziale },
        { "imponibile", r.imponibile },
        { "importoIva", r.importoIva },
        { "ritAcconto", r.ritAcconto },
        { "ritPrevidenziale", r.ritPrevidenziale },
        { "totale", r.totale },
        { "nettoAPagare", r.nettoAPagare },
        { "bollo", r.bollo },
        { "nonImponibile", r.nonImponibile },
    };
    for (const auto& [name, cents] : totals)
        answer.add(Element(QString::fromLatin1(name), Cents::format(cents)));
    // An empty summary adds no row. The imponibile inside a row is the base of that one VAT code,
    // not the document-wide imponibile written directly under the root above.
    for (const VatSummaryEntry& e : r.riepilogoIva) {
        Element row(QStringLiteral("riepilogoIva"));
        row.add(QStringLiteral("idIva"), e.iva.id)
            .add(QStringLiteral("aliquota"), DecimalText::percent(e.iva.aliquota))
            .add(QStringLiteral("natura"), e.iva.natura)
            .add(QStringLiteral("imponibile"), Cents::format(e.imponibile))
            .add(QStringLiteral("imposta"), Cents::format(e.imposta));
        answer.add(std::move(row));
    }
}

} // namespace quillora::service
