// Saves at the same time and saves sent twice: concurrent saves of one user through one service
// never give a number twice and never fail; the last number of a year is the last one given or
// accepted; a save whose connection closed before its answer, sent again under its request id,
// is answered as the first time and stored once.

#include "HandlerFixture.h"
#include "ManualClock.h"
#include "ServiceFixture.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/Rubrica.h"
#include "actions/SalvataggioMessages.h"
#include "http/Messages.h"
#include "store/Sql.h"

#include <QSet>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

const std::string row = "<row><id>0</id><nota><![CDATA[Consulenza]]></nota><idIva>1</idIva>"
                        "<desIva><![CDATA[22%]]></desIva><imponibile>0</imponibile><nonImponibile>0</nonImponibile>"
                        "<tipoImporto>imponibile</tipoImporto><quantita>1</quantita><sconto>0</sconto>"
                        "<importoUnitario>100</importoUnitario><idListino>-1</idListino>"
                        "<desListino><![CDATA[]]></desListino></row>";

// A signed-in user of a running service with one client in the address book.
struct Signed {
    std::string token;
    std::string id;
    std::string client;

    [[nodiscard]] Form save(const std::string& requestId = {}) const
    {
        Form form { { "action", "FA11.1" }, { "token", token }, { "idUtenteInLavorazione", id }, { "tipodoc", "1" },
            { "data", "10/02/2025" }, { "destinatarioIdRubrica", client }, { "item", row } };
        if (!requestId.empty())
            form.emplace("idRichiesta", requestId);
        return form;
    }
    [[nodiscard]] Form nextNumber() const
    {
        return { { "action", "FA19" }, { "token", token }, { "idUtenteInLavorazione", id }, { "tipoDoc", "1" },
            { "annoContabile", "2025" } };
    }
};

Signed signUp(const RunningService& service, const std::string& user)
{
    if (service.utente(RunningService::registration(user))->code() != u"1")
        return {};
    const auto in = service.signIn(user, "password-" + user);
    Signed s { in->text("token").toStdString(), in->text("profilo", "idUtente").toStdString(), {} };
    const auto contact = parse(service.client()->Post("/GestioneRubrica.do",
        Form { { "action", "CO51" }, { "token", s.token }, { "idUtenteInLavorazione", s.id }, { "tipoId", "1" },
            { "ragSociale", "Rossi S.r.l." } }));
    s.client = contact->text("contatto", "id").toStdString();
    return s;
}

std::unique_ptr<ParsedAnswer> post(const RunningService& service, const Form& form)
{
    return parse(service.client()->Post("/GestioneDocumenti.do", httplib::Params(form.begin(), form.end())));
}

// The form-encoded body of the form, as a client sends it.
QByteArray encoded(const Form& form)
{
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += QByteArray::fromStdString(name).toPercentEncoding() + '='
            + QByteArray::fromStdString(value).toPercentEncoding();
    }
    return body;
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

private slots:
    void concurrentSavesNeverShareANumber();
    void theLastNumberOfAYear();
    void aResendIsAnsweredAsTheFirstSend();
    void resendsAtOnceStoreOnce();
    void aKeptSaveRendersAfterItsCommit();
    void keptAnswersOfAnyUserGoAfterADay();
    void requestIdsChecked_data();
    void requestIdsChecked();
};

