// The service's connections on raw sockets: a request must arrive whole within its deadline,
// idle and dribbling connections hold no worker, connections are bounded per client address,
// request framing that two readers could read apart is refused, a body over the limit is
// refused before it is sent (also instead of "100 Continue"), bodies in flight are bounded
// together, a body refused before it was read whole closes its connection, Range is ignored, and
// pipelined requests are answered in order.

#include "RawConnection.h"
#include "ServiceFixture.h"

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

using namespace std::chrono_literals;

const std::string lists = "GET /TipoLogica.do?action=160 HTTP/1.1\r\nHost: x\r\n\r\n";

std::string post(const std::string& headers, const std::string& body, const std::string& path = "/TipoLogica.do")
{
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" + headers
        + "\r\n" + body;
}

std::string statusLine(const std::string& answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

} // namespace

class TestConnections : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void slowRequestsAreCut();
    void idleAndSlowConnectionsHoldNoWorker();
    void connectionsPerAddressAreBounded();
    void framingIsStrict_data();
    void framingIsStrict();
    void continueOnlyWithinTheLimit();
    void bodiesInFlightAreBounded();
    void largeBodyWithoutSessionIsNotDecoded();
    void refusedBodyClosesTheConnection_data();
    void refusedBodyClosesTheConnection();
    void rangeIsIgnored();
    void pipelinedRequestsInOrder();

private:
    [[nodiscard]] bool servesOthers() const;
    std::unique_ptr<RunningService> m_service;
};

void TestConnections::initTestCase()
{
    // Two workers only: were a waiting connection holding one, the checks below would hang.
    m_service = std::make_unique<RunningService>(
        QStringList { QStringLiteral("--threads"), QStringLiteral("2"), QStringLiteral("--request-timeout-seconds"),
            QStringLiteral("1"), QStringLiteral("--max-connections-per-address"), QStringLiteral("50") });
    QVERIFY(m_service->started());
}

void TestConnections::cleanupTestCase()
{
    m_service.reset();
}

bool TestConnections::servesOthers() const
{
    const auto answer = parse(m_service->client()->Get("/TipoLogica.do?action=160"));
    return answer->status == 200 && answer->code() == u"160";
}

void TestConnections::slowRequestsAreCut()
{
    // A head that stops half-way, and one dribbled a byte at a time: both end in 408 once the
    // deadline passes, however often bytes arrive.
    Raw stalled(m_service->port());
    QVERIFY(stalled.connected());
    QVERIFY(stalled.send("GET /TipoLogica.do?action=160 HTTP/1.1\r\nHo"));
    Raw dribbling(m_service->port());
    QVERIFY(dribbling.connected());
    bool cut = false;
    for (std::size_t i = 0; i < lists.size() - 2 && !cut; ++i) {
        cut = !dribbling.send(lists.substr(i, 1)) || !dribbling.read(200ms).empty();
    }
    QVERIFY(cut);
    QCOMPARE(statusLine(dribbling.read(3s, "</root>")), std::string("HTTP/1.1 408 Request Timeout"));
    QVERIFY(dribbling.read(2s).find("<return_cod>-1</return_cod>") != std::string::npos);
    QCOMPARE(statusLine(stalled.read(3s, "</root>")), std::string("HTTP/1.1 408 Request Timeout"));
    QVERIFY(stalled.read(2s).size() > 0 && stalled.closed());
}

void TestConnections::idleAndSlowConnectionsHoldNoWorker()
{
    // 40 idle keep-alive connections (each after an answered request) and 10 half-sent requests
    // against two workers: others are still served, each request on a kept connection too.
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<Raw>(m_service->port(), "127.0.0.2"));
        QVERIFY(idle.back()->send(lists));
        QVERIFY(idle.back()->read(5s, "</root>").find("<return_cod>160</return_cod>") != std::string::npos);
    }
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 10; ++i) {
        slow.push_back(std::make_unique<Raw>(m_service->port(), "127.0.0.3"));
        QVERIFY(slow.back()->send("POST /TipoLogica.do HTTP/1.1\r\nContent-Length: 100\r\n\r\naction="));
    }
    for (int i = 0; i < 5; ++i)
        QVERIFY(servesOthers());
    Raw again(m_service->port());
    QVERIFY(again.send(lists));
    QVERIFY(again.read(5s, "</root>").find("<return_cod>160</return_cod>") != std::string::npos);
    QVERIFY(idle.front()->send(lists));
    idle.front()->read(5s, "</root>", 2);
    QCOMPARE(idle.front()->count("<return_cod>160</return_cod>"), 2);
}

