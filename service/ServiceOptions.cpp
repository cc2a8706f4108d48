/*
 * Turns the command line into checked settings, or into a text that says what is wrong. parse()
 * declares the options, answers help and version first, then fills a ServiceOptions step by step,
 * keeping defaults where an option is absent. The order counts: the data folder is settled before
 * the default database and outbox paths built on it, and the database kind before its password.
 * Checking stops at the first mistake. The outcome stays Error until the last step, so a caller
 * may use the options only when it is Run.
 */
#include "ServiceOptions.h"

#include "mail/MailAddress.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace quillora::service {

namespace {

// A whole number from `min` to `max`, or nullopt.
std::optional<int> number(const QString& text, int min, int max)
{
    // toInt() clears ok for empty text, trailing letters and values beyond int, so those fail like
    // out-of-range ones. Both bounds are allowed: with 1 to 100, "100" passes while "0" and "101"
    // give nullopt.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= min && n <= max ? std::optional<int>(n) : std::nullopt;
}

bool isWebUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// Decides by the text alone, without a lookup, so another name that resolves to this machine
// counts as remote. The anchors keep out names such as 127.0.0.1.example.org. QUrl::host() gives
// an IPv6 address without brackets, hence "::1".
bool isLoopback(const QString& host)
{
    static const QRegularExpression loopbackV4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return host == u"localhost" || host == u"::1" || loopbackV4.match(host).hasMatch();
}

// A password from the first line of `path` (without its line end); nullopt when it cannot be read.
std::optional<QString> passwordFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString password = QString::fromUtf8(file.readAll());
    // Strips as many CR and LF as end the text, so "secret\r\n" becomes "secret"; spaces stay part
    // of the password. An empty file gives an empty password, not nullopt, and the callers accept
    // it.
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    return password;
}

// The mail settings from the parsed options; an error text when they do not fit together.
QString mailSettings(const QCommandLineParser& parser, const QCommandLineOption& smtpUrl,
    const QCommandLineOption& smtpUser, const QCommandLineOption& smtpPasswordFile,
    const QCommandLineOption& smtpStartTls, const QCommandLineOption& mailFrom, MailSettings& mail)
{
    // Comes before the SMTP options, so a bad sender is refused for outbox mail too. Without the
    // option mail.from keeps the value it came with.
    if (parser.isSet(mailFrom)) {
        mail.from = parser.value(mailFrom);
        if (!MailAddress::parseMailbox(mail.from))
            return QStringLiteral("--mail-from: expected an address or \"Name <address>\"");
    }
    // Without a server the other SMTP options would have no effect, so giving one is an error
    // rather than silently ignored. smtpUrl is left alone here, and QuilloraService picks the
    // outbox when it is empty.
    if (!parser.isSet(smtpUrl)) {
        if (parser.isSet(smtpUser) || parser.isSet(smtpPasswordFile) || parser.isSet(smtpStartTls))
            return QStringLiteral("--smtp-user, --smtp-password-file and --smtp-starttls need --smtp-url");
        return {};
    }
    mail.smtpUrl = parser.value(smtpUrl);
    const QUrl url(mail.smtpUrl, QUrl::StrictMode);
    const bool smtps = url.scheme() == u"smtps";
    if (!url.isValid() || !(smtps || url.scheme() == u"smtp") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QStringLiteral("--smtp-url: expected smtp://HOST[:PORT] or smtps://HOST[:PORT], without credentials");
    if (!parser.isSet(mailFrom))
        return QStringLiteral("--smtp-url needs --mail-from, the sender address the server accepts");
    mail.smtpStartTls = parser.isSet(smtpStartTls);
    if (smtps && mail.smtpStartTls)
        return QStringLiteral("--smtp-starttls is for smtp:// URLs; smtps:// uses TLS from the start");
    mail.smtpUser = parser.value(smtpUser);
    // The file wins over the environment variable. A file that cannot be read is an error, with no
    // fall-back to the variable; an unset variable just leaves the password empty.
    if (parser.isSet(smtpPasswordFile)) {
        const std::optional<QString> password = passwordFromFile(parser.value(smtpPasswordFile));
        if (!password)
            return QStringLiteral("--smtp-password-file: cannot read %1").arg(parser.value(smtpPasswordFile));
        mail.smtpPassword = *password;
    } else {
        mail.smtpPassword = qEnvironmentVariable(ServiceOptions::smtpPasswordVariable);
    }
    // Credentials cross the network only inside TLS.
    if (!mail.smtpUser.isEmpty() && !smtps && !mail.smtpStartTls && !isLoopback(url.host()))
        return QStringLiteral("--smtp-user over smtp:// to another host needs --smtp-starttls (or an smtps:// URL)");
    return {};
}

} // namespace

