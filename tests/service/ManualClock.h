#pragma once

#include "Clock.h"

#include <QDateTime>

#include <atomic>
#include <chrono>

namespace quillora::service::test {

// A clock the test moves: sessions, locks and links expire without waiting, and the service's
// waits (slowed-down sign-ins) move the clock instead of the thread, adding up in slept().
class ManualClock final : public Clock {
public:
    ManualClock()
        : m_now(QDateTime::currentMSecsSinceEpoch())
    {
    }

    [[nodiscard]] qint64 now() const override { return m_now.load(); }
    void sleep(std::chrono::milliseconds duration) const override
    {
        m_now += qint64(duration.count());
        m_slept += qint64(duration.count());
    }

    void advance(std::chrono::milliseconds duration) { m_now += qint64(duration.count()); }
    [[nodiscard]] qint64 slept() const { return m_slept.load(); }

private:
    mutable std::atomic<qint64> m_now;
    mutable std::atomic<qint64> m_slept { 0 };
};

} // namespace quillora::service::test