void TestConnections::connectionsPerAddressAreBounded()
{
    std::vector<std::unique_ptr<Raw>> held;
    for (int i = 0; i < 50; ++i) {
        held.push_back(std::make_unique<Raw>(m_service->port(), "127.0.0.4"));
        QVERIFY(held.back()->connected());
    }
    // The first 50 are served; the next one from that address is refused at once, others not.
    QVERIFY(held.back()->send(lists));
    QVERIFY(held.back()->read(5s, "</root>").find("<return_cod>160</return_cod>") != std::string::npos);
    Raw over(m_service->port(), "127.0.0.4");
    QCOMPARE(statusLine(over.read(5s, "</root>")), std::string("HTTP/1.1 503 Service Unavailable"));
    QVERIFY(over.read(2s).find("Retry-After: 1") != std::string::npos);
    QVERIFY(servesOthers());
    // Once one of them closes, the address may open another.
    held.front().reset();
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        Raw next(m_service->port(), "127.0.0.4");
        served = next.send(lists) && next.read(5s, "</root>").find("<return_cod>160</return_cod>") != std::string::npos;
        if (!served)
            QTest::qWait(20);
    }
    QVERIFY(served);
}

void TestConnections::framingIsStrict_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    const auto row = [](const char* name, const std::string& request, const char* status) {
        QTest::newRow(name) << QByteArray::fromStdString(request) << QByteArray(status);
    };
    row("two lengths", post("Content-Length: 10\r\nContent-Length: 10\r\n", "action=160"), "400");
    row("two lengths apart", post("Content-Length: 10\r\nContent-Length: 3\r\n", "action=160"), "400");
    row("chunked beside a length",
        post("Content-Length: 10\r\nTransfer-Encoding: chunked\r\n", "a\r\naction=160\r\n0\r\n\r\n"), "400");
    row("two codings", post("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n"), "400");
    row("unknown coding", post("Transfer-Encoding: gzip, chunked\r\n", "0\r\n\r\n"), "501");
    row("length not a number", post("Content-Length: 1e1\r\n", "action=160"), "400");
    row("bare line feed", post("Content-Length: 10\nX-Other: y\r\n", "action=160"), "400");
    row("space before the colon", post("Content-Length : 10\r\n", "action=160"), "400");
    row("folded header", post("X-Other: a\r\n b\r\nContent-Length: 10\r\n", "action=160"), "400");
    row("bad chunk size", post("Transfer-Encoding: chunked\r\n", "zz\r\naction=160\r\n0\r\n\r\n"), "400");
    row("chunk without its line end", post("Transfer-Encoding: chunked\r\n", "3\r\nactXX0\r\n\r\n"), "400");
    row("chunk trailer", post("Transfer-Encoding: chunked\r\n", "a\r\naction=160\r\n0\r\nT: v\r\n\r\n"), "400");
    row("length over the limit", post("Content-Length: 16777217\r\n", ""), "413");
    row("head too large", "GET /TipoLogica.do?action=160 HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n",
        "431");
    // What is well framed is served: a length, and chunks (one with an extension).
    row("length", post("Content-Length: 10\r\n", "action=160"), "200");
    row("chunked", post("Transfer-Encoding: chunked\r\n", "4;x=y\r\nacti\r\n6\r\non=160\r\n0\r\n\r\n"), "200");
}

void TestConnections::framingIsStrict()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    Raw c(m_service->port());
    QVERIFY(c.send(request.toStdString()));
    const std::string answer = c.read(5s, "</root>");
    QCOMPARE(QByteArray::fromStdString(statusLine(answer)).split(' ').value(1), status);
    if (status == "200")
        QVERIFY(answer.find("<return_cod>160</return_cod>") != std::string::npos);
    else
        QVERIFY(answer.find("Connection: close") != std::string::npos);
    QVERIFY(servesOthers());
}

