#pragma once

#include <stdexcept>
#include <string>

namespace quillora::service {

// A database failure. Its text names the statement and the driver's error code, never a bound
// value, so it may be logged; the dispatcher turns it into a "-2" answer.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, bool transient = false)
        : std::runtime_error(what)
        , m_transient(transient)
    {
    }

    // Whether the same transaction, run again from its start, may well succeed: it lost a race
    // with a concurrent one (a serialization failure, a deadlock, a lock wait that timed out, a
    // unique key another transaction took first, SQLite's busy database).
    [[nodiscard]] bool transient() const { return m_transient; }

private:
    bool m_transient = false;
};

} // namespace quillora::service
