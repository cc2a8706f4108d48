// quillora-service as a process: prints its one line and serves on the port it picked, stops
// cleanly on SIGTERM, exits non-zero with a message when its port is taken or its database
// cannot be opened, and logs account requests without a password, token, link or user name; its
// statistics check agrees on the demo account and reports a kept sum changed behind its back.

#include "store/Sql.h"
#include "store/Store.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>

// Runs the built service program as a child process and judges it from outside: by its standard
// output, its HTTP answers, its standard error and its exit code. start() launches it on a free
// port and reads that port from the one line printed; the HTTP client then talks to that port.
// accountsLogNoSecrets() launches the program itself because it needs wider logging, and the tests
// of failures and of command options run it with arguments of their own. Logs are read after the
// process has ended, so that nothing written late is missed. Each test has its own temporary data
// folder, so the tests share no state.
class TestExecutable : public QObject {
    Q_OBJECT

private slots:
    void servesAndStops();
    void portTakenFails();
    void badDatabaseFails();
    void accountsLogNoSecrets();
    void checkStatisticsReportsDifferences();

private:
    // Starts the service with --port 0 (or `port`) and returns its port, or 0.
    int start(QProcess& process, const QString& dataDir, const QStringList& extra = {});
};

// Returns 0 on failure instead of asserting, because the QtTest macros return without a value and
// so do not fit a function returning int. Callers must check that the port is above 0 before using
// it.
int TestExecutable::start(QProcess& process, const QString& dataDir, const QStringList& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // servesAndStops() looks for the request line on standard error, which needs this category's
    // info messages.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillora.service.http.info=true"));
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(QUILLORA_SERVICE_EXE));
    // With port 0 the system picks a free port, so runs side by side do not collide; the real
    // number is known only from the printed line.
    process.setArguments(QStringList { "--port", "0", "--threads", "2", "--data-dir", dataDir } + extra);
    process.start();
    if (!process.waitForStarted(10000))
        return 0;
    QByteArray out;
    // One read may bring only part of the line, so reading goes on until the line break.
    // waitForReadyRead() returns false on a timeout or when the process ends, which also ends the
    // loop. The 10 seconds count for each wait, not for the whole loop.
    while (!out.contains('\n') && process.waitForReadyRead(10000))
        out += process.readAllStandardOutput();
    // Anchored at both ends: other text printed before or after the line makes the match fail, and
    // start() returns 0.
    static const QRegularExpression line(
        QStringLiteral("^Quillora service listening on http://127\\.0\\.0\\.1:(\\d+)/\n$"));
    const auto match = line.match(QString::fromUtf8(out));
    if (!match.hasMatch()) {
        qWarning("unexpected output: %s", out.constData());
        return 0;
    }
    return match.captured(1).toInt();
}

void TestExecutable::servesAndStops()
{
    QTemporaryDir dir;
    QProcess process;
    const int port = start(process, dir.path());
    QVERIFY(port > 0);

    httplib::Client client("127.0.0.1", port);
    // Without keep-alive no idle connection is left open when the service is told to stop.
    client.set_keep_alive(false);
    const auto lists = client.Get("/TipoLogica.do?action=160");
    QVERIFY(lists);
    QCOMPARE(lists->status, 200);
    QVERIFY(lists->body.find("<return_cod>160</return_cod>") != std::string::npos);
    const auto unknown = client.Get("/TipoLogica.do?action=nessuna");
    QVERIFY(unknown && unknown->body.find("<return_cod>-1</return_cod>") != std::string::npos);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("quillora.sqlite"))));

    process.terminate(); // SIGTERM
    QVERIFY(process.waitForFinished(10000));
    // Checked before the exit code, which means nothing for a process that crashed.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The log names the request but never a parameter's value.
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("/TipoLogica.do action=160 status=200"), log.constData());
    // The known action 160 may stand in the log as it is, but the text of an unknown action comes
    // from the caller and must not.
    QVERIFY(!log.contains("nessuna"));
}