void TestConnections::continueOnlyWithinTheLimit()
{
    Raw over(m_service->port());
    QVERIFY(over.send(post("Expect: 100-continue\r\nContent-Length: 16777217\r\n", "")));
    const std::string refused = over.read(5s, "</root>");
    QCOMPARE(statusLine(refused), std::string("HTTP/1.1 413 Payload Too Large"));
    QVERIFY(refused.find("100 Continue") == std::string::npos);

    Raw within(m_service->port());
    QVERIFY(within.send(post("Expect: 100-continue\r\nContent-Length: 10\r\n", "")));
    QCOMPARE(within.read(5s, "\r\n\r\n"), std::string("HTTP/1.1 100 Continue\r\n\r\n"));
    QVERIFY(within.send("action=160"));
    const std::string answer = within.read(5s, "</root>");
    QVERIFY(answer.find("HTTP/1.1 200 OK", 25) != std::string::npos);
    QVERIFY(answer.find("<return_cod>160</return_cod>") != std::string::npos);
    // Only the one interim answer: the worker was not asked to send another.
    QCOMPARE(answer.find("100 Continue", 25), std::string::npos);
}

void TestConnections::bodiesInFlightAreBounded()
{
    // Six declared 16 MiB bodies fill what may be in flight (96 MiB); the seventh is refused
    // at once, while small requests are still served.
    std::vector<std::unique_ptr<Raw>> large;
    for (int i = 0; i < 6; ++i) {
        large.push_back(std::make_unique<Raw>(m_service->port(), "127.0.0.5"));
        QVERIFY(large.back()->send(post("Content-Length: 16777216\r\n", "action=160&x=")));
    }
    QTest::qWait(100);
    Raw seventh(m_service->port(), "127.0.0.5");
    QVERIFY(seventh.send(post("Content-Length: 16777216\r\n", "action=160&x=")));
    QCOMPARE(statusLine(seventh.read(5s, "</root>")), std::string("HTTP/1.1 503 Service Unavailable"));
    QVERIFY(servesOthers());
    // Once those connections end, a large body is taken again.
    large.clear();
    bool taken = false;
    for (int attempt = 0; attempt < 50 && !taken; ++attempt) {
        Raw next(m_service->port(), "127.0.0.5");
        QVERIFY(next.send(post("Content-Length: 16777216\r\n", "action=160&x=")));
        taken = next.read(100ms).empty();
    }
    QVERIFY(taken);
}

void TestConnections::largeBodyWithoutSessionIsNotDecoded()
{
    // A large body whose action needs a session is refused for the session before its encoding
    // is even looked at: invalid UTF-8 after the fields gives the session's refusal, not 400.
    const std::string bad = "&nota=" + std::string(100000, 'a') + "%FF";
    const std::string form = "action=CO53&token=" + std::string(43, 'A') + "&idUtenteInLavorazione=1" + bad;
    Raw urlencoded(m_service->port());
    QVERIFY(
        urlencoded.send(post("Content-Length: " + std::to_string(form.size()) + "\r\n", form, "/GestioneRubrica.do")));
    const std::string refused = urlencoded.read(5s, "</root>");
    QCOMPARE(statusLine(refused), std::string("HTTP/1.1 200 OK"));
    QVERIFY(refused.find("Sessione non valida o scaduta") != std::string::npos);
    // A small body is decoded first, as any: its bad encoding is what is refused.
    const std::string small = "action=CO53&nota=%FF";
    Raw decoded(m_service->port());
    QVERIFY(
        decoded.send(post("Content-Length: " + std::to_string(small.size()) + "\r\n", small, "/GestioneRubrica.do")));
    QCOMPARE(statusLine(decoded.read(5s, "</root>")), std::string("HTTP/1.1 400 Bad Request"));

    // With a session, wherever its fields stand, a large body is served as any.
    QCOMPARE(m_service->utente(RunningService::registration("corpo.grande"))->code(), QStringLiteral("1"));
    const auto session = m_service->signIn("corpo.grande", "password-corpo.grande");
    const std::string valid = "action=CO53&idTipo=1&item=" + std::string(100000, 'a')
        + "&token=" + session->text("token").toStdString()
        + "&idUtenteInLavorazione=" + session->text("profilo", "idUtente").toStdString();
    Raw served(m_service->port());
    QVERIFY(
        served.send(post("Content-Length: " + std::to_string(valid.size()) + "\r\n", valid, "/GestioneRubrica.do")));
    const std::string servedAnswer = served.read(5s, "</root>");
    QVERIFY2(servedAnswer.find("<return_cod>CO53</return_cod>") != std::string::npos, servedAnswer.c_str());

    // Multipart: the text parts before the first file part are what is checked.
    const std::string boundary = "confine";
    const std::string multipart = "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"action\"\r\n\r\n29\r\n--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.xml\"\r\n\r\n" + std::string(100000, 'x')
        + "\xff\r\n--" + boundary + "--\r\n";
    Raw upload(m_service->port());
    QVERIFY(upload.send("POST /GestioneDocumenti.do HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary="
        + boundary + "\r\nContent-Length: " + std::to_string(multipart.size()) + "\r\n\r\n" + multipart));
    const std::string uploadAnswer = upload.read(5s, "</root>");
    QVERIFY(uploadAnswer.find("Sessione non valida o scaduta") != std::string::npos);
    QVERIFY(servesOthers());
}

