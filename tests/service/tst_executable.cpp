// quillora-service as a process: prints its one line and serves on the port it picked, stops
// cleanly on SIGTERM, and exits non-zero with a message when its port is taken or its database
// cannot be opened.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>

class TestExecutable : public QObject {
    Q_OBJECT

private slots:
    void servesAndStops();
    void portTakenFails();
    void badDatabaseFails();

private:
    // Starts the service with --port 0 (or `port`) and returns its port, or 0.
    int start(QProcess& process, const QString& dataDir, const QStringList& extra = {});
};

int TestExecutable::start(QProcess& process, const QString& dataDir, const QStringList& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillora.service.http.info=true"));
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(QUILLORA_SERVICE_EXE));
    process.setArguments(QStringList { "--port", "0", "--threads", "2", "--data-dir", dataDir } + extra);
    process.start();
    if (!process.waitForStarted(10000))
        return 0;
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(10000))
        out += process.readAllStandardOutput();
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
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The log names the request but never a parameter's value.
    const QByteArray log = process.readAllStandardError();
    QVERIFY2(log.contains("/TipoLogica.do action=160 status=200"), log.constData());
    QVERIFY(!log.contains("nessuna"));
}

void TestExecutable::portTakenFails()
{
    QTemporaryDir dir;
    QProcess first;
    const int port = start(first, dir.path());
    QVERIFY(port > 0);

    QTemporaryDir otherDir;
    QProcess second;
    second.start(QStringLiteral(QUILLORA_SERVICE_EXE),
        { "--port", QString::number(port), "--threads", "2", "--data-dir", otherDir.path() });
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY(second.exitCode() != 0);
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
    process.start(QStringLiteral(QUILLORA_SERVICE_EXE),
        { "--port", "0", "--data-dir", dir.path(), "--database", dir.path() }); // a folder, not a file
    QVERIFY(process.waitForFinished(10000));
    QVERIFY(process.exitCode() != 0);
    const QByteArray error = process.readAllStandardError();
    QVERIFY2(error.contains("cannot open the database"), error.constData());
}

QTEST_GUILESS_MAIN(TestExecutable)
#include "tst_executable.moc"