void TestExecutable::portTakenFails()
{
    QTemporaryDir dir;
    QProcess first;
    const int port = start(first, dir.path());
    QVERIFY(port > 0);

    // A data folder of its own leaves the port as the only thing the two processes compete for.
    QTemporaryDir otherDir;
    QProcess second;
    second.start(QStringLiteral(QUILLORA_SERVICE_EXE),
        { "--port", QString::number(port), "--threads", "2", "--data-dir", otherDir.path() });
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY(second.exitCode() != 0);
    // start() takes the printed line as the sign that the service is listening, so it must not
    // appear when listening failed.
    QVERIFY(second.readAllStandardOutput().isEmpty());
    const QByteArray error = second.readAllStandardError();
    QVERIFY2(error.contains("cannot listen on 127.0.0.1:" + QByteArray::number(port)), error.constData());

    first.terminate();
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
}

void TestExecutable::badDatabaseFails()
{
    QTemporaryDir dir;
    QProcess process;
    // The data folder is valid and the port free, so the database path is the only cause of
    // failure.
    process.start(QStringLiteral(QUILLORA_SERVICE_EXE),
        { "--port", "0", "--data-dir", dir.path(), "--database", dir.path() }); // a folder, not a file
    QVERIFY(process.waitForFinished(10000));
    QVERIFY(process.exitCode() != 0);
    const QByteArray error = process.readAllStandardError();
    QVERIFY2(error.contains("cannot open the database"), error.constData());
}

// Registers an account, signs in rightly and wrongly, uses the token and asks for a mail,
// collecting on the way the secrets the service makes up itself. Only then is the whole log
// searched for them.
void TestExecutable::accountsLogNoSecrets()
{
    QTemporaryDir dir;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillora.*=true")); // debug too
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(QUILLORA_SERVICE_EXE));
    process.setArguments({ "--port", "0", "--threads", "2", "--data-dir", dir.path() });
    process.start();
    QVERIFY(process.waitForStarted(10000));
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(10000))
        out += process.readAllStandardOutput();
    // Without a match the capture is empty and toInt() gives 0, which the next check catches.
    const int port = QRegularExpression(QStringLiteral(":(\\d+)/")).match(QString::fromUtf8(out)).captured(1).toInt();
    QVERIFY2(port > 0, out.constData());

    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(false);
    const auto post = [&](const httplib::Params& params) {
        // A request that got no answer becomes an empty string, so the searches below fail instead
        // of reading a null result.
        const auto r = client.Post("/GestioneUtente.do", params);
        return r ? r->body : std::string();
    };
    const std::string user = "utente.riservato";
    const std::string password = "parola-segreta-123";
    const std::string email = "riservato@example.com";
    QVERIFY(post({ { "action", "UT66" }, { "user", user }, { "password", password }, { "nome", "Nomeproprio" },
                     { "cognome", "Cognomeproprio" }, { "idProfessione", "1" }, { "email", email } })
                .find("<return_cod>1<")
        != std::string::npos);
    const std::string signIn = post({ { "action", "UT62" }, { "user", user }, { "password", password } });
    // 7 is the length of "<token>", so the position is that of the token's first character.
    const std::size_t start = signIn.find("<token>") + 7;
    const std::string token = signIn.substr(start, signIn.find("</token>") - start);
    QCOMPARE(token.size(), std::size_t(43));
    QVERIFY(post({ { "action", "UT62" }, { "user", user }, { "password", "sbagliata-456" } }).find("-1")
        != std::string::npos);
    QVERIFY(post({ { "action", "UT64" }, { "token", token }, { "idUtenteInLavorazione", "1" } }).find("UT64")
        != std::string::npos);
    QVERIFY(post({ { "action", "UT67" }, { "email", email } }).find("UT67") != std::string::npos);
    // The mail is awaited as a file in the outbox folder, for up to 10 seconds, since it need not
    // be there yet when the answer arrives.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(dir.filePath(QStringLiteral("outbox"))).entryList(QDir::Files).size(), 1, 10000);
    QFile mail(QDir(dir.filePath(QStringLiteral("outbox")))
                   .filePath(QDir(dir.filePath(QStringLiteral("outbox"))).entryList(QDir::Files).constFirst()));
    QVERIFY(mail.open(QIODevice::ReadOnly));
    // The mail is quoted-printable: "=" at a line end is a soft break that could cut the link in
    // two, and a real "=" is written "=3D", hence the "t=3D" searched for below.
    const QByteArray message = mail.readAll().replace("=\r\n", "");
    const QByteArray link = QRegularExpression(QStringLiteral("t=3D([A-Za-z0-9_-]{43})"))
                                .match(QString::fromLatin1(message))
                                .captured(1)
                                .toLatin1();
    // A missed match would leave an empty array, which is contained in every log and would look
    // like a leak.
    QCOMPARE(link.size(), 43);

    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray log = process.readAllStandardError();
    // Shows that requests were logged at all; with an empty log the searches below would pass and
    // prove nothing.
    QVERIFY2(log.contains("action=UT62"), log.constData());
    for (const QByteArray& secret :
        { QByteArray::fromStdString(password), QByteArray("sbagliata-456"), QByteArray::fromStdString(token), link,
            QByteArray::fromStdString(user), QByteArray::fromStdString(email), QByteArray("Nomeproprio") })
        QVERIFY2(!log.contains(secret), secret.constData());
}

