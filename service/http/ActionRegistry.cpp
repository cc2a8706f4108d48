/*
 * Keeps the actions in a vector in registration order, with a hash from endpoint and action code
 * to a position in it, so a lookup by pair needs no scan while listings follow the order of add().
 * Marking looks only at what is already registered, so it has to come after the adding. Nothing is
 * removed or reordered, which keeps the stored positions valid. No lock guards either container,
 * so registration must be over before threads share the registry.
 */
#include "ActionRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace quillora::service {

namespace {

QString key(const QString& endpoint, const QString& action)
{
    // The separator keeps pairs apart that plain joining would merge: "a1" with "60" and "a" with
    // "160" would both give "a160".
    return endpoint + QLatin1Char('\n') + action;
}

} // namespace

const ServiceEnvironment& ActionContext::env() const
{
    if (!environment)
        throw std::logic_error("ActionContext: no service environment");
    return *environment;
}

void ActionRegistry::add(ActionDefinition definition)
{
    if (definition.endpoint.isEmpty() || definition.action.isEmpty() || definition.constant.isEmpty()
        || !definition.handler)
        throw std::logic_error("ActionRegistry: incomplete action");
    const QString k = key(definition.endpoint, definition.action);
    if (m_index.contains(k))
        throw std::logic_error("ActionRegistry: action registered twice");
    // Taken before the push, the size is the new element's position: 0 for the first.
    m_index.insert(k, qsizetype(m_definitions.size()));
    m_definitions.push_back(std::move(definition));
}

void ActionRegistry::markCreating(const QStringList& constants)
{
    for (const QString& constant : constants) {
        const auto it = std::find_if(m_definitions.begin(), m_definitions.end(),
            [&](const ActionDefinition& d) { return d.constant == constant; });
        if (it == m_definitions.end())
            throw std::logic_error("ActionRegistry: no action to mark as creating");
        it->creates = true;
    }
}

const ActionDefinition* ActionRegistry::find(const QString& endpoint, const QString& action) const
{
    const auto it = m_index.constFind(key(endpoint, action));
    // The pointer leads into the vector, so a later add() may leave it dangling.
    return it == m_index.cend() ? nullptr : &m_definitions[size_t(*it)];
}

bool ActionRegistry::hasEndpoint(const QString& endpoint) const
{
    for (const ActionDefinition& s : m_definitions) {
        if (s.endpoint == endpoint)
            return true;
    }
    return false;
}

QStringList ActionRegistry::endpoints() const
{
    QStringList list;
    for (const ActionDefinition& s : m_definitions) {
        if (!list.contains(s.endpoint))
            list.append(s.endpoint);
    }
    return list;
}

std::vector<RegisteredAction> ActionRegistry::registered() const
{
    std::vector<RegisteredAction> rows;
    rows.reserve(m_definitions.size());
    for (const ActionDefinition& s : m_definitions)
        rows.push_back({ s.endpoint, s.action, s.constant, s.session == SessionPolicy::Required });
    return rows;
}

} // namespace quillora::service
