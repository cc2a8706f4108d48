// The service killed outright (SIGKILL) while several clients save, several times over: after
// each restart every save it answered with success is there, whole (its number, its total, its
// line), no number is held twice, and the database is sound (SQLite's integrity check; on
// PostgreSQL the same check of the rows: every document with its line, numbers unique).

#include "ScratchDatabase.h"
#include "ServiceFixture.h"
#include "store/Sql.h"
#include "store/Store.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// One line of quantity 1 at 100 with 22% VAT, so each document saved from it must total 122.00.
// The -1 names no price list entry. Since a save sends this line once, the final count of lines
// can be compared directly with the count of documents.
const std::string row = "<row><id>0</id><nota><![CDATA[Consulenza]]></nota><idIva>1</idIva>"
                        "<desIva><![CDATA[22%]]></desIva><imponibile>0</imponibile><nonImponibile>0</nonImponibile>"
                        "<tipoImporto>imponibile</tipoImporto><quantita>1</quantita><sconto>0</sconto>"
                        "<importoUnitario>100</importoUnitario><idListino>-1</idListino>"
                        "<desListino><![CDATA[]]></desListino></row>";

// What the service's success answer stated about one save. The id is used to load the document
// after a restart, the number to check that it has not changed.
struct Acknowledged {
    QString id;
    QString numero;
};

// Keep-alive is off so that no connection is carried from one request to the next. The timeouts
// bound how long a save thread can hang on a killed service, and so how long the join after the
// kill can take.
std::unique_ptr<httplib::Client> clientOf(int port)
{
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_keep_alive(false);
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(10, 0);
    return c;
}

// Uses a fresh client per request, which lets several threads call it at once. A request may fail
// because the service is gone, so the save threads test parsed before they read the code.
std::unique_ptr<ParsedAnswer> post(int port, const char* path, const Form& form)
{
    return parse(clientOf(port)->Post(path, httplib::Params(form.begin(), form.end())));
}

} // namespace

// Runs four rounds of start, check, save and kill on one database. The list of acknowledged saves
// grows over the rounds and is checked in full after each restart, then the database is opened
// directly for the closing counts.
class TestKill : public QObject {
    Q_OBJECT

private slots:
    void everyAcknowledgedSaveSurvives();

private:
    // Returns the port the service chose, or 0 if it ended or gave no address within 20 seconds.
    // The caller owns the process and must keep it alive for the whole round.
    int start(QProcess& process);

    // Shared by every start, so that a restarted service finds the data its predecessor left.
    QTemporaryDir m_dir;
    QString m_database;
};

int TestKill::start(QProcess& process)
{
    // Both output channels are read as one, so the address is found on either and a failed start
    // shows its error text in the warning.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QUILLORA_SERVICE_EXE),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--threads"), QStringLiteral("8"),
            QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--database"), m_database });
    // The closing slash matters: output arrives in pieces, and without it a piece ending in the
    // middle of the port would match with a shortened number.
    static const QRegularExpression address(QStringLiteral("listening on http://127.0.0.1:(\\d+)/"));
    QString output;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        output += QString::fromUtf8(process.readAll());
        const auto match = address.match(output);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    qWarning("the service did not start: %s", qPrintable(output));
    return 0;
}

