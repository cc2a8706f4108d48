#include "Dispatcher.h"

#include "Endpoints.h"
#include "ErrorAnswers.h"
#include "Logging.h"
#include "SessionAuthenticator.h"
#include "store/BusyDeadline.h"
#include "store/StoreError.h"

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

} // namespace quillora::service
