#pragma once

#include <QDate>
#include <QtGlobal>

namespace quillora::service {

class Clock;
class Store;
struct ActionContext;

// What a handler of the user's own data works with: the store, the working user (the session's
// own) and the service's clock. Made at the top of a handler from the dispatcher's context.
class HandlerContext {
public:
    // Throws std::logic_error for an action registered without a session, or a dispatcher built
    // without an environment: both are faults of the wiring, never of a request.
    explicit HandlerContext(const ActionContext& context);

    [[nodiscard]] Store& store() const { return m_store; }
    [[nodiscard]] qint64 userId() const { return m_userId; }
    // Milliseconds since the epoch, by the environment's clock.
    [[nodiscard]] qint64 now() const;
    // Today's date on the service's local calendar, by the same clock.
    [[nodiscard]] QDate today() const;

private:
    Store& m_store;
    qint64 m_userId;
    const Clock& m_clock;
};

} // namespace quillora::service
