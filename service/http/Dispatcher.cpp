#include "Dispatcher.h"

#include "Clock.h"
#include "Endpoints.h"
#include "ErrorAnswers.h"
#include "Logging.h"
#include "Messages.h"
#include "RequestReplay.h"
#include "ServiceEnvironment.h"
#include "SessionAuthenticator.h"
#include "store/BusyDeadline.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QDateTime>

#include <exception>
#include <typeinfo>

namespace quillora::service {

Dispatcher::Dispatcher(const ActionRegistry& registry, Store& store, const SessionAuthenticator& authenticator,
    const ServiceEnvironment* environment)
    : m_registry(registry)
    , m_store(store)
    , m_authenticator(authenticator)
    , m_environment(environment)
{
}

bool Dispatcher::knowsEndpoint(const QString& endpoint) const
{
    return endpoints::all().contains(endpoint) || m_registry.hasEndpoint(endpoint);
}

QStringList Dispatcher::endpoints() const
{
    // Works on a copy of the table's list; a registered path already in it is not added twice, so
    // the server creates one set of routes per path.
    QStringList list = endpoints::all();
    for (const QString& e : m_registry.endpoints()) {
        if (!list.contains(e))
            list.append(e);
    }
    return list;
}

QString Dispatcher::loggableAction(const QString& endpoint, const Parameters& parameters) const
{
    const QString action = parameters.value(QStringLiteral("action"));
    // Client text is returned only when it equals a registered action, so the log cannot be filled
    // with arbitrary values.
    return m_registry.find(endpoint, action) ? action : QString();
}

bool Dispatcher::admits(const QString& endpoint, const Parameters& parameters) const
{
    try {
        const ActionDefinition* definition = m_registry.find(endpoint, parameters.value(QStringLiteral("action")));
        return !definition || definition->session != SessionPolicy::Required
            || m_authenticator.authenticate(parameters, m_store).has_value();
    } catch (...) {
        return true; // the dispatch proper reports what failed
    }
}

Answer Dispatcher::dispatch(const QString& endpoint, const Parameters& parameters) const noexcept
{
    try {
        if (!knowsEndpoint(endpoint))
            return errors::unknownEndpoint();
        const QString action = parameters.value(QStringLiteral("action"));
        if (action.isEmpty())
            return errors::missingAction();
        const ActionDefinition* definition = m_registry.find(endpoint, action);
        if (!definition)
            return errors::unknownAction();
        return run(*definition, parameters);
    } catch (...) {
        // Only allocation can fail here; the answer below allocates little.
        try {
            return errors::internalError();
        } catch (...) {
            std::terminate();
        }
    }
}

Answer Dispatcher::run(const ActionDefinition& definition, const Parameters& parameters) const
{
    // The log names the action and the kind of failure, never what the request carried.
    // Every transaction of this request waits for a busy database only within the request's budget.
    const BusyDeadline deadline(BusyDeadline::requestBudget);
    try {
        std::optional<Session> session;
        if (definition.session == SessionPolicy::Required) {
            session = m_authenticator.authenticate(parameters, m_store);
            if (!session)
                return errors::sessionRequired();
        }
        ActionContext context { m_store, session ? &*session : nullptr, m_environment };
        const QString requestId = parameters.value(QLatin1String(RequestReplay::parameter));
        if (definition.creates && session && !requestId.isEmpty())
            return runOnce(definition, parameters, context, requestId);
        return definition.handler(parameters, context);
    } catch (const StoreError& e) {
        qCWarning(
            lcStore, "%s %s: %s", qUtf8Printable(definition.endpoint), qUtf8Printable(definition.action), e.what());
        // Other work held the database for the whole wait: nothing was done, and trying again works.
        if (e.busy())
            return errors::busy();
    } catch (const std::exception& e) {
        qCWarning(lcActions, "%s %s: handler failed with %s", qUtf8Printable(definition.endpoint),
            qUtf8Printable(definition.action), typeid(e).name());
    } catch (...) {
        qCWarning(lcActions, "%s %s: handler failed with a non-standard exception", qUtf8Printable(definition.endpoint),
            qUtf8Printable(definition.action));
    }
    return errors::internalError();
}

Answer Dispatcher::runOnce(const ActionDefinition& definition, const Parameters& parameters, ActionContext& context,
    const QString& requestId) const
{
    if (!RequestReplay::validId(requestId))
        return Answer::failure(messages::codeRefused, messages::requestIdInvalid);
    const qint64 user = context.session->userId;
    const QByteArray fingerprint = RequestReplay::fingerprint(definition.endpoint, parameters);
    // The handler's own transactions join this one, so that its answer is kept with what it stored
    // or not at all. Two sends of one id at once: the second waits for the first one's key, then
    // runs again and finds its answer.
    // What the handler leaves for after the commit: a busy database may run the transaction
    // again, and each run leaves its own.
    std::vector<std::function<void(Answer&)>> afterCommit;
    context.afterCommit = &afterCommit;
    Answer given = m_store.retryingTransaction([&](const QSqlDatabase& db) -> Answer {
        afterCommit.clear();
        const qint64 now = m_environment ? m_environment->clock.now() : QDateTime::currentMSecsSinceEpoch();
        if (const std::optional<RequestReplay::Kept> kept = RequestReplay::find(db, user, requestId, now)) {
            if (kept->fingerprint != fingerprint)
                return Answer::failure(messages::codeRefused, messages::requestIdReused);
            return Answer::replayed(kept->code, kept->answer);
        }
        Answer answer = definition.handler(parameters, context);
        // A refusal stored nothing: the same request may be sent again and run again. An answer
        // with a session token is never kept (no action marked creating gives one).
        if (!answer.isFile() && answer.code() != messages::codeRefused && answer.code() != messages::codeFailed
            && answer.elements(QStringLiteral("token")).empty())
            RequestReplay::keep(db, user, requestId, fingerprint, answer, now);
        return answer;
    });
    context.afterCommit = nullptr;
    for (const std::function<void(Answer&)>& step : afterCommit)
        step(given);
    return given;
}

} // namespace quillora::service
