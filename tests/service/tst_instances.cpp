// Two service processes on one PostgreSQL database behind a real load balancer (nginx) on
// loopback, as an office runs the service past one machine: concurrent saves through the
// balancer never give one number twice; a session opened on one instance works on the other; a
// password change on one ends the other sessions on both, a sign-out on one ends that session on
// both; a reset link works once across both.
// Needs the PostgreSQL server of the test script (skipped without it) and nginx.

#include "Eml.h"
#include "ScratchDatabase.h"
#include "ServiceFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <thread>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Item sent by every save of the concurrency test: quantita 1 at importoUnitario 100. The saves
// are identical, so the number in the answer is all that tells them apart.
const std::string row = "<row><id>0</id><nota><![CDATA[Consulenza]]></nota><idIva>1</idIva>"
                        "<desIva><![CDATA[22%]]></desIva><imponibile>0</imponibile><nonImponibile>0</nonImponibile>"
                        "<tipoImporto>imponibile</tipoImporto><quantita>1</quantita><sconto>0</sconto>"
                        "<importoUnitario>100</importoUnitario><idListino>-1</idListino>"
                        "<desListino><![CDATA[]]></desListino></row>";

// Listening on port 0 makes the system pick an unused port, which is read before the local server
// is destroyed. The port is therefore released again by the time the caller has it, as nginx must
// bind it later. A failed listen gives 0.
int freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// One instance: the service executable on a free port, its own data folder (stored files and
// the outbox), the shared database.
class Instance {
public:
    // Port 0 lets the process choose its own port, so the only way to learn it is to read it from
    // the printed address. Returns true once that address is seen, and false when the process ends
    // early or 20 seconds pass.
    bool start(const QString& database, const QString& publicUrl)
    {
        // Merged, so the address is found on whichever channel it is printed and the warning below
        // shows errors too.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(QUILLORA_SERVICE_EXE),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--threads"), QStringLiteral("8"),
                QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--database"), database,
                QStringLiteral("--public-url"), publicUrl });
        static const QRegularExpression address(QStringLiteral("listening on http://127.0.0.1:(\\d+)/"));
        // Output accumulates because one read can end inside the address. The pattern needs the
        // slash after the digits, so "...127.0.0.1:432" does not match yet, and only after "10/"
        // arrives is 43210 captured whole.
        QString output;
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            output += QString::fromUtf8(m_process.readAll());
            const auto match = address.match(output);
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                return true;
            }
        }
        qWarning("instance did not start: %s", qPrintable(output));
        return false;
    }
    // Asks the process to end, and kills it if it is still there after 5 seconds. The last wait
    // lets a killed process finish before its QProcess goes away. For an instance never started,
    // as after a skip, the waits return at once.
    ~Instance()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString outbox() const { return m_dir.filePath(QStringLiteral("outbox")); }