void TestExecutable::checkStatisticsReportsDifferences()
{
    QTemporaryDir dir;
    // Runs the program once on the shared folder and waits for it to end by itself. A timeout
    // gives -1, which matches none of the expected codes, and leaves `out` as it was.
    const auto run = [&](const QString& option, QByteArray* out) {
        QProcess process;
        process.start(QStringLiteral(QUILLORA_SERVICE_EXE), { "--data-dir", dir.path(), option });
        if (!process.waitForFinished(60000))
            return -1;
        *out = process.readAllStandardOutput();
        return process.exitCode();
    };
    QByteArray out;
    QCOMPARE(run(QStringLiteral("--create-demo-account"), &out), 0);
    QCOMPARE(run(QStringLiteral("--check-statistics"), &out), 0);
    QCOMPARE(out, QByteArray("Statistics: the kept sums agree with the documents.\n"));

    {
        using namespace quillora::service;
        // Opens the same database file from the test's own process. The block ends before the next
        // run, so this Store is gone by then.
        Store store(DatabaseConfig::sqlite(QDir(dir.path()).filePath(QStringLiteral("quillora.sqlite"))));
        QString error;
        QVERIFY2(store.open(&error), qPrintable(error));
        // Raw SQL changes the kept sum alone and leaves the documents as they are. Kind 1, the
        // earliest year and month 1 narrow it to the one row that the report below must count.
        store.transaction([](const QSqlDatabase& db) {
            sql::exec(db,
                QStringLiteral("UPDATE statistiche_mesi SET importoIva = importoIva + 1 WHERE tipoDocumento = 1"
                               " AND anno = (SELECT MIN(anno) FROM statistiche_mesi) AND mese = 1"));
        });
    }
    QCOMPARE(run(QStringLiteral("--check-statistics"), &out), 3);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // trimmed() drops the last line break, which would otherwise give a third, empty line.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(QRegularExpression(QStringLiteral("^user \\d+, kind 1, year \\d{4}, month 1: kept .* VAT, \\d+ documents;"
                                               " recomputed .*$"))
                 .match(QString::fromUtf8(lines[0]))
                 .hasMatch(),
        lines[0].constData());
    QCOMPARE(lines[1], QByteArray("Statistics: 1 kept rows differ from the documents."));
}

// No window system is needed: a core application is enough for QProcess and the HTTP client.
QTEST_GUILESS_MAIN(TestExecutable)
#include "tst_executable.moc"
