#pragma once

#include <stdexcept>
#include <string>

namespace quillora::service {

// A database failure. Its text names the statement and the driver's error code, never a bound
// value, so it may be logged; the dispatcher turns it into a "-2" answer.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what)
        : std::runtime_error(what)
    {
    }
};

} // namespace quillora::service
