#pragma once

#include <QString>

namespace quillora::service {

// The service's data (every invoice, the password hashes, the mails waiting to be sent) is for the
// user the service runs as: its folder is 0700 and its database files 0600, whatever the umask.
class OwnerOnly {
public:
    // Makes the folder (and its parents) when missing; the folder itself becomes 0700. False
    // when it cannot be made or its mode cannot be set.
    [[nodiscard]] static bool folder(const QString& path);
    // A SQLite database about to be opened: created empty with mode 0600 when missing (SQLite
    // gives its WAL and shared-memory files the database's mode), and the database, WAL and
    // shared-memory files that exist set to 0600. False when one of them cannot be.
    [[nodiscard]] static bool databaseFiles(const QString& path);
};

} // namespace quillora::service
