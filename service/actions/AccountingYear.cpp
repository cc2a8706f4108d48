/*
 * Takes the year from the first named parameter that is not empty; a bad value there ends the
 * search, and later names are not tried.
 */
#include "AccountingYear.h"

#include "HandlerContext.h"
#include "http/Parameters.h"

namespace quillora::service {

std::optional<int> AccountingYear::requested(
    const Parameters& parameters, const HandlerContext& handler, const QStringList& names)
{
    for (const QString& name : names) {
        const QString text = parameters.text(name);
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int year = text.toInt(&ok);
        // "abc" fails the conversion and "1899" the range; both give nullopt.
        if (!ok || year < first || year > last)
            return std::nullopt;
        return year;
    }
    return handler.today().year();
}

} // namespace quillora::service