private:
    // Declared before the process, so it is destroyed after it: the folder is removed only when
    // nothing runs in it.
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// nginx in the foreground on a free loopback port, spreading requests over the instances in
// turn; its access log names the instance of every request.
class Balancer {
public:
    // The caller supplies the port, unlike with Instance, because the instances are told the
    // balancer's address before it runs. Returns true once something accepts a connection on that
    // port.
    bool start(int port, const std::vector<int>& upstreams)
    {
        // Given a list of folders, findExecutable looks in those alone and does not consult PATH.
        const QString nginx = QStandardPaths::findExecutable(
            QStringLiteral("nginx"), { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin") });
        if (nginx.isEmpty()) {
            qWarning("nginx is not installed (scripts/install-deps.sh installs it)");
            return false;
        }
        m_port = port;
        QString servers;
        for (int p : upstreams)
            servers += QStringLiteral("server 127.0.0.1:%1;\n").arg(p);
        const QString d = m_dir.path();
        // Every file nginx writes is placed in the temporary folder, so no system folder is
        // touched. No balancing method is named, which leaves nginx on its default round robin.
        // The two-argument arg() fills %1 everywhere and %2 in one pass, then the port fills %3.
        // instancesUsed() relies on the log format beginning with the upstream address.
        const QString conf = QStringLiteral(
            "worker_processes 2;\npid %1/nginx.pid;\nerror_log %1/error.log warn;\n"
            "events { worker_connections 512; }\n"
            "http {\n log_format instance '$upstream_addr $status';\n access_log %1/access.log instance;\n"
            " client_body_temp_path %1/body; proxy_temp_path %1/proxy; fastcgi_temp_path %1/fastcgi;\n"
            " uwsgi_temp_path %1/uwsgi; scgi_temp_path %1/scgi;\n client_max_body_size 20m;\n"
            " upstream quillora {\n%2 }\n"
            " server {\n  listen 127.0.0.1:%3;\n  location / {\n   proxy_pass http://quillora;\n"
            "   proxy_set_header Host $host; proxy_set_header X-Forwarded-For $remote_addr;\n  }\n }\n}\n")
                                 .arg(d, servers)
                                 .arg(m_port);
        QFile file(m_dir.filePath(QStringLiteral("nginx.conf")));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(conf.toUtf8());
        // Closing flushes the text, so nginx reads a complete configuration.
        file.close();
        // Run as root, nginx's workers take another user, who must reach the folder.
        QFile::setPermissions(d,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // With "daemon off" nginx stays a child of m_process; otherwise it would detach, and
        // neither the state check below nor the destructor would reach it.
        m_process.start(nginx,
            { QStringLiteral("-p"), d, QStringLiteral("-c"), file.fileName(), QStringLiteral("-g"),
                QStringLiteral("daemon off;") });
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            // A bare connection without a request is enough to show nginx is listening. It is not
            // passed to an instance, so it adds no port to instancesUsed().
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
            if (probe.waitForConnected(200))
                return true;
            // A refused connection returns at once, so the pause keeps the loop from spinning. It
            // also runs the event loop, through which m_process notices that nginx has exited.
            QTest::qWait(50);
        }
        qWarning("nginx did not start: %s", m_process.readAll().constData());
        return false;
    }
    ~Balancer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
    [[nodiscard]] int port() const { return m_port; }
    // The instance ports that answered through the balancer, from its access log.
    [[nodiscard]] QSet<int> instancesUsed() const
    {
        // A log that can't be opened gives an empty set, which makes the comparison in the test
        // fail.
        QFile log(m_dir.filePath(QStringLiteral("access.log")));
        QSet<int> ports;
        if (!log.open(QIODevice::ReadOnly))
            return ports;
        static const QRegularExpression upstream(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
        for (const QByteArray& line : log.readAll().split('\n')) {
            const auto match = upstream.match(QString::fromUtf8(line));
            if (match.hasMatch())
                ports.insert(match.captured(1).toInt());
        }
        return ports;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// Keep-alive is off and post() makes a new client for each request, so each one opens its own
// connection and no client is shared between threads.
std::unique_ptr<httplib::Client> clientOf(int port)
{
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_keep_alive(false);
    c->set_read_timeout(20, 0);
    return c;
}

// Takes the port of an instance or of the balancer alike, so a test chooses who answers by the
// port alone.
std::unique_ptr<ParsedAnswer> post(int port, const char* path, const Form& form)
{
    return parse(clientOf(port)->Post(path, httplib::Params(form.begin(), form.end())));
}

// The token and the user id travel together, since requests made within a session send both.
struct SignedIn {
    std::string token;
    std::string id;
};

// Does not check the answer's code: the tests recognise a refused sign-in by its empty token.
SignedIn signIn(int port, const std::string& user, const std::string& password)
{
    const auto in = post(port, "/GestioneUtente.do",
        { { "action", "UT62" }, { "user", user }, { "password", password }, { "device", "IOS 17.2" },
            { "appType", "smartphone" } });
    return { in->text("token").toStdString(), in->text("profilo", "idUtente").toStdString() };
}

// Serves as the probe for a live session: the tests expect UT64 when the instance accepts token
// and id, and -1 when it refuses them.
QString reload(int port, const SignedIn& s)
{
    return post(
        port, "/GestioneUtente.do", { { "action", "UT64" }, { "token", s.token }, { "idUtenteInLavorazione", s.id } })
        ->code();
}

} // namespace

// The test slots share the two instances, the balancer and the database, but each registers a user
// of its own, so none depends on data left by another.
class TestInstances : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void concurrentSavesThroughTheBalancer();
    void sessionsAreSharedByTheInstances();
    void aPasswordChangeEndsTheOtherSessionsEverywhere();
    void aSignOutEndsTheSessionEverywhere();
    void aResetLinkWorksOnceAcrossInstances();

private:
    // Declared first and so destroyed last, after both instances have stopped using the database.
    std::unique_ptr<ScratchDatabase> m_database;
    std::unique_ptr<Balancer> m_balancer;
    Instance m_a;
    Instance m_b;
};

// A skip or a failed check here keeps all the test slots from running, so they can assume that
// everything is up.
void TestInstances::initTestCase()
{
    const std::optional<DatabaseConfig> server = ScratchDatabase::server();
    if (!server)
        QSKIP("QUILLORA_TEST_POSTGRES_URL is not set: two instances need the PostgreSQL server");
    m_database = std::make_unique<ScratchDatabase>(*server);
    m_balancer = std::make_unique<Balancer>();
    // The reset link names the balancer's address: the instances first, then the balancer there.
    const int balancerPort = freePort();
    const QString publicUrl = QStringLiteral("http://127.0.0.1:%1/").arg(balancerPort);
    // start() returns only when the instance is listening, so the second begins on a database the
    // first has already opened for service.
    QVERIFY(m_a.start(m_database->url(), publicUrl));
    QVERIFY(m_b.start(m_database->url(), publicUrl));
    QVERIFY(m_balancer->start(balancerPort, { m_a.port(), m_b.port() }));
}

// Stops nginx while the instances still run; they end later, with the test object. After a skip
// the pointer is empty and reset() does nothing.
void TestInstances::cleanupTestCase()
{
    m_balancer.reset();
}

// Eight threads save ten documents each for the same user, type and date, so all 80 saves draw on
// one run of numbers while nginx spreads them over both processes.
void TestInstances::concurrentSavesThroughTheBalancer()
{
    const int lb = m_balancer->port();
    QCOMPARE(post(lb, "/GestioneUtente.do", RunningService::registration("bilanciato"))->code(), QStringLiteral("1"));
    const SignedIn user = signIn(lb, "bilanciato", "password-bilanciato");
    QVERIFY(!user.token.empty());
    const auto contact = post(lb, "/GestioneRubrica.do",
        { { "action", "CO51" }, { "token", user.token }, { "idUtenteInLavorazione", user.id }, { "tipoId", "1" },
            { "ragSociale", "Rossi S.r.l." } });
    const std::string client = contact->text("contatto", "id").toStdString();
    QVERIFY(!client.empty());

    constexpr int clients = 8;
    constexpr int savesEach = 10;
    // Guards both lists. Failures are collected instead of checked in the threads, because QVERIFY
    // only returns from the function it stands in, here the lambda.
    std::mutex mutex;
    QList<int> numbers;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            for (int i = 0; i < savesEach; ++i) {
                const auto answer = post(lb, "/GestioneDocumenti.do",
                    { { "action", "FA11.1" }, { "token", user.token }, { "idUtenteInLavorazione", user.id },
                        { "tipodoc", "1" }, { "data", "10/02/2025" }, { "destinatarioIdRubrica", client },
                        { "item", row } });
                // Taken after the answer has arrived; held during the request, it would make the
                // saves run one at a time.
                const std::lock_guard lock(mutex);
                if (answer->code() == u"FA11.1")
                    numbers.append(answer->text("fattura", "numero").toInt());
                else
                    failures.append(answer->code() + QLatin1Char(' ') + answer->message());
            }
        });
    }
    // All threads are joined before any check: a failing check returns from the function, and
    // destroying a thread not yet joined ends the program.
    for (std::thread& t : threads)
        t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    const QSet<int> distinct(numbers.begin(), numbers.end());
    // One number given twice would leave 79 distinct values.
    QCOMPARE(distinct.size(), clients * savesEach);
    // With 80 distinct numbers counted from 1, a highest of 80 means none was skipped; a gap would
    // push it to 81 or more.
    QCOMPARE(*std::max_element(distinct.begin(), distinct.end()), clients * savesEach);
    // Both instances saved.
    QCOMPARE(m_balancer->instancesUsed(), QSet<int>({ m_a.port(), m_b.port() }));
}

