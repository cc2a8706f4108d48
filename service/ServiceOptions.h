#pragma once

#include "accounts/AccountSettings.h"
#include "mail/MailSettings.h"
#include "store/DatabaseConfig.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillora::service {

struct ParsedServiceOptions;

// The command line of quillora-service.
struct ServiceOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8765; // 0 picks a free port
    QString dataDir; // default: the user's data folder (QStandardPaths::AppDataLocation, "quillora")
    DatabaseConfig database; // default: SQLite <data-dir>/quillora.sqlite
    int threads = defaultThreads();
    // Open connections one client address may hold; 0: no bound (behind a proxy, which is every
    // client's address).
    int maxConnectionsPerAddress = 128;
    // Proxies whose X-Forwarded-For names the client (a load balancer in front); empty: the
    // connection's peer is the client, whatever a request's headers say.
    QList<QHostAddress> trustedProxies;
    // A request must arrive whole within this time (a body gets more with its length).
    int requestTimeoutSeconds = 10;
    // The service's address as users' browsers reach it, for links in mail; empty: the address
    // it listens on.
    QString publicUrl;
    MailSettings mail; // default: the outbox <data-dir>/outbox
    QString facebookProfileUrl = defaultFacebookProfileUrl(); // empty: no Facebook sign-up
    AccountSettings accounts;
    bool createDemoAccount = false; // --create-demo-account: make it if missing, then end without serving
    bool checkStatistics = false; // --check-statistics: compare the kept sums with the documents, then end

    [[nodiscard]] static int defaultThreads();
    [[nodiscard]] static QString defaultFacebookProfileUrl();
    // The environment variable that may hold the SMTP password.
    static inline const char* smtpPasswordVariable = "QUILLORA_SMTP_PASSWORD";
    // The environment variable that may hold the PostgreSQL password.
    static inline const char* databasePasswordVariable = "QUILLORA_DATABASE_PASSWORD";

    // `arguments` includes the program name, as QCoreApplication::arguments() gives it.
    [[nodiscard]] static ParsedServiceOptions parse(const QStringList& arguments);
};

struct ParsedServiceOptions {
    enum class Outcome { Run, Help, Version, Error };
    Outcome outcome = Outcome::Error;
    ServiceOptions options;
    QString text; // the help or version text, or the error (never a password)
};

} // namespace quillora::service