void TestKill::everyAcknowledgedSaveSurvives()
{
    // Declared outside the rounds because the scratch database must outlive every restart and the
    // direct checks at the end.
    std::unique_ptr<ScratchDatabase> scratch;
    m_database = m_dir.filePath(QStringLiteral("kill.sqlite"));
    if (ScratchDatabase::postgresRun()) {
        scratch = std::make_unique<ScratchDatabase>(*ScratchDatabase::server());
        m_database = scratch->url();
    }
    // Filled in the first round and reused in the later ones, so the session, the user and the
    // contact have to survive the kills as well.
    std::string token;
    std::string user;
    std::string client;
    std::vector<Acknowledged> acknowledged;
    constexpr int rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        QProcess service;
        const int port = start(service);
        QVERIFY(port > 0);
        if (round == 0) {
            QCOMPARE(
                post(port, "/GestioneUtente.do", RunningService::registration("ucciso"))->code(), QStringLiteral("1"));
            const auto in = post(port, "/GestioneUtente.do",
                { { "action", "UT62" }, { "user", "ucciso" }, { "password", "password-ucciso" },
                    { "device", "IOS 17.2" }, { "appType", "smartphone" } });
            token = in->text("token").toStdString();
            user = in->text("profilo", "idUtente").toStdString();
            client = post(port, "/GestioneRubrica.do",
                { { "action", "CO51" }, { "token", token }, { "idUtenteInLavorazione", user }, { "tipoId", "1" },
                    { "ragSociale", "Rossi S.r.l." } })
                         ->text("contatto", "id")
                         .toStdString();
            QVERIFY(!client.empty());
        }
        // What was acknowledged before this round is all there, whole.
        for (const Acknowledged& a : acknowledged) {
            const auto loaded = post(port, "/GestioneDocumenti.do",
                { { "action", "FA10" }, { "token", token }, { "idUtenteInLavorazione", user },
                    { "idDocumento", a.id.toStdString() } });
            QCOMPARE(loaded->code(), QStringLiteral("FA10"));
            QCOMPARE(loaded->text("fattura", "numero"), a.numero);
            QCOMPARE(loaded->text("fattura", "totale"), QStringLiteral("122.00"));
        }

        std::mutex mutex;
        // Atomic, so the main thread can poll it without taking the mutex that guards the list.
        std::atomic<int> inRound { 0 };
        std::atomic<bool> stop { false };
        std::vector<std::thread> clients;
        // All four threads save for the same user, document type and year, so they compete for the
        // same sequence of numbers.
        for (int c = 0; c < 4; ++c) {
            clients.emplace_back([&] {
                while (!stop) {
                    const auto answer = post(port, "/GestioneDocumenti.do",
                        { { "action", "FA11.1" }, { "token", token }, { "idUtenteInLavorazione", user },
                            { "tipodoc", "1" }, { "data", "10/02/2025" }, { "destinatarioIdRubrica", client },
                            { "item", row } });
                    // A save without an answer is not recorded, as it may or may not have been
                    // stored.
                    if (!answer->parsed)
                        return; // the service is gone
                    if (answer->code() != u"FA11.1")
                        continue;
                    const std::lock_guard lock(mutex);
                    acknowledged.push_back({ answer->text("fattura", "id"), answer->text("fattura", "numero") });
                    ++inRound;
                }
            });
        }
        // Killed in the middle of the saves: once a few have been answered.
        QTRY_VERIFY_WITH_TIMEOUT(inRound >= 5 + round * 3, 20000);
        // Sent while the threads are still saving; the stop flag is set afterwards so that
        // requests can be under way at that moment. Waiting for the exit keeps two services from
        // holding the database at once.
        service.kill();
        service.waitForFinished(5000);
        stop = true;
        // The threads hold references to this round's locals and append to the list, so they must
        // end before the round does and before the next one reads the list.
        for (std::thread& t : clients)
            t.join();
    }
    // The rounds wait for at least 5, 8, 11 and 14 saves, 38 in all, so this bound of 20 guards
    // against an empty run.
    QVERIFY(acknowledged.size() >= rounds * 5);

    // The database itself, with no service running.
    DatabaseConfig config = ScratchDatabase::postgresRun() ? scratch->config() : DatabaseConfig::sqlite(m_database);
    Store store(config);
    const QSqlDatabase db = store.connection();
    if (config.kind == DatabaseConfig::Kind::Sqlite) {
        QSqlQuery check = sql::exec(db, QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    }
    // Gives -1 when the statement yields no row, a value no count can equal.
    const auto number = [&](const QString& statement) {
        QSqlQuery q = sql::exec(db, statement);
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    const qint64 documents = number(QStringLiteral("SELECT COUNT(*) FROM documenti"));
    // More documents than acknowledged saves is allowed: a save can be committed and its answer
    // lost in the kill. Fewer would mean a lost save.
    QVERIFY(documents >= qint64(acknowledged.size()));
    // A number repeated within one user, type and year would collapse under DISTINCT and make this
    // count smaller than the table's.
    QCOMPARE(number(QStringLiteral(
                 "SELECT COUNT(*) FROM (SELECT DISTINCT idUtente, tipoDocumento, anno, progressivo FROM documenti) n")),
        documents);
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM documenti d WHERE NOT EXISTS"
                                   " (SELECT 1 FROM righe r WHERE r.idDocumento = d.id)")),
        0);
    // With at least one line per document shown above, equal totals leave exactly one line each
    // and no line without a document.
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM righe")), documents);
    qInfo("%zu saves acknowledged over %d kills, all kept", acknowledged.size(), rounds);
}

QTEST_MAIN(TestKill)
#include "tst_kill.moc"