void TestInstances::sessionsAreSharedByTheInstances()
{
    QCOMPARE(
        post(m_a.port(), "/GestioneUtente.do", RunningService::registration("condiviso"))->code(), QStringLiteral("1"));
    const SignedIn onA = signIn(m_a.port(), "condiviso", "password-condiviso");
    // B is asked first, about a session it did not open itself.
    QCOMPARE(reload(m_b.port(), onA), QStringLiteral("UT64"));
    QCOMPARE(reload(m_a.port(), onA), QStringLiteral("UT64"));
    // The session's user only: another id with that token is refused on both.
    const SignedIn forged { onA.token, onA.id + "0" };
    // The added digit turns an id such as 12 into 120 while the token stays genuine. As B has just
    // accepted that token with the right id, the refusal comes from the mismatch.
    QCOMPARE(reload(m_b.port(), forged), QStringLiteral("-1"));
}

void TestInstances::aPasswordChangeEndsTheOtherSessionsEverywhere()
{
    QCOMPARE(
        post(m_a.port(), "/GestioneUtente.do", RunningService::registration("cambia"))->code(), QStringLiteral("1"));
    const SignedIn phone = signIn(m_a.port(), "cambia", "password-cambia");
    const SignedIn tablet = signIn(m_b.port(), "cambia", "password-cambia");
    // Sent to B with the token that A issued, so the session to be kept is one B did not open, and
    // the one to be ended is B's own.
    const auto changed = post(m_b.port(), "/GestioneUtente.do",
        { { "action", "UT72" }, { "token", phone.token }, { "idUtenteInLavorazione", phone.id }, { "nome", "Mario" },
            { "cognome", "Rossi" }, { "user", "cambia" }, { "email", "cambia@example.com" },
            { "password", "una-nuova-password" }, { "passwordAttuale", "password-cambia" } });
    QCOMPARE(changed->code(), QStringLiteral("UT72"));
    for (int port : { m_a.port(), m_b.port() }) {
        QCOMPARE(reload(port, tablet), QStringLiteral("-1"));
        QCOMPARE(reload(port, phone), QStringLiteral("UT64")); // the session that changed it stays
    }
    // The old password is tried on A and the new one on B, though the change was made on B.
    QCOMPARE(signIn(m_a.port(), "cambia", "password-cambia").token, std::string());
    QVERIFY(!signIn(m_b.port(), "cambia", "una-nuova-password").token.empty());
}

