#pragma once

#include <QtGlobal>

#include <chrono>

namespace quillora::service {

// The time the service reasons with (session lifetimes, lockouts, reset links) and the waits it
// imposes (slowed-down sign-ins). Injected, so that tests expire things without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch, UTC.
    [[nodiscard]] virtual qint64 now() const = 0;
    // Blocks the calling thread for `duration`.
    virtual void sleep(std::chrono::milliseconds duration) const = 0;
};

} // namespace quillora::service
