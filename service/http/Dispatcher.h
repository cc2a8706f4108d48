#pragma once

#include "ActionRegistry.h"
#include "Answer.h"
#include "Parameters.h"

#include <QString>

namespace quillora::service {

class SessionAuthenticator;
class Store;
struct ServiceEnvironment;

// Endpoint and `action` to handler: unknown endpoint (404), missing or unknown action ("-1"),
// session check for actions that need one, and the boundary that no exception crosses ("-2").
// Stateless apart from its references, so one instance serves every worker thread.
class Dispatcher {
public:
    Dispatcher(const ActionRegistry& registry, Store& store, const SessionAuthenticator& authenticator,
        const ServiceEnvironment* environment = nullptr);

    [[nodiscard]] Answer dispatch(const QString& endpoint, const Parameters& parameters) const noexcept;
    [[nodiscard]] bool knowsEndpoint(const QString& endpoint) const;
    // The endpoint table's paths and any other path an action is registered at.
    [[nodiscard]] QStringList endpoints() const;
    // False when `parameters` name an action at `endpoint` that needs a session and they carry
    // no valid one: what a large body is checked for before it is decoded.
    [[nodiscard]] bool admits(const QString& endpoint, const Parameters& parameters) const;
    // The registered action code that `parameters` name at `endpoint`, else empty: what may be logged.
    [[nodiscard]] QString loggableAction(const QString& endpoint, const Parameters& parameters) const;

private:
    [[nodiscard]] Answer run(const ActionDefinition& definition, const Parameters& parameters) const;

    const ActionRegistry& m_registry;
    Store& m_store;
    const SessionAuthenticator& m_authenticator;
    const ServiceEnvironment* m_environment;
};

} // namespace quillora::service
