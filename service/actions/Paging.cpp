/*
 * Turns a list request's page text into a checked number and writes the page and the page count
 * into the answer.
 */
#include "Paging.h"

#include "http/Answer.h"
#include "http/Parameters.h"

namespace quillora::service {

std::optional<int> Paging::requested(const Parameters& parameters)
{
    const QString text = parameters.value(QStringLiteral("pagina"));
    if (text.isEmpty())
        return 1;
    bool ok = false;
    // toInt() clears `ok` for a number beyond int's range as well as for text.
    const int page = text.toInt(&ok);
    if (!ok || page < 1 || page > maxPage)
        return std::nullopt;
    return page;
}

void Paging::addTo(Answer& answer, int pagina, qint64 rows)
{
    answer.add(Element(QStringLiteral("pagina"), QString::number(pagina)));
    answer.add(Element(QStringLiteral("pagine"), QString::number(pages(rows))));
}

} // namespace quillora::service
