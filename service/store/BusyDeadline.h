#pragma once

#include <chrono>

namespace quillora::service {

// How long this thread's work may wait for a busy database. The dispatcher opens one for each
// request, so that every transaction of that request retries only within what is left of it;
// work outside a request (start-up, a command, a test) waits `fallback` from each transaction's
// first attempt.
class BusyDeadline {
public:
    using Clock = std::chrono::steady_clock;

    // From now on, this thread's transactions wait at most until now + `budget`.
    explicit BusyDeadline(std::chrono::milliseconds budget);
    ~BusyDeadline();
    BusyDeadline(const BusyDeadline&) = delete;
    BusyDeadline& operator=(const BusyDeadline&) = delete;

    // The deadline of this thread's request, or `start + fallback` when there is none.
    [[nodiscard]] static Clock::time_point current(Clock::time_point start);

    // What a request may spend waiting for the database, and what other work waits by default.
    static constexpr std::chrono::milliseconds requestBudget { 20000 };
    static constexpr std::chrono::milliseconds fallback { 20000 };

private:
    const BusyDeadline* m_outer;
    Clock::time_point m_until;
};

} // namespace quillora::service
