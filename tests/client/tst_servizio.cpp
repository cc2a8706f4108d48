#include "FixtureServer.h"
#include "Richiesta.h"
#include "Servizio.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// The service object against a real HTTP peer on loopback: what travels, and that every send is
// answered by exactly one result or one fault.
class TestServizio : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;

    static QString porta(FixtureServer& s, const char* path) { return s.baseUrl() + QLatin1String(path); }

private slots:
    void parametersPersistAndClearedOnesAreAbsent()
    {
        FixtureServer peer;
        peer.enqueue(FixtureServer::envelope(QStringLiteral("CO53")));
        peer.enqueue(FixtureServer::envelope(QStringLiteral("CO53")));
        Servizio service(&rete);
        service.setUrl(porta(peer, "GestioneRubrica.do"));
        QSignalSpy results(&service, &Servizio::result);

        Richiesta xml;
        xml.setAction(QStringLiteral("CO53"));
        xml.set(QStringLiteral("ragSociale"), QStringLiteral("Rossi & C. = sì"));
        xml.set(QStringLiteral("email"), QStringLiteral("a@b.it"));
        service.send(xml);
        QVERIFY(results.wait());

        xml.set(QStringLiteral("email"), QString()); // cleared: not sent at all
        xml.clear(QStringLiteral("assente"));
        service.send(xml);
        QTRY_COMPARE(results.size(), 2);

        const auto got = peer.received();
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].path, QStringLiteral("/GestioneRubrica.do"));
        QCOMPARE(got[0].form.queryItemValue(QStringLiteral("ragSociale"), QUrl::FullyDecoded),
            QStringLiteral("Rossi & C. = sì"));
        QVERIFY(got[0].form.hasQueryItem(QStringLiteral("email")));
        // The second send carries what stayed set, and no trace of the cleared parameter.
        QCOMPARE(got[1].form.queryItemValue(QStringLiteral("ragSociale"), QUrl::FullyDecoded),
            QStringLiteral("Rossi & C. = sì"));
        QCOMPARE(got[1].form.queryItemValue(QStringLiteral("action")), QStringLiteral("CO53"));
        QVERIFY(!got[1].form.hasQueryItem(QStringLiteral("email")));
        QVERIFY(!got[1].body.contains("email"));
    }

    void everySendHasExactlyOneOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("isResult");
        QTest::newRow("answer") << 200 << FixtureServer::envelope(QStringLiteral("160")) << 0 << true;
        QTest::newRow("error code is still a result")
            << 200 << FixtureServer::envelope(QStringLiteral("-1"), "no") << 0 << true;
        QTest::newRow("http error") << 500 << FixtureServer::envelope(QStringLiteral("160")) << 0 << false;
        QTest::newRow("not found") << 404 << QByteArray("not here") << 0 << false;
        QTest::newRow("not xml") << 200 << QByteArray("<html>proxy error</html>") << 0 << false;
        QTest::newRow("empty body") << 200 << QByteArray() << 0 << false;
        QTest::newRow("timeout") << 200 << FixtureServer::envelope(QStringLiteral("160")) << 1500 << false;
    }
    void everySendHasExactlyOneOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(bool, isResult);
        FixtureServer peer;
        peer.enqueue({ status, body, delayMs });
        Servizio service(&rete, 400);
        service.setUrl(porta(peer, "TipoLogica.do"));
        QSignalSpy results(&service, &Servizio::result);
        QSignalSpy faults(&service, &Servizio::fault);
        Richiesta xml;
        xml.setAction(QStringLiteral("160"));
        const quint64 seq = service.send(xml);
        QVERIFY(service.busy());
        QTRY_COMPARE_WITH_TIMEOUT(results.size() + faults.size(), 1, 5000);
        QTest::qWait(delayMs > 0 ? delayMs + 200 : 50); // nothing else may follow
        QCOMPARE(results.size() + faults.size(), 1);
        QCOMPARE(results.size(), isResult ? 1 : 0);
        if (isResult)
            QCOMPARE(results.first().first().value<Risposta>().sequenza(), seq);
        else
            QCOMPARE(faults.first().at(1).toULongLong(), seq);
        QVERIFY(!service.busy());
    }

    void noConnectionIsAFault()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Servizio service(&rete);
        service.setUrl(QStringLiteral("http://127.0.0.1:%1/TipoLogica.do").arg(port));
        QSignalSpy faults(&service, &Servizio::fault);
        QSignalSpy results(&service, &Servizio::result);
        service.send(Richiesta());
        QVERIFY(faults.wait(5000));
        QCOMPARE(results.size(), 0);
    }

    void crossingAnswersAreEachHandled()
    {
        FixtureServer peer;
        peer.enqueue({ 200, FixtureServer::envelope(QStringLiteral("UT62")), 300 });
        peer.enqueue({ 200, FixtureServer::envelope(QStringLiteral("UT64")), 0 });
        Servizio service(&rete);
        service.setUrl(porta(peer, "GestioneUtente.do"));
        QSignalSpy results(&service, &Servizio::result);
        Richiesta xml;
        const quint64 first = service.send(xml);
        QTest::qWait(50); // the first request reaches the peer first
        const quint64 second = service.send(xml);
        QTRY_COMPARE(results.size(), 2);
        QSet<quint64> seen;
        for (const auto& args : results)
            seen.insert(args.first().value<Risposta>().sequenza());
        QCOMPARE(seen, (QSet<quint64> { first, second }));
    }

    void abortedSendsNeverAnswer()
    {
        FixtureServer peer;
        peer.enqueue({ 200, FixtureServer::envelope(QStringLiteral("160")), 300 });
        QSignalSpy* results = nullptr;
        QSignalSpy* faults = nullptr;
        {
            Servizio service(&rete);
            service.setUrl(porta(peer, "TipoLogica.do"));
            results = new QSignalSpy(&service, &Servizio::result);
            faults = new QSignalSpy(&service, &Servizio::fault);
            service.send(Richiesta());
            service.abortAll();
            QVERIFY(!service.busy());
            QTest::qWait(500);
            QCOMPARE(results->size() + faults->size(), 0);
        }
        delete results;
        delete faults;
    }
};

QTEST_MAIN(TestServizio)
#include "tst_servizio.moc"
