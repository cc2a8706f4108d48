#include "ServiceOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace quillora::service {

int ServiceOptions::defaultThreads()
{
    return std::clamp(2 * QThread::idealThreadCount(), 8, 64);
}

ParsedServiceOptions ServiceOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quillora invoicing service: answers the client's XML protocol over HTTP."));
    const QCommandLineOption help(
        QStringList { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one (default 8765)."), QStringLiteral("port"),
        QStringLiteral("8765"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder for the database and stored files (default: the user's data folder)."),
        QStringLiteral("dir"));
    const QCommandLineOption database(QStringLiteral("database"),
        QStringLiteral("A SQLite file (default <data-dir>/quillora.sqlite), sqlite:PATH, or "
                       "postgresql://USER[:PASSWORD]@HOST[:PORT]/NAME."),
        QStringLiteral("database"));
    const QCommandLineOption threads(QStringLiteral("threads"),
        QStringLiteral("Worker threads serving requests (default %1).").arg(defaultThreads()), QStringLiteral("count"));
    parser.addOptions({ help, version, host, port, dataDir, database, threads });

    ParsedServiceOptions parsed;
    using Outcome = ParsedServiceOptions::Outcome;
    if (!parser.parse(arguments)) {
        parsed.text = parser.errorText();
        return parsed;
    }
    if (parser.isSet(help)) {
        parsed.outcome = Outcome::Help;
        parsed.text = parser.helpText();
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.outcome = Outcome::Version;
        parsed.text = QStringLiteral("quillora-service %1").arg(QCoreApplication::applicationVersion());
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        parsed.text = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().constFirst());
        return parsed;
    }

    ServiceOptions& o = parsed.options;
    o.host = parser.value(host);
    bool ok = false;
    o.port = parser.value(port).toInt(&ok);
    if (!ok || o.port < 0 || o.port > 65535) {
        parsed.text = QStringLiteral("--port: expected a number from 0 to 65535");
        return parsed;
    }
    if (parser.isSet(threads)) {
        o.threads = parser.value(threads).toInt(&ok);
        if (!ok || o.threads < 1 || o.threads > 1024) {
            parsed.text = QStringLiteral("--threads: expected a number from 1 to 1024");
            return parsed;
        }
    }
    o.dataDir = parser.isSet(dataDir) ? parser.value(dataDir)
                                      : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (o.dataDir.isEmpty()) {
        parsed.text = QStringLiteral("no user data folder is known here: give --data-dir");
        return parsed;
    }
    o.dataDir = QDir::cleanPath(QDir(o.dataDir).absolutePath());
    if (parser.isSet(database)) {
        QString error;
        const auto config = DatabaseConfig::parse(parser.value(database), &error);
        if (!config) {
            parsed.text = QStringLiteral("--database: %1").arg(error);
            return parsed;
        }
        o.database = *config;
    } else {
        o.database = DatabaseConfig::sqlite(QDir(o.dataDir).filePath(QStringLiteral("quillora.sqlite")));
    }
    parsed.outcome = Outcome::Run;
    return parsed;
}

} // namespace quillora::service
