#pragma once

#include <QDate>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace quillora::service {

class Answer;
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
    // Where work for after the request's transaction goes (see ActionContext::afterCommit), or
    // nullptr when the handler's own transactions are the outermost.
    [[nodiscard]] std::vector<std::function<void(Answer&)>>* afterCommit() const { return m_afterCommit; }

private:
    Store& m_store;
    qint64 m_userId;
    const Clock& m_clock;
    std::vector<std::function<void(Answer&)>>* m_afterCommit;
};

} // namespace quillora::service
