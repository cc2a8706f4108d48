#pragma once

#include "store/DatabaseConfig.h"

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

    [[nodiscard]] static int defaultThreads();

    // `arguments` includes the program name, as QCoreApplication::arguments() gives it.
    [[nodiscard]] static ParsedServiceOptions parse(const QStringList& arguments);
};

struct ParsedServiceOptions {
    enum class Outcome { Run, Help, Version, Error };
    Outcome outcome = Outcome::Error;
    ServiceOptions options;
    QString text; // the help or version text, or the error
};

} // namespace quillora::service
