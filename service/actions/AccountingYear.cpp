#include "AccountingYear.h"

#include "HandlerContext.h"
#include "http/Parameters.h"

namespace quillora::service {

std::optional<int> AccountingYear::requested(
    const Parameters& parameters, const ActionContext& context, const QStringList& names)
{
    for (const QString& name : names) {
        const QString text = parameters.value(name).trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int year = text.toInt(&ok);
        if (!ok || year < first || year > last)
            return std::nullopt;
        return year;
    }
    return HandlerContext::today(context).year();
}

} // namespace quillora::service