int ServiceOptions::defaultThreads()
{
    // Two threads per core, kept within 8 and 64: 2 cores give 4, raised to 8; 6 cores give 12; 48
    // cores give 96, cut to 64.
    return std::clamp(2 * QThread::idealThreadCount(), 8, 64);
}

QString ServiceOptions::defaultFacebookProfileUrl()
{
    return QStringLiteral("https://graph.facebook.com/me?fields=id,name,email");
}

ParsedServiceOptions ServiceOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quillora invoicing service: answers the client's XML protocol over HTTP."));
    const QCommandLineOption help(
        QStringList { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    // Host and port carry their default in the option itself and are read below without isSet().
    // The numeric options have none, and their empty value would fail the conversion, so isSet()
    // guards them. The defaults for host and port also stand in ServiceOptions, as do some named
    // only in the help texts, such as 128 connections and 10 seconds; change them together.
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
                       "postgresql://USER@HOST[:PORT]/NAME."),
        QStringLiteral("database"));
    const QCommandLineOption databasePasswordFile(QStringLiteral("database-password-file"),
        QStringLiteral("File holding the PostgreSQL password (default: the environment variable %1, else "
                       "libpq's PGPASSWORD or ~/.pgpass).")
            .arg(QLatin1String(databasePasswordVariable)),
        QStringLiteral("file"));
    const QCommandLineOption threads(QStringLiteral("threads"),
        QStringLiteral("Worker threads serving requests (default %1).").arg(defaultThreads()), QStringLiteral("count"));
    const QCommandLineOption perAddress(QStringLiteral("max-connections-per-address"),
        QStringLiteral("Open connections one client address may hold; 0: no bound, behind a proxy (default 128)."),
        QStringLiteral("count"));
    const QCommandLineOption trustedProxy(QStringLiteral("trusted-proxy"),
        QStringLiteral("A load balancer's address: on its connections the client is the one X-Forwarded-For "
                       "names, for the sign-in throttle and the reminder's limits (repeatable; default: none)."),
        QStringLiteral("address"));
    const QCommandLineOption requestTimeout(QStringLiteral("request-timeout-seconds"),
        QStringLiteral("A request's head must arrive whole within this time; a body gets more with its length "
                       "(default 10)."),
        QStringLiteral("seconds"));
    const QCommandLineOption publicUrl(QStringLiteral("public-url"),
        QStringLiteral("The service's address as users' browsers reach it, for links in mail "
                       "(default: the address it listens on)."),
        QStringLiteral("url"));
    const QCommandLineOption smtpUrl(QStringLiteral("smtp-url"),
        QStringLiteral("Send mail through this SMTP server, smtp://HOST[:PORT] or smtps://HOST[:PORT] "
                       "(default: write it into <data-dir>/outbox)."),
        QStringLiteral("url"));
    const QCommandLineOption smtpUser(
        QStringLiteral("smtp-user"), QStringLiteral("User name for the SMTP server."), QStringLiteral("name"));
    const QCommandLineOption smtpPasswordFile(QStringLiteral("smtp-password-file"),
        QStringLiteral("File holding the SMTP password (default: the environment variable %1).")
            .arg(QLatin1String(smtpPasswordVariable)),
        QStringLiteral("file"));
    const QCommandLineOption smtpStartTls(QStringLiteral("smtp-starttls"),
        QStringLiteral("With smtp://: require STARTTLS before anything else is sent."));
    const QCommandLineOption mailFrom(QStringLiteral("mail-from"),
        QStringLiteral("Sender of outgoing mail, an address or \"Name <address>\" (required with --smtp-url)."),
        QStringLiteral("address"));
    const QCommandLineOption facebookProfileUrl(QStringLiteral("facebook-profile-url"),
        QStringLiteral("Where Facebook sign-up tokens are checked (default %1); empty: no Facebook sign-up.")
            .arg(defaultFacebookProfileUrl()),
        QStringLiteral("url"));
    const QCommandLineOption sessionIdle(QStringLiteral("session-idle-minutes"),
        QStringLiteral("A session ends after this many minutes without a request (default 720)."),
        QStringLiteral("minutes"));
    const QCommandLineOption sessionMax(QStringLiteral("session-max-days"),
        QStringLiteral("A session ends this many days after sign-in in any case (default 30)."),
        QStringLiteral("days"));
    const QCommandLineOption maxFailures(QStringLiteral("signin-max-failures"),
        QStringLiteral("Failed sign-ins of one user name that lock it (default 5)."), QStringLiteral("count"));
    const QCommandLineOption lockout(QStringLiteral("signin-lockout-minutes"),
        QStringLiteral("The period those failures are counted in, and how long the lock lasts (default 15)."),
        QStringLiteral("minutes"));
    const QCommandLineOption mailRetry(QStringLiteral("mail-retry-seconds"),
        QStringLiteral("Wait before a message that could not be delivered is tried again, doubled on every "
                       "further attempt (default 60)."),
        QStringLiteral("seconds"));
    const QCommandLineOption mailAttempts(QStringLiteral("mail-max-attempts"),
        QStringLiteral("Delivery attempts before a message is given up (default 10)."), QStringLiteral("count"));
    const QCommandLineOption mailHourly(QStringLiteral("mail-hourly-limit"),
        QStringLiteral("Documents one user may send by e-mail in an hour (default 30)."), QStringLiteral("count"));
    const QCommandLineOption createDemoAccount(QStringLiteral("create-demo-account"),
        QStringLiteral("Make the demo account with a random password, print its user name and password, and end "
                       "without serving; nothing is made when it exists."));
    const QCommandLineOption checkStatistics(QStringLiteral("check-statistics"),
        QStringLiteral("Recompute the statistics' sums from the documents, print every difference from the kept "
                       "ones, and end without serving (exit code 3 when they differ)."));
    // An option declared above but left out of these two calls is unknown to the parser: using it
    // on the command line fails as an error, and it is missing from the help text.
    parser.addOptions({ help, version, host, port, dataDir, database, databasePasswordFile, threads, publicUrl, smtpUrl,
        smtpUser, smtpPasswordFile, smtpStartTls, mailFrom, facebookProfileUrl, sessionIdle, sessionMax, maxFailures,
        lockout, mailRetry, mailAttempts, mailHourly, createDemoAccount, checkStatistics });
    parser.addOptions({ perAddress, trustedProxy, requestTimeout });

    ParsedServiceOptions parsed;
    using Outcome = ParsedServiceOptions::Outcome;
    // parse() is used rather than process(), which would print a message and end the program on a
    // bad option; here the caller gets the text and decides. An unknown option fails at this point
    // even beside --help.
    if (!parser.parse(arguments)) {
        parsed.text = parser.errorText();
        return parsed;
    }
    // Answered before the values are checked, so --help works next to a wrong --port. When both
    // are given, help wins over version.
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
    // One flag serves the conversions below, as toInt() sets it anew on each call. Numbers are
    // stored before their range is tested, so the options of a failed result can hold refused
    // values.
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
    if (parser.isSet(perAddress)) {
        o.maxConnectionsPerAddress = parser.value(perAddress).toInt(&ok);
        if (!ok || o.maxConnectionsPerAddress < 0 || o.maxConnectionsPerAddress > 100000) {
            parsed.text = QStringLiteral("--max-connections-per-address: expected a number from 0 to 100000");
            return parsed;
        }
    }
    for (const QString& value : parser.values(trustedProxy)) {
        const QHostAddress address(value);
        if (address.isNull()) {
            parsed.text = QStringLiteral("--trusted-proxy: expected an IP address, not '%1'").arg(value);
            return parsed;
        }
        o.trustedProxies.append(address);
    }
    if (parser.isSet(requestTimeout)) {
        o.requestTimeoutSeconds = parser.value(requestTimeout).toInt(&ok);
        if (!ok || o.requestTimeoutSeconds < 1 || o.requestTimeoutSeconds > 3600) {
            parsed.text = QStringLiteral("--request-timeout-seconds: expected a number from 1 to 3600");
            return parsed;
        }
    }
    o.dataDir = parser.isSet(dataDir) ? parser.value(dataDir)
                                      : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Must come before the path is made absolute: QDir takes an empty path as the current
    // directory, so --data-dir "" would otherwise quietly put the data there.
    if (o.dataDir.isEmpty()) {
        parsed.text = QStringLiteral("no user data folder is known here: give --data-dir");
        return parsed;
    }
    // Absolute from here on, so the paths derived from it do not depend on a later change of the
    // working directory. Started in /srv, --data-dir data/../q gives /srv/q, and the default
    // database is /srv/q/quillora.sqlite.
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
    // Only PostgreSQL takes a password: the file wins, then the variable, and an unset variable
    // leaves it empty. With SQLite a password file is refused instead of ignored, while the
    // variable is not looked at.
    if (o.database.kind == DatabaseConfig::Kind::Postgres) {
        if (parser.isSet(databasePasswordFile)) {
            const std::optional<QString> password = passwordFromFile(parser.value(databasePasswordFile));
            if (!password) {
                parsed.text = QStringLiteral("--database-password-file: cannot read %1")
                                  .arg(parser.value(databasePasswordFile));
                return parsed;
            }
            o.database.password = *password;
        } else {
            o.database.password = qEnvironmentVariable(databasePasswordVariable);
        }
    } else if (parser.isSet(databasePasswordFile)) {
        parsed.text = QStringLiteral("--database-password-file is for a postgresql:// database");
        return parsed;
    }

    if (parser.isSet(publicUrl)) {
        o.publicUrl = parser.value(publicUrl);
        if (!isWebUrl(o.publicUrl)) {
            parsed.text = QStringLiteral("--public-url: expected http://HOST[:PORT]/[PATH] or https://...");
            return parsed;
        }
        if (!o.publicUrl.endsWith(u'/'))
            o.publicUrl += u'/';
    }
    o.mail.outboxDir = QDir(o.dataDir).filePath(QStringLiteral("outbox"));
    // The text doubles as the success flag: empty means the mail settings fit together. It then
    // stays empty in a Run result.
    parsed.text = mailSettings(parser, smtpUrl, smtpUser, smtpPasswordFile, smtpStartTls, mailFrom, o.mail);
    if (!parsed.text.isEmpty())
        return parsed;
    // isSet() tells an empty value from an absent option: --facebook-profile-url= turns this
    // sign-up off, while leaving the option out keeps the default address.
    if (parser.isSet(facebookProfileUrl)) {
        o.facebookProfileUrl = parser.value(facebookProfileUrl);
        if (!o.facebookProfileUrl.isEmpty() && !isWebUrl(o.facebookProfileUrl)) {
            parsed.text = QStringLiteral("--facebook-profile-url: expected an http:// or https:// URL, or nothing");
            return parsed;
        }
    }

    // Whole-number options that share the lower bound 1 and differ in their upper one. A row's
    // position is its index in values below, so a row inserted in the middle shifts the
    // assignments after the loop. The products are 525600 minutes (365 days), 43200 minutes (30
    // days) and 86400 seconds (one day).
    const struct {
        const QCommandLineOption& option;
        int max;
        const char* name;
    } numbers[] = { { sessionIdle, 60 * 24 * 365, "--session-idle-minutes" },
        { sessionMax, 3650, "--session-max-days" }, { maxFailures, 1000, "--signin-max-failures" },
        { lockout, 60 * 24 * 30, "--signin-lockout-minutes" }, { mailRetry, 24 * 60 * 60, "--mail-retry-seconds" },
        { mailAttempts, 100, "--mail-max-attempts" }, { mailHourly, 100000, "--mail-hourly-limit" } };
    // 0 marks an option that was not given. This works because the loop accepts nothing below 1; a
    // row that allowed 0 would need another mark.
    int values[std::size(numbers)] = {};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        if (!parser.isSet(numbers[i].option))
            continue;
        // Mistakes are found in table order, not in command-line order. For --mail-max-attempts
        // 500 the row's limit of 100 gives "--mail-max-attempts: expected a number from 1 to 100".
        const auto n = number(parser.value(numbers[i].option), 1, numbers[i].max);
        if (!n) {
            parsed.text = QStringLiteral("%1: expected a number from 1 to %2")
                              .arg(QLatin1String(numbers[i].name))
                              .arg(numbers[i].max);
            return parsed;
        }
        values[i] = *n;
    }
    // From here on a field is written only when its option was given, so the defaults in
    // AccountSettings and MailSettings stand otherwise.
    if (values[0])
        o.accounts.sessionIdle = std::chrono::minutes(values[0]);
    // Days become minutes in int arithmetic; the largest, 3650 days, gives 5256000, well within
    // range. Raising the limit in the table has to keep this product inside int.
    if (values[1])
        o.accounts.sessionAbsolute = std::chrono::minutes(values[1] * 24 * 60);
    if (values[2])
        o.accounts.lockoutFailures = values[2];
    // One option sets two fields: with 20, failures are counted over 20 minutes and the lock lasts
    // 20 minutes too.
    if (values[3])
        o.accounts.lockoutWindow = o.accounts.lockoutDuration = std::chrono::minutes(values[3]);
    if (values[4])
        o.mail.retrySeconds = values[4];
    if (values[5])
        o.mail.maxAttempts = values[5];
    if (values[6])
        o.mail.hourlyLimit = values[6];
    // The outcome is Run with these flags as well, so the caller has to look at them before it
    // begins to serve. Giving both is not refused here.
    o.createDemoAccount = parser.isSet(createDemoAccount);
    o.checkStatistics = parser.isSet(checkStatistics);

    // A new check belongs above this line and has to return early, leaving the outcome at Error.
    parsed.outcome = Outcome::Run;
    return parsed;
}

} // namespace quillora::service
