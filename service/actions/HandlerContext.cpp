#include "HandlerContext.h"

#include "Clock.h"
#include "ServiceEnvironment.h"
#include "http/ActionRegistry.h"

#include <QDateTime>

#include <stdexcept>

namespace quillora::service {

qint64 HandlerContext::userId(const ActionContext& context)
{
    if (!context.session || context.session->userId <= 0)
        throw std::logic_error("HandlerContext: an action that needs a session ran without one");
    return context.session->userId;
}

qint64 HandlerContext::now(const ActionContext& context)
{
    return context.environment ? context.environment->clock.now() : QDateTime::currentMSecsSinceEpoch();
}

QDate HandlerContext::today(const ActionContext& context)
{
    return QDateTime::fromMSecsSinceEpoch(now(context)).date();
}

} // namespace quillora::service
