#pragma once

#include "Answer.h"
#include "Parameters.h"
#include "Session.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillora::service {

class Store;
struct ServiceEnvironment;

// What a handler gets besides its parameters: the store (this worker thread's connection), for
// actions that need one the authenticated session, and the service's environment (clock, mail,
// settings) when the dispatcher was given one.
struct ActionContext {
    Store& store;
    const Session* session = nullptr;
    const ServiceEnvironment* environment = nullptr;
    // Set while the handler runs inside the transaction that keeps its answer under the client's
    // request id (Dispatcher::runOnce): slow work that needs no lock (a PDF's rendering) goes here
    // and runs once that transaction has committed, amending the answer this request gets; the
    // kept answer stays as committed. Null otherwise: the handler does such work itself.
    std::vector<std::function<void(Answer&)>>* afterCommit = nullptr;

    // The environment; throws std::logic_error when the dispatcher was built without one.
    [[nodiscard]] const ServiceEnvironment& env() const;
};

// A handler is a plain function from parameters and a context to an answer; it may throw, the
// dispatcher turns any exception into a "-2" answer.
using ActionHandler = std::function<Answer(const Parameters&, ActionContext&)>;

enum class SessionPolicy { None, Required };

struct ActionDefinition {
    QString endpoint; // a path of the endpoint table, e.g. "TipoLogica.do"
    QString action; // the action code, e.g. "160"
    QString constant; // the client's constant, e.g. "ACTION_TL_ALL"
    SessionPolicy session = SessionPolicy::Required;
    ActionHandler handler;
    // Whether it stores something new: its answer is kept under the client's request id, so that
    // the request sent again stores nothing twice (markCreating sets it).
    bool creates = false;
};

// One row of the protocol's action table.
struct RegisteredAction {
    QString endpoint;
    QString action;
    QString constant;
    bool needsSession = true;

    friend bool operator==(const RegisteredAction&, const RegisteredAction&) = default;
};

class ActionRegistry {
public:
    // Throws std::logic_error for a duplicate (endpoint, action), an empty field or no handler.
    void add(ActionDefinition definition);
    // Marks the registered actions of these client constants as creating; throws
    // std::logic_error for a constant no action has.
    void markCreating(const QStringList& constants);

    [[nodiscard]] const ActionDefinition* find(const QString& endpoint, const QString& action) const;
    [[nodiscard]] bool hasEndpoint(const QString& endpoint) const;
    [[nodiscard]] QStringList endpoints() const;
    [[nodiscard]] std::vector<RegisteredAction> registered() const;

private:
    std::vector<ActionDefinition> m_definitions;
    QHash<QString, qsizetype> m_index; // endpoint + '\n' + action -> position in m_definitions
};

} // namespace quillora::service