void TestConcurrency::concurrentSavesNeverShareANumber()
{
    RunningService service { { QStringLiteral("--threads"), QStringLiteral("8") } };
    QVERIFY(service.started());
    const Signed user = signUp(service, "concorrente");
    QVERIFY(!user.client.empty());

    constexpr int clients = 6;
    constexpr int savesEach = 12;
    std::mutex mutex;
    QStringList numbers;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            for (int i = 0; i < savesEach; ++i) {
                const auto answer = post(service, user.save());
                const std::lock_guard lock(mutex);
                if (answer->code() == u"FA11.1")
                    numbers.append(answer->text("fattura", "numero"));
                else
                    failures.append(answer->code() + QLatin1Char(' ') + answer->message());
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(numbers.size(), clients * savesEach);
    QSet<int> distinct;
    for (const QString& n : std::as_const(numbers))
        distinct.insert(n.toInt());
    QCOMPARE(distinct.size(), clients * savesEach); // none twice
    QCOMPARE(*std::max_element(distinct.begin(), distinct.end()), clients * savesEach); // and no gap
    QCOMPARE(post(service, user.nextNumber())->text("fattura", "numero"), QString::number(clients * savesEach + 1));
}

void TestConcurrency::theLastNumberOfAYear()
{
    HandlerFixture fixture;
    QVERIFY(fixture.open());
    const qint64 user = fixture.addUser(QStringLiteral("ultimo"));
    const QString client = fixture.call(&Rubrica::save, user, { { "tipoId", "1" }, { "ragSociale", "Bianchi" } })
                               .elements(QStringLiteral("contatto"))
                               .front()
                               ->childText(QStringLiteral("id"));
    const auto save = [&](const QString& numero) {
        return fixture.call(&DocumentiSalvataggio::save, user,
            { { "tipodoc", "1" }, { "data", "10/02/2025" }, { "numero", numero }, { "destinatarioIdRubrica", client },
                { "item", QString::fromStdString(row) } });
    };
    // 1000000000 is no number: typed, refused; given, never.
    QCOMPARE(save(QStringLiteral("1000000000")).message(), messages::numberInvalid);
    QCOMPARE(single(save(QStringLiteral("999999998")), "fattura", "numero"), QStringLiteral("999999998"));
    QCOMPARE(single(save(QString()), "fattura", "numero"), QStringLiteral("999999999"));
    const Answer exhausted = save(QString());
    QCOMPARE(exhausted.code(), messages::codeRefused);
    QCOMPARE(exhausted.message(), messages::numbersExhausted.arg(2025));
    // A taken number typed again would be replaced by the next: refused the same way.
    QCOMPARE(save(QStringLiteral("999999999")).message(), messages::numbersExhausted.arg(2025));
    const Answer asked
        = fixture.call(&DocumentiSalvataggio::nextNumber, user, { { "tipoDoc", "1" }, { "annoContabile", "2025" } });
    QCOMPARE(asked.code(), messages::codeRefused);
    QCOMPARE(asked.message(), messages::numbersExhausted.arg(2025));
    // Another year's sequence is its own.
    const Answer next = fixture.call(&DocumentiSalvataggio::save, user,
        { { "tipodoc", "1" }, { "data", "10/02/2026" }, { "destinatarioIdRubrica", client },
            { "item", QString::fromStdString(row) } });
    QCOMPARE(single(next, "fattura", "numero"), QStringLiteral("1"));
}

void TestConcurrency::aResendIsAnsweredAsTheFirstSend()
{
    RunningService service;
    QVERIFY(service.started());
    const Signed user = signUp(service, "ripetuto");
    QVERIFY(!user.client.empty());

    // The first send: the request goes out whole and the connection closes before any answer,
    // as when the network drops it; the service saves all the same.
    const Form form = user.save("4b1d0f3e-0c55-4c6b-9a43-5b7e0f2f1a01");
    const QByteArray body = encoded(form);
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST /GestioneDocumenti.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QVERIFY(socket.waitForBytesWritten(5000));
        socket.abort();
    }
    QTRY_COMPARE_WITH_TIMEOUT(post(service, user.nextNumber())->text("fattura", "numero"), QStringLiteral("2"), 10000);

    // The resend, as the network stack makes it: the same body.
    const auto again = post(service, form);
    QCOMPARE(again->code(), QStringLiteral("FA11.1"));
    QCOMPARE(again->text("fattura", "numero"), QStringLiteral("1"));
    const QString id = again->text("fattura", "id");
    QVERIFY(!id.isEmpty());
    const auto third = post(service, form);
    QCOMPARE(third->text("fattura", "id"), id);
    QCOMPARE(post(service, user.nextNumber())->text("fattura", "numero"), QStringLiteral("2")); // stored once

    // Another send is another request: a new document.
    const auto other = post(service, user.save("4b1d0f3e-0c55-4c6b-9a43-5b7e0f2f1a02"));
    QCOMPARE(other->text("fattura", "numero"), QStringLiteral("2"));
    QVERIFY(other->text("fattura", "id") != id);
}

void TestConcurrency::aKeptSaveRendersAfterItsCommit()
{
    // Under its request id a save's answer is kept in the transaction that stores the document;
    // the PDF of a large invoice is rendered after that commit, so another user's saves go on
    // meanwhile, and the answer still names the PDF.
    RunningService service { { QStringLiteral("--threads"), QStringLiteral("8") } };
    QVERIFY(service.started());
    const Signed alice = signUp(service, "grande");
    const Signed bob = signUp(service, "piccolo");
    QVERIFY(!alice.client.empty() && !bob.client.empty());
    Form big = alice.save("grande-0000-0001");
    std::string rows;
    for (int i = 0; i < 1000; ++i)
        rows += row;
    big.find("item")->second = rows;

    std::atomic<bool> aliceDone { false };
    std::unique_ptr<ParsedAnswer> aliceAnswer;
    std::thread sender([&] {
        aliceAnswer = post(service, big);
        aliceDone = true;
    });
    int bobSaves = 0;
    int bobSavesWhileAliceRendered = 0;
    QStringList bobCodes;
    while (!aliceDone) {
        // Alice's invoice is committed (her next number moved on) while her request is still
        // under way: that is its rendering, after the commit.
        const bool aliceStored = post(service, alice.nextNumber())->text("fattura", "numero") == u"2";
        const auto b = post(service, bob.save("piccolo-" + std::to_string(bobSaves) + "-0000"));
        bobCodes.append(b->code());
        ++bobSaves;
        if (aliceStored && !aliceDone)
            ++bobSavesWhileAliceRendered;
    }
    sender.join();
    QVERIFY(aliceAnswer);
    QCOMPARE(aliceAnswer->code(), QStringLiteral("FA11.1"));
    QVERIFY(!aliceAnswer->text("fattura", "pdf", "id").isEmpty());
    QCOMPARE(bobCodes, QStringList(bobSaves, QStringLiteral("FA11.1")));
    QVERIFY2(bobSavesWhileAliceRendered > 0, qPrintable(QString::number(bobSaves)));

    // Sent again: the same document, stored once.
    const auto again = post(service, big);
    QCOMPARE(again->text("fattura", "id"), aliceAnswer->text("fattura", "id"));
    QCOMPARE(post(service, alice.nextNumber())->text("fattura", "numero"), QStringLiteral("2"));
}

