#pragma once

#include <stdexcept>
#include <string>

namespace quillora::service {

// A database failure. Its text names the statement and the driver's error code, never a bound
// value, so it may be logged; the dispatcher turns it into a "-2" answer, or, when the database
// was only busy (another writer held it past the wait), into a refusal that asks to try again.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, bool busy = false)
        : std::runtime_error(what)
        , m_busy(busy)
    {
    }

    // The database was locked by other work: nothing is wrong with it or with the request.
    [[nodiscard]] bool busy() const { return m_busy; }

private:
    bool m_busy;
};

} // namespace quillora::service
