/*
 * Gathers what a handler needs from the dispatcher's context, and refuses to be built without a
 * valid session user; both time methods read the same clock.
 */
#include "HandlerContext.h"

#include "Clock.h"
#include "ServiceEnvironment.h"
#include "http/ActionRegistry.h"

#include <QDateTime>

#include <stdexcept>

namespace quillora::service {

namespace {

qint64 sessionUser(const ActionContext& context)
{
    // Ids start from 1, so zero or less is treated like a missing session.
    if (!context.session || context.session->userId <= 0)
        throw std::logic_error("HandlerContext: an action that needs a session ran without one");
    return context.session->userId;
}

} // namespace

HandlerContext::HandlerContext(const ActionContext& context)
    : m_store(context.store)
    , m_userId(sessionUser(context))
    , m_clock(context.env().clock)
    , m_afterCommit(context.afterCommit)
{
}

qint64 HandlerContext::now() const
{
    return m_clock.now();
}

QDate HandlerContext::today() const
{
    return QDateTime::fromMSecsSinceEpoch(now()).date();
}

} // namespace quillora::service