void TestConcurrency::keptAnswersOfAnyUserGoAfterADay()
{
    const auto clock = std::make_shared<ManualClock>();
    RunningService service({}, clock);
    QVERIFY(service.started());
    const auto kept = [&] {
        QSqlQuery q = sql::exec(service.service().store().connection(),
            QStringLiteral("SELECT COUNT(*) FROM richieste_eseguite WHERE idRichiesta LIKE 'scade-%'"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    // A user saves under two ids and is never seen again.
    const Signed gone = signUp(service, "scomparso");
    QVERIFY(!gone.client.empty());
    QCOMPARE(post(service, gone.save("scade-0001-prima"))->code(), QStringLiteral("FA11.1"));
    QCOMPARE(post(service, gone.save("scade-0002-seconda"))->code(), QStringLiteral("FA11.1"));
    QCOMPARE(kept(), 2);
    // Another user's sign-in within the day leaves them; past the day, it sweeps them away.
    QVERIFY(!signUp(service, "presente").token.empty());
    QCOMPARE(kept(), 2);
    clock->advance(std::chrono::hours(25));
    QCOMPARE(service.signIn("presente", "password-presente")->code(), QStringLiteral("UT62"));
    QCOMPARE(kept(), 0);
}

void TestConcurrency::resendsAtOnceStoreOnce()
{
    RunningService service { { QStringLiteral("--threads"), QStringLiteral("8") } };
    QVERIFY(service.started());
    const Signed user = signUp(service, "insieme");
    QVERIFY(!user.client.empty());
    const Form form = user.save("c0ffee00-1234-4abc-8def-000000000001");
    std::mutex mutex;
    QSet<QString> ids;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&] {
            const auto answer = post(service, form);
            const std::lock_guard lock(mutex);
            if (answer->code() == u"FA11.1")
                ids.insert(answer->text("fattura", "id"));
            else
                failures.append(answer->code() + QLatin1Char(' ') + answer->message());
        });
    }
    for (std::thread& t : threads)
        t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(ids.size(), 1);
    QCOMPARE(post(service, user.nextNumber())->text("fattura", "numero"), QStringLiteral("2"));
}

void TestConcurrency::requestIdsChecked_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("too short") << QStringLiteral("abc") << messages::requestIdInvalid;
    QTest::newRow("not a plain token") << QStringLiteral("abcdefgh'; --") << messages::requestIdInvalid;
    QTest::newRow("too long") << QString(65, u'a') << messages::requestIdInvalid;
    QTest::newRow("used for another request") << QStringLiteral("same-id-0001") << messages::requestIdReused;
}

void TestConcurrency::requestIdsChecked()
{
    QFETCH(QString, second);
    QFETCH(QString, message);
    RunningService service;
    QVERIFY(service.started());
    const Signed user = signUp(service, "controllato");
    QCOMPARE(post(service, user.save("same-id-0001"))->code(), QStringLiteral("FA11.1"));
    Form other = user.save(second.toStdString());
    other.erase("data");
    other.emplace("data", "11/02/2025");
    const auto refused = post(service, other);
    QCOMPARE(refused->code(), QStringLiteral("-1"));
    QCOMPARE(refused->message(), message);
    QCOMPARE(post(service, user.nextNumber())->text("fattura", "numero"), QStringLiteral("2"));
    // Another user's request under the same id is that user's own.
    const Signed stranger = signUp(service, "estraneo");
    const auto theirs = post(service, stranger.save("same-id-0001"));
    QCOMPARE(theirs->code(), QStringLiteral("FA11.1"));
    QCOMPARE(theirs->text("fattura", "numero"), QStringLiteral("1"));
}

QTEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
