/*
 * Turns the text of the database option into a DatabaseConfig, and a config back into a line for
 * messages. parse chooses by prefix: a PostgreSQL address is split into its parts, and anything
 * else is treated as a SQLite path and handed to sqlite. A refusal is nullopt, with the reason in
 * error unless that pointer is null.
 */
#include "DatabaseConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quillora::service {

DatabaseConfig DatabaseConfig::sqlite(const QString& path)
{
    DatabaseConfig config;
    config.kind = Kind::Sqlite;
    // Resolved against the current directory now, so a later change of directory cannot make the
    // config name another file.
    config.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return config;
}

std::optional<DatabaseConfig> DatabaseConfig::parse(const QString& value, QString* error)
{
    if (value.startsWith(u"postgresql://") || value.startsWith(u"postgres://")) {
        const QUrl url(value, QUrl::StrictMode);
        // Drops the leading "/" of the URL's path: "/fatture" gives "fatture". A further "/" is
        // refused below.
        const QString name = url.path().mid(1);
        if (!url.isValid() || url.host().isEmpty() || name.isEmpty() || name.contains(u'/')) {
            if (error)
                *error = QStringLiteral("expected postgresql://USER@HOST[:PORT]/DATABASE");
            return std::nullopt;
        }
        // What the command line carries, every local user reads in the process list.
        if (!url.password().isEmpty()) {
            if (error)
                *error = QStringLiteral("the password does not go into the address, which others can read in the "
                                        "process list: put it into a file named by --database-password-file, or "
                                        "into the environment variable QUILLORA_DATABASE_PASSWORD");
            return std::nullopt;
        }
        DatabaseConfig config;
        config.kind = Kind::Postgres;
        config.host = url.host();
        config.port = url.port(5432);
        config.databaseName = name;
        config.user = url.userName();
        return config;
    }
    QString path = value;
    if (path.startsWith(u"sqlite:"))
        path = path.mid(7);
    if (path.isEmpty() || path.contains(u"://")) {
        if (error)
            *error = QStringLiteral("expected a SQLite file path, sqlite:PATH or postgresql://...");
        return std::nullopt;
    }
    return sqlite(path);
}

QString DatabaseConfig::describe() const
{
    if (kind == Kind::Sqlite)
        return QStringLiteral("SQLite %1").arg(path);
    const QString who = user.isEmpty() ? QString() : user + u'@';
    return QStringLiteral("PostgreSQL %1%2:%3/%4").arg(who, host).arg(port).arg(databaseName);
}

} // namespace quillora::service
