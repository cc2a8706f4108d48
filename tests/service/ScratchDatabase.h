#pragma once

// The databases a store test can run on: SQLite always, PostgreSQL when QUILLORA_TEST_POSTGRES_URL
// names a throwaway server (scripts/with-postgres.sh). On PostgreSQL a test gets a database of its
// own, made empty and dropped at the end, so that tests running side by side on the one server
// never see each other's tables.

#include "store/DatabaseConfig.h"
#include "store/Sql.h"
#include "store/Store.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

#include <cstdlib>

#include <optional>

namespace quillora::service::test {

class ScratchDatabase {
public:
    // "sqlite", and "postgresql" when a server is there: the rows of a test's global data.
    [[nodiscard]] static QStringList kinds()
    {
        QStringList out { QStringLiteral("sqlite") };
        if (server())
            out.append(QStringLiteral("postgresql"));
        return out;
    }

    // Whether this run of a test is its PostgreSQL run (QUILLORA_TEST_DATABASE=postgresql, as the
    // second registration of every service test sets): then the fixtures' default database is a
    // scratch database on the server, and the run is skipped (exit status 77) without a server.
    [[nodiscard]] static bool postgresRun()
    {
        if (qEnvironmentVariable("QUILLORA_TEST_DATABASE") != u"postgresql")
            return false;
        if (!server()) {
            qWarning("QUILLORA_TEST_POSTGRES_URL is not set: the PostgreSQL run is skipped");
            std::exit(77);
        }
        return true;
    }

    // The fixtures' default database for this run: "postgresql" or "sqlite".
    [[nodiscard]] static QString defaultKind()
    {
        return postgresRun() ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
    }

    [[nodiscard]] static std::optional<DatabaseConfig> server()
    {
        const QString url = qEnvironmentVariable("QUILLORA_TEST_POSTGRES_URL");
        return url.isEmpty() ? std::nullopt : DatabaseConfig::parse(url, nullptr);
    }

    // A new empty PostgreSQL database on the server.
    explicit ScratchDatabase(const DatabaseConfig& server)
        : m_server(server)
        , m_config(server)
    {
        // The name is the test's own digits, never outside text.
        m_config.databaseName
            = QStringLiteral("quillora_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        Store admin(m_server);
        sql::execDirect(admin.connection(), QStringLiteral("CREATE DATABASE ") + m_config.databaseName);
    }
    ~ScratchDatabase()
    {
        try {
            Store admin(m_server);
            sql::execDirect(admin.connection(),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_config.databaseName));
        } catch (const std::exception& e) {
            qWarning("scratch database %s not dropped: %s", qPrintable(m_config.databaseName), e.what());
        }
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    [[nodiscard]] const DatabaseConfig& config() const { return m_config; }
    // The database as the service's --database option names it.
    [[nodiscard]] QString url() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("postgresql"));
        url.setHost(m_config.host);
        url.setPort(m_config.port);
        url.setUserName(m_config.user);
        url.setPassword(m_config.password);
        url.setPath(QLatin1Char('/') + m_config.databaseName);
        return url.toString();
    }

private:
    DatabaseConfig m_server;
    DatabaseConfig m_config;
};

} // namespace quillora::service::test