void TestInstances::aSignOutEndsTheSessionEverywhere()
{
    QCOMPARE(post(m_a.port(), "/GestioneUtente.do", RunningService::registration("esce"))->code(), QStringLiteral("1"));
    const SignedIn leaving = signIn(m_a.port(), "esce", "password-esce");
    const SignedIn staying = signIn(m_b.port(), "esce", "password-esce");
    // B accepts the session once before the sign-out, so its refusal afterwards shows that having
    // seen the token earlier does not keep it alive there.
    QCOMPARE(reload(m_b.port(), leaving), QStringLiteral("UT64"));
    // The sign-out goes to B although A opened the session, so A must learn of it through what the
    // two share.
    QCOMPARE(post(m_b.port(), "/GestioneUtente.do",
                 { { "action", "UT70" }, { "token", leaving.token }, { "idUtenteInLavorazione", leaving.id } })
                 ->code(),
        QStringLiteral("UT70"));
    for (int port : { m_a.port(), m_b.port() }) {
        QCOMPARE(reload(port, leaving), QStringLiteral("-1"));
        QCOMPARE(reload(port, staying), QStringLiteral("UT64")); // another device's session stays
    }
}

void TestInstances::aResetLinkWorksOnceAcrossInstances()
{
    QCOMPARE(post(m_a.port(), "/GestioneUtente.do",
                 RunningService::registration("dimentica", { { "email", "dimentica@example.com" } }))
                 ->code(),
        QStringLiteral("1"));
    // Asked of A, so the mail lands in A's outbox, the one read below.
    QCOMPARE(
        post(m_a.port(), "/GestioneUtente.do", { { "action", "UT67" }, { "email", "dimentica@example.com" } })->code(),
        QStringLiteral("UT67"));
    // A's mail queue delivers into its outbox folder.
    QString token;
    static const QRegularExpression link(QStringLiteral("/ReimpostaPassword\\?t=([A-Za-z0-9_-]+)"));
    // Delivery happens after the answer, so the lambda is run again until it finds a token or 10
    // seconds pass. Each run reads the folder afresh; a mail without the link leaves the token
    // empty.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList files = QDir(m_a.outbox()).entryList({ QStringLiteral("*.eml") }, QDir::Files);
            for (const QString& name : files) {
                QFile file(QDir(m_a.outbox()).filePath(name));
                if (file.open(QIODevice::ReadOnly))
                    token = link.match(Eml::parse(file.readAll()).body()).captured(1);
            }
            return !token.isEmpty();
        }(),
        10000);
    const std::string path = "/ReimpostaPassword?t=" + token.toStdString();
    // B shows the form for a link requested on A. Opening it does not use the link up, as the
    // change below still succeeds.
    const auto form = clientOf(m_b.port())->Get(path);
    QVERIFY(form);
    QCOMPARE(form->status, 200);
    // Returns the raw result, which is false when no answer came; hence the QVERIFY before each
    // status is read.
    const auto set = [&](int port, const std::string& password) {
        return clientOf(port)->Post("/ReimpostaPassword",
            httplib::Params { { "t", token.toStdString() }, { "password", password }, { "password2", password } });
    };
    const auto done = set(m_a.port(), "reimpostata-una-volta");
    QVERIFY(done);
    QCOMPARE(done->status, 200);
    // A different password from the first, so the sign-ins at the end can tell which of the two
    // took effect.
    const auto again = set(m_b.port(), "reimpostata-due-volte");
    QVERIFY(again);
    QCOMPARE(again->status, 400);
    // Once used, the link no longer opens even the form, on the instance that accepted it.
    QCOMPARE(clientOf(m_a.port())->Get(path)->status, 400);
    // The first password works on B, although A set it, and the refused second one has changed
    // nothing.
    QVERIFY(!signIn(m_b.port(), "dimentica", "reimpostata-una-volta").token.empty());
    QCOMPARE(signIn(m_a.port(), "dimentica", "reimpostata-due-volte").token, std::string());
}

QTEST_MAIN(TestInstances)
#include "tst_instances.moc"
