#pragma once

#include "Clock.h"

namespace quillora::service {

// The wall clock and a real sleep.
class SystemClock final : public Clock {
public:
    [[nodiscard]] qint64 now() const override;
    void sleep(std::chrono::milliseconds duration) const override;
};

} // namespace quillora::service
