#include "SqliteLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace quillora::service {

namespace {

// From sqlite3.h, a stable part of SQLite's interface; the library is reached at run time,
// the one Qt's driver links, so that building needs no SQLite headers.
constexpr int sqliteOk = 0;
constexpr int sqliteConfigMemstatus = 9;
using ConfigFunction = int (*)(int, ...);

} // namespace

bool SqliteLibrary::configure()
{
    static bool applied = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!library)
            return;
        const auto config = reinterpret_cast<ConfigFunction>(dlsym(library, "sqlite3_config"));
        // Refused (SQLITE_MISUSE) once a connection has started the library: nothing changes then.
        applied = config && config(sqliteConfigMemstatus, 0) == sqliteOk;
    });
    return applied;
}

} // namespace quillora::service
