#pragma once

#include <stdexcept>
#include <string>

namespace quillora::service {

// A database failure. Its text names the statement and the driver's error code, never a bound
// value, so it may be logged; the dispatcher turns it into a "-2" answer, or, when the database
// was only busy (another writer held it past the wait), into a refusal that asks to try again.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, bool busy = false, bool conflict = false)
        : std::runtime_error(what)
        , m_busy(busy)
        , m_conflict(conflict)
    {
    }

    // The database was locked by other work: nothing is wrong with it or with the request.
    [[nodiscard]] bool busy() const { return m_busy; }

    // A concurrent transaction took a unique key first (PostgreSQL's unique violation while both
    // ran): the same transaction, run again from its start, finds what the other one stored.
    [[nodiscard]] bool conflict() const { return m_conflict; }

private:
    bool m_busy;
    bool m_conflict;
};

} // namespace quillora::service
