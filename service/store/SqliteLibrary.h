#pragma once

namespace quillora::service {

// Process-wide settings of the SQLite library that Qt's driver loads. They take effect only
// before the library's first connection, so the program applies them at its start.
class SqliteLibrary {
public:
    // Turns off SQLite's memory statistics. With them, every allocation of every connection takes
    // one process-wide mutex, and Debian's build (no lookaside allocator) allocates for nearly
    // every step: the worker threads then serve SQLite requests one at a time. True when applied.
    static bool configure();
};

} // namespace quillora::service
