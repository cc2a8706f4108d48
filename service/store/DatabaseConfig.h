#pragma once

#include <QString>

#include <optional>

namespace quillora::service {

// Which database the service uses, from the --database option:
//   a file path, or "sqlite:PATH"                     SQLite (the default, no set-up)
//   "postgresql://USER@HOST[:PORT]/NAME"             PostgreSQL ("postgres://" too). Never with a
//                                                    password: that comes from a file or from the
//                                                    environment (ServiceOptions), else libpq's own
//                                                    PGPASSWORD or ~/.pgpass
struct DatabaseConfig {
    enum class Kind { Sqlite, Postgres };

    Kind kind = Kind::Sqlite;
    QString path; // SQLite: the absolute file path
    QString host; // PostgreSQL
    int port = 5432;
    QString databaseName;
    QString user;
    QString password; // PostgreSQL: from --database-password-file or the environment, never the address

    [[nodiscard]] static DatabaseConfig sqlite(const QString& path);
    // Nullopt with a message for a value that names no database.
    [[nodiscard]] static std::optional<DatabaseConfig> parse(const QString& value, QString* error);

    // For messages and logs: never the password.
    [[nodiscard]] QString describe() const;
};

} // namespace quillora::service