void TestConnections::refusedBodyClosesTheConnection_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    const auto multipart = [](const std::string& path, const std::string& framing, const std::string& body) {
        return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n" + framing
            + "\r\n" + body;
    };
    const auto length
        = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; };
    std::string parts;
    for (int i = 0; i < 1001; ++i)
        parts += "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n\r\n";
    parts += "--b--\r\n";
    QTest::newRow("too many parts") << QByteArray::fromStdString(multipart("/TipoLogica.do", length(parts), parts))
                                    << QByteArray("HTTP/1.1 413");
    const std::string unended = "--b\r\nContent-Disposition: form-data; name=\"action\"\r\n\r\n160\r\n";
    QTest::newRow("no closing boundary") << QByteArray::fromStdString(multipart("/TipoLogica.do", length(unended),
        unended)) << QByteArray("HTTP/1.1 400");
    // Chunked: the session is checked as the file part begins, and the rest is never read.
    const std::string upload = "--b\r\nContent-Disposition: form-data; name=\"action\"\r\n\r\n81\r\n"
                               "--b\r\nContent-Disposition: form-data; name=\"Filedata\"; filename=\"a.jpg\"\r\n\r\n"
        + std::string(1000, 'x') + "\r\n--b--\r\n";
    std::stringstream chunk;
    chunk << std::hex << upload.size();
    QTest::newRow("file before a session") << QByteArray::fromStdString(multipart(
        "/GestioneAllegati.do", "Transfer-Encoding: chunked\r\n", chunk.str() + "\r\n" + upload + "\r\n0\r\n\r\n"))
                                           << QByteArray("Sessione non valida o scaduta");
}

void TestConnections::refusedBodyClosesTheConnection()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    Raw c(m_service->port());
    QVERIFY(c.send(request.toStdString()));
    const std::string refused = c.read(5s, "</root>");
    QVERIFY2(refused.find(answer.toStdString()) != std::string::npos, refused.c_str());
    QVERIFY(refused.find("Connection: close") != std::string::npos);
    // The service closes its side at once, well within the idle time a kept connection gets.
    std::ignore = c.read(2s);
    QVERIFY(c.closed());
    QVERIFY(servesOthers());
}

void TestConnections::rangeIsIgnored()
{
    Raw plain(m_service->port());
    QVERIFY(plain.send("GET /TipoLogica.do?action=160 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string whole = plain.read(5s);
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 500; ++i)
        ranges += ",0-";
    Raw ranged(m_service->port());
    QVERIFY(ranged.send("GET /TipoLogica.do?action=160 HTTP/1.1\r\nHost: x\r\nRange: " + ranges
        + "\r\nIf-Range: x\r\nConnection: close\r\n\r\n"));
    const std::string answer = ranged.read(5s);
    QCOMPARE(statusLine(answer), std::string("HTTP/1.1 200 OK"));
    QVERIFY(answer.find("Content-Range") == std::string::npos);
    QCOMPARE(answer.substr(answer.find("\r\n\r\n")), whole.substr(whole.find("\r\n\r\n")));
}

void TestConnections::pipelinedRequestsInOrder()
{
    Raw c(m_service->port());
    QVERIFY(c.send(post("Content-Length: 10\r\n", "action=999") + lists));
    const std::string answers = c.read(5s, "<return_cod>160</return_cod>");
    const std::size_t first = answers.find("<return_cod>-1</return_cod>");
    QVERIFY(first != std::string::npos);
    QVERIFY(answers.find("<return_cod>160</return_cod>") > first);
}

QTEST_GUILESS_MAIN(TestConnections)
#include "tst_connections.moc"
