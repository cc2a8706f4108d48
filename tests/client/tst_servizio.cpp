/*
 * Drives a Servizio from both ends: answers are queued on a peer or a recording network before the
 * sends that take them, then the event loop runs until the expected outcomes are in. Each send
 * given callbacks gathers them in an Esiti, while signal spies watch the raw result and fault
 * signals, so the two ways of reporting can be compared. Queued answers are taken in the order of
 * the requests, which ties the order of queueing to the order of sending. Many tests wait a little
 * longer after the expected outcome, or count what came in total, because a second or late
 * callback would be as wrong as a missing one.
 */
#include "Config.h"
#include "FixtureServer.h"
#include "Guasto.h"
#include "ReteRegistrata.h"
#include "Richiesta.h"
#include "Servizio.h"

#include <QMap>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(Guasto::Tipo)

namespace {
// What reached one send's callbacks.
struct Esiti {
    // Results and faults are kept apart, so a test can tell which kind came, and totale() shows
    // that nothing came besides it.
    QList<Risposta> risultati;
    QList<Guasto> guasti;
    [[nodiscard]] qsizetype totale() const { return risultati.size() + guasti.size(); }
};

// A service object whose waits are counted, as the application counts them.
struct Contatore {
    // Raised when a send takes a wait and lowered when that wait is let go, so 0 means that no
    // wait is left over. The handles point back to this object, which therefore has to outlive
    // them and must not be copied while they exist.
    int attese = 0;
    Servizio::Attesa operator()()
    {
        // The handle carries a null pointer because there is nothing to own: what counts is its
        // deleter, which lowers the count when the handle is given up.
        ++attese;
        return Servizio::Attesa(static_cast<void*>(nullptr), [this](void*) { --attese; });
    }
};
} // namespace

// The service object: what travels on a real HTTP road, and, on the recording network, how each
// answer reaches the callbacks sent beside its request.
class TestServizio : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;

    // Plain concatenation, so the path is given without a leading slash: "GestioneRubrica.do"
    // reaches the peer as "/GestioneRubrica.do".
    static QString porta(FixtureServer& s, const char* path) { return s.baseUrl() + QLatin1String(path); }

    // Sends with callbacks that write into esiti by reference, so esiti must stay alive until the
    // send is answered or can no longer call back. With a null contesto the callbacks are tied to
    // no object and still arrive.
    static void invia(Servizio& servizio, const QString& indirizzo, QObject* contesto, Esiti& esiti,
        const Servizio::Opzioni& opzioni = {}, const Richiesta& richiesta = {})
    {
        servizio.invia(
            richiesta, indirizzo, contesto, [&esiti](const Risposta& r) { esiti.risultati.append(r); },
            [&esiti](const Guasto& g) { esiti.guasti.append(g); }, opzioni);
    }

private slots:
    // An upload on the real road: the parameters as text fields, the file's bytes whole (binary,
    // line breaks and a text that looks like a part's boundary included), its name unable to
    // break out of its header, one callback and the waiter's end, as for any send.
    void uploadCarriesFieldsAndFile()
    {
        FixtureServer peer;
        peer.enqueue(FixtureServer::envelope(QStringLiteral("29"), {}, QStringLiteral("<idFattura>5</idFattura>")));
        Servizio servizio(&rete);
        Contatore contatore;
        // Passed by reference: a copy of the counter would do the counting and leave attese here
        // at 0.
        servizio.setAttesa(std::ref(contatore));
        Richiesta xml;
        xml.setAction(QStringLiteral("29"));
        xml.set(QStringLiteral("token"), QStringLiteral("tok & più"));
        xml.set(QStringLiteral("idUtenteInLavorazione"), QStringLiteral("u7"));
        // The space after \xff ends the hexadecimal escape; without it the f of "fine" would be
        // read as a further digit.
        static const char grezzo[] = "<?xml version=\"1.0\"?>\r\n--boundary\r\n\0\x01\xff fine";
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end. The 1 taken off is the terminator the compiler adds.
        const QByteArray bytes(grezzo, sizeof(grezzo) - 1);
        const FileInvio file { QStringLiteral("file"), QStringLiteral("IT01234567890_00001\"\r\nX: y.xml"), bytes,
            QByteArrayLiteral("application/xml") };
        Esiti esiti;
        servizio.invia(
            xml, file, porta(peer, "GestioneDocumenti.do"), this,
            [&esiti](const Risposta& r) { esiti.risultati.append(r); },
            [&esiti](const Guasto& g) { esiti.guasti.append(g); });
        // Read before the event loop has run again, so the wait must be taken inside invia()
        // itself and not when the request gets going.
        QCOMPARE(contatore.attese, 1);
        QTRY_COMPARE(esiti.totale(), 1);
        QCOMPARE(esiti.risultati.size(), 1);
        QCOMPARE(esiti.risultati[0].testo("idFattura"), QStringLiteral("5"));
        QCOMPARE(contatore.attese, 0);

        const auto got = peer.received();
        QCOMPARE(got.size(), 1);
        QMap<QString, FixtureServer::Part> parti;
        for (const FixtureServer::Part& p : got[0].parts)
            parti.insert(p.name, p);
        // The map sorts its keys, so the order of the parts in the body does not matter.
        // idRichiesta is the one name not set above: the service adds it. Comparing the names
        // first also matters for the lines below, where operator[] would quietly create an empty
        // part for a missing name.
        QCOMPARE(parti.keys(), QStringList({ "action", "file", "idRichiesta", "idUtenteInLavorazione", "token" }));
        QVERIFY(!QUuid::fromString(QString::fromLatin1(parti["idRichiesta"].content)).isNull());
        QCOMPARE(parti["action"].content, QByteArray("29"));
        QCOMPARE(QString::fromUtf8(parti["token"].content), QStringLiteral("tok & più"));
        // A text field has no file name; with one, a receiver would take the parameter for a file.
        QVERIFY(parti["token"].filename.isEmpty());
        QCOMPARE(parti["file"].content, bytes);
        QCOMPARE(parti["file"].contentType, QByteArray("application/xml"));
        // The quote, the carriage return and the line feed are gone and the rest is kept:
        // _00001"\r\nX: y.xml arrives as _00001X: y.xml. Left in, the quote would end the file
        // name and the line break would start a header named X.
        QCOMPARE(parti["file"].filename, QStringLiteral("IT01234567890_00001X: y.xml"));
    }

    void parametersPersistAndClearedOnesAreAbsent()
    {
        FixtureServer peer;
        peer.enqueue(FixtureServer::envelope(QStringLiteral("CO53")));
        peer.enqueue(FixtureServer::envelope(QStringLiteral("CO53")));
        Servizio service(&rete);
        // send() takes no address and goes to the one set here, unlike invia(), which is given its
        // own.
        service.setUrl(porta(peer, "GestioneRubrica.do"));
        QSignalSpy results(&service, &Servizio::result);

        Richiesta xml;
        xml.setAction(QStringLiteral("CO53"));
        xml.set(QStringLiteral("ragSociale"), QStringLiteral("Rossi & C. = sì"));
        xml.set(QStringLiteral("email"), QStringLiteral("a@b.it"));
        service.send(xml);
        // The first send is over before the request is changed and sent again, so got[0] and
        // got[1] below are surely the first and the second.
        QVERIFY(results.wait());

        xml.set(QStringLiteral("email"), QString()); // cleared: not sent at all
        // Clearing a name that was never set must do no harm to the send that follows.
        xml.clear(QStringLiteral("assente"));
        service.send(xml);
        QTRY_COMPARE(results.size(), 2);

        const auto got = peer.received();
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].path, QStringLiteral("/GestioneRubrica.do"));
        // The value holds & and =, which separate the fields and values of a form. If they
        // travelled unescaped, the value would end at "Rossi " and the rest would be taken for
        // another field.
        QCOMPARE(got[0].form.queryItemValue(QStringLiteral("ragSociale"), QUrl::FullyDecoded),
            QStringLiteral("Rossi & C. = sì"));
        QVERIFY(got[0].form.hasQueryItem(QStringLiteral("email")));
        // The second send carries what stayed set, and no trace of the cleared parameter.
        QCOMPARE(got[1].form.queryItemValue(QStringLiteral("ragSociale"), QUrl::FullyDecoded),
            QStringLiteral("Rossi & C. = sì"));
        QCOMPARE(got[1].form.queryItemValue(QStringLiteral("action")), QStringLiteral("CO53"));
        QVERIFY(!got[1].form.hasQueryItem(QStringLiteral("email")));
        // Searches the raw body as well, so that the name cannot slip through in a form the query
        // parser does not show.
        QVERIFY(!got[1].body.contains("email"));
        // Each send its own request id, which the request object itself never keeps.
        const QString primo = got[0].form.queryItemValue(QStringLiteral("idRichiesta"));
        const QString secondo = got[1].form.queryItemValue(QStringLiteral("idRichiesta"));
        QVERIFY(!QUuid::fromString(primo).isNull());
        QVERIFY(!QUuid::fromString(secondo).isNull());
        QVERIFY(primo != secondo);
        QVERIFY(!xml.contains(QStringLiteral("idRichiesta")));
    }

    // On the real road: exactly one callback, of the right kind, and exactly one raw signal.
    void everySendHasExactlyOneOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<std::optional<Guasto::Tipo>>("guasto"); // none: a result
        // Not simply the opposite of guasto: a refusal is a readable answer, so it raises the raw
        // result signal and still reaches the fault callback.
        QTest::addColumn<bool>("segnaleRisultato");
        using T = Guasto::Tipo;
        QTest::newRow("answer") << 200 << FixtureServer::envelope(QStringLiteral("160")) << 0 << std::optional<T>()
                                << true;
        QTest::newRow("error code is a refusal")
            << 200 << FixtureServer::envelope(QStringLiteral("-1"), "no") << 0 << std::optional(T::Rifiuto) << true;
        QTest::newRow("-2 too") << 200 << FixtureServer::envelope(QStringLiteral("-2")) << 0
                                << std::optional(T::Rifiuto) << true;
        // The body is a good envelope, yet the HTTP status decides first: a 500 is an error
        // whatever it carries.
        QTest::newRow("http error") << 500 << FixtureServer::envelope(QStringLiteral("160")) << 0
                                    << std::optional(T::Errore) << false;
        QTest::newRow("not found") << 404 << QByteArray("not here") << 0 << std::optional(T::Errore) << false;
        // This is well-formed markup but not the service's envelope, as when something on the way
        // answers in its place.
        QTest::newRow("not xml") << 200 << QByteArray("<html>proxy error</html>") << 0 << std::optional(T::Errore)
                                 << false;
        QTest::newRow("empty body") << 200 << QByteArray() << 0 << std::optional(T::Errore) << false;
        // The peer holds this answer for 1500 ms, well beyond the 400 given to the service in the
        // test, so the send must give up before the answer comes.
        QTest::newRow("timeout") << 200 << FixtureServer::envelope(QStringLiteral("160")) << 1500
                                 << std::optional(T::Irraggiungibile) << false;
    }
    void everySendHasExactlyOneOutcome()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(std::optional<Guasto::Tipo>, guasto);
        QFETCH(bool, segnaleRisultato);
        FixtureServer peer;
        peer.enqueue({ status, body, delayMs });
        Servizio service(&rete, 400);
        QSignalSpy results(&service, &Servizio::result);
        QSignalSpy faults(&service, &Servizio::fault);
        Esiti esiti;
        Richiesta xml;
        xml.setAction(QStringLiteral("160"));
        invia(service, porta(peer, "TipoLogica.do"), nullptr, esiti, {}, xml);
        // Busy from the moment of the send, before the event loop has had a turn.
        QVERIFY(service.busy());
        QTRY_COMPARE_WITH_TIMEOUT(esiti.totale(), 1, 5000);
        // For the timeout row this is 1500 + 200 = 1700 ms, counted from the fault, so the late
        // answer would have come by then and must be ignored. The other rows need only a short
        // pause.
        QTest::qWait(delayMs > 0 ? delayMs + 200 : 50); // nothing else may follow
        QCOMPARE(esiti.totale(), 1);
        // With the total already known to be 1, no fault here means that the one outcome was a
        // result.
        QCOMPARE(esiti.guasti.size(), guasto ? 1 : 0);
        if (guasto)
            QCOMPARE(esiti.guasti.first().tipo(), *guasto);
        QCOMPARE(results.size(), segnaleRisultato ? 1 : 0);
        // Together with the line above this asks for one raw signal in all: either result or
        // fault, not both.
        QCOMPARE(faults.size(), segnaleRisultato ? 0 : 1);
        QVERIFY(!service.busy());
    }

    void noConnectionIsUnreachable()
    {
        // Listening gets a free port from the system; closing gives it up again, so the connection
        // below finds no listener there and is refused without any fixed port number in the test.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        Servizio service(&rete);
        Esiti esiti;
        invia(service, QStringLiteral("http://127.0.0.1:%1/TipoLogica.do").arg(port), nullptr, esiti);
        QTRY_COMPARE_WITH_TIMEOUT(esiti.totale(), 1, 5000);
        QCOMPARE(esiti.guasti.size(), 1);
        QCOMPARE(esiti.guasti.first().tipo(), Guasto::Tipo::Irraggiungibile);
        // The argument of testo() is the text to fall back on. An unreachable service has a text
        // of its own, which is returned instead of MSG_000.
        QCOMPARE(esiti.guasti.first().testo(Config::MSG_000), Config::MSG_IRRAGGIUNGIBILE);
    }

    // What the user reads of each fault: the service's own message where it gave one.
    void faultText_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errore");
        QTest::addColumn<QString>("testo");
        const QString generico = QStringLiteral("generico");
        QTest::newRow("refusal with a message") << FixtureServer::envelope(QStringLiteral("-1"), "Numero già usato")
                                                << 200 << 0 << QStringLiteral("Numero già usato");
        // A message made only of blanks counts as none, so the user reads the general text and not
        // an empty box.
        QTest::newRow("refusal with blanks only")
            << FixtureServer::envelope(QStringLiteral("-1"), "  ") << 200 << 0 << generico;
        QTest::newRow("refusal without a message")
            << FixtureServer::envelope(QStringLiteral("-2")) << 200 << 0 << generico;
        QTest::newRow("http error") << QByteArray() << 503 << int(QNetworkReply::ServiceUnavailableError) << generico;
        QTest::newRow("connection refused")
            << QByteArray() << 0 << int(QNetworkReply::ConnectionRefusedError) << Config::MSG_IRRAGGIUNGIBILE;
        QTest::newRow("host not found") << QByteArray() << 0 << int(QNetworkReply::HostNotFoundError)
                                        << Config::MSG_IRRAGGIUNGIBILE;
        // Qt reports a transfer that ran out of time as a cancelled operation, which is why this
        // error stands for a timeout and reads as unreachable.
        QTest::newRow("timeout") << QByteArray() << 0 << int(QNetworkReply::OperationCanceledError)
                                 << Config::MSG_IRRAGGIUNGIBILE;
        // Status 0 alone does not mean unreachable: here too no HTTP answer came, but the host was
        // found, so the general text is used.
        QTest::newRow("tls failure") << QByteArray() << 0 << int(QNetworkReply::SslHandshakeFailedError) << generico;
    }
    void faultText()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        QFETCH(int, errore);
        QFETCH(QString, testo);
        ReteRegistrata registrata;
        // The table keeps the error as an int, so it is turned back into Qt's enumeration here.
        registrata.accoda({ corpo, status, QNetworkReply::NetworkError(errore) });
        Servizio service(&registrata);
        Esiti esiti;
        invia(service, QStringLiteral("http://servizio/GestioneDocumenti.do"), nullptr, esiti);
        QTRY_COMPARE(esiti.totale(), 1);
        QCOMPARE(esiti.guasti.size(), 1);
        // The same word as generico in the table: rows that expect it show that the fault had no
        // text of its own.
        QCOMPARE(esiti.guasti.first().testo(QStringLiteral("generico")), testo);
    }

    void crossingAnswersEachReachTheirOwnCallback()
    {
        ReteRegistrata registrata;
        // Held answers stay back until rilascia() is called, which lets the test choose the order
        // of arrival.
        registrata.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(QStringLiteral("UT62"))));
        registrata.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(QStringLiteral("UT64"))));
        Servizio service(&registrata);
        Esiti primo;
        Esiti secondo;
        invia(service, QStringLiteral("http://servizio/GestioneUtente.do"), nullptr, primo);
        invia(service, QStringLiteral("http://servizio/GestioneUtente.do"), nullptr, secondo);
        // Releases the answer to the second request first. The check that primo is still empty
        // shows that answers are matched to their requests and not to the order of the sends.
        registrata.rilascia(1);
        QTRY_COMPARE(secondo.totale(), 1);
        QCOMPARE(primo.totale(), 0);
        registrata.rilascia(0);
        QTRY_COMPARE(primo.totale(), 1);
        QCOMPARE(primo.risultati.first().returnCod(), QStringLiteral("UT62"));
        QCOMPARE(secondo.risultati.first().returnCod(), QStringLiteral("UT64"));
    }

    // Latest wins within a kind, whichever answer arrives first; other kinds and sends that do not
    // ask for it are untouched. The dropped answer still shows on the raw signal.
    void latestWinsDropsTheOlderAnswer_data()
    {
        QTest::addColumn<bool>("vecchiaPrima"); // the older answer arrives first
        QTest::newRow("older answer first") << true;
        QTest::newRow("newer answer first") << false;
    }
    void latestWinsDropsTheOlderAnswer()
    {
        QFETCH(bool, vecchiaPrima);
        ReteRegistrata registrata;
        for (const char* cod : { "FA15", "FA19", "FA15", "FA15" })
            registrata.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(QLatin1String(cod))));
        Servizio service(&registrata);
        Contatore contatore;
        service.setAttesa(std::ref(contatore));
        QSignalSpy results(&service, &Servizio::result);
        const QString indirizzo = QStringLiteral("http://servizio/GestioneDocumenti.do");
        // Both fields are needed for a send to replace another: tipo names the group in which it
        // competes and ultimaVince makes it drop the earlier ones of that group.
        const Servizio::Opzioni conteggi { .tipo = QStringLiteral("conteggi"), .ultimaVince = true };
        Esiti vecchia, altroTipo, nuova, seguito;
        invia(service, indirizzo, nullptr, vecchia, conteggi);
        invia(service, indirizzo, nullptr, altroTipo, { .tipo = QStringLiteral("numero"), .ultimaVince = true });
        invia(service, indirizzo, nullptr, nuova, conteggi);
        // Of the same kind, but it does not ask to win: the newer one above keeps its answer.
        invia(service, indirizzo, nullptr, seguito, { .tipo = QStringLiteral("conteggi") });
        QCOMPARE(registrata.inviate().size(), 4); // the dropped one was sent all the same
        QCOMPARE(contatore.attese, 3); // the dropped one waits no longer

        // Each index counts among the answers still held, so it shifts after every release. With
        // 2, 1, 0, 0 the third send is answered first, then the second, then the first and at last
        // the fourth; four zeros follow the order of sending.
        const QList<qsizetype> ordine
            = vecchiaPrima ? QList<qsizetype> { 0, 0, 0, 0 } : QList<qsizetype> { 2, 1, 0, 0 };
        for (qsizetype i : ordine)
            registrata.rilascia(i);
        // Four raw results although only three sends are heard: waiting for all of them makes sure
        // the dropped answer has arrived before its callbacks are checked.
        QTRY_COMPARE(results.size(), 4);
        QCOMPARE(vecchia.totale(), 0);
        QCOMPARE(altroTipo.risultati.size(), 1);
        QCOMPARE(nuova.risultati.size(), 1);
        QCOMPARE(seguito.risultati.size(), 1);
        QCOMPARE(contatore.attese, 0);
        QVERIFY(!service.busy());
    }

    // The wait a send holds ends on every path by itself.
    void theWaitEndsOnEveryPath_data()
    {
        QTest::addColumn<QString>("via");
        QTest::newRow("result") << QStringLiteral("result");
        QTest::newRow("refusal") << QStringLiteral("refusal");
        QTest::newRow("fault") << QStringLiteral("fault");
        QTest::newRow("abort") << QStringLiteral("abort");
        QTest::newRow("context destroyed") << QStringLiteral("context");
        QTest::newRow("service destroyed") << QStringLiteral("service");
        QTest::newRow("replaced by a newer send") << QStringLiteral("replaced");
    }
    void theWaitEndsOnEveryPath()
    {
        QFETCH(QString, via);
        ReteRegistrata registrata;
        const QByteArray corpo = via == QLatin1String("refusal") ? FixtureServer::envelope(QStringLiteral("-1"), "no")
                                                                 : FixtureServer::envelope(QStringLiteral("CO54"));
        // The fault is not held and comes by itself once the event loop runs; the other paths keep
        // the answer back, so the request is still under way when the test steps in.
        registrata.accoda(via == QLatin1String("fault") ? ReteRegistrata::guasto(QNetworkReply::HostNotFoundError)
                                                        : ReteRegistrata::trattenuto(corpo));
        // Taken only on the "replaced" path, by the second send; it is not held, so that send is
        // answered without a release.
        registrata.accoda(FixtureServer::envelope(QStringLiteral("CO54")));
        // On the heap, like the context below, so that a path can destroy it in the middle of the
        // request.
        auto service = std::make_unique<Servizio>(&registrata);
        Contatore contatore;
        service->setAttesa(std::ref(contatore));
        auto contesto = std::make_unique<QObject>();
        Esiti esiti;
        const Servizio::Opzioni opzioni { .tipo = QStringLiteral("carica"), .ultimaVince = true };
        invia(*service, QStringLiteral("http://servizio/GestioneRubrica.do"), contesto.get(), esiti, opzioni);
        QCOMPARE(contatore.attese, 1);
        QVERIFY(service->busy());

        // Whether the first send is expected to call back. It is cleared on the paths that cut the
        // send off, where the end of the test checks that silence lasts.
        bool risponde = true;
        if (via == QLatin1String("abort")) {
            service->abortAll();
            risponde = false;
        } else if (via == QLatin1String("context")) {
            contesto.reset();
            risponde = false;
        } else if (via == QLatin1String("service")) {
            service.reset();
            risponde = false;
        } else if (via == QLatin1String("replaced")) {
            Esiti nuova;
            invia(*service, QStringLiteral("http://servizio/GestioneRubrica.do"), contesto.get(), nuova, opzioni);
            // The callbacks write into nuova, which lives only in this block, so its answer has to
            // be in before the block ends.
            QTRY_COMPARE(nuova.totale(), 1);
            risponde = false;
        } else if (via != QLatin1String("fault")) {
            // Reached for "result" and "refusal" alone: the fault needs no release.
            registrata.rilascia();
        }
        if (risponde)
            QTRY_COMPARE(esiti.totale(), 1);
        QTRY_COMPARE(contatore.attese, 0);
        // On the "service" path the object is already gone and there is nothing to ask.
        if (service)
            QVERIFY(!service->busy());
        if (!risponde) {
            // An aborted request finishes no later; a replaced one is left to finish, unheard.
            if (registrata.trattenute() > 0)
                registrata.rilascia();
            QTest::qWait(20);
            QCOMPARE(esiti.totale(), 0);
            // Aborting, losing the context and destroying the service each stop the request
            // itself, hence 1. Being replaced only silences the callbacks, hence 0.
            QCOMPARE(registrata.interrotte(), via == QLatin1String("replaced") ? 0 : 1);
        }
    }

    // A context destroyed while its request is under way gets no callback: the request is aborted.
    void callbacksAreBoundToTheContext()
    {
        ReteRegistrata registrata;
        registrata.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(QStringLiteral("CO54"))));
        registrata.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(QStringLiteral("CO54"))));
        Servizio service(&registrata);
        QSignalSpy results(&service, &Servizio::result);
        auto morto = std::make_unique<QObject>();
        QObject vivo;
        Esiti delMorto, delVivo;
        invia(service, QStringLiteral("http://servizio/GestioneRubrica.do"), morto.get(), delMorto);
        invia(service, QStringLiteral("http://servizio/GestioneRubrica.do"), &vivo, delVivo);
        morto.reset();
        // Checked with no turn of the event loop in between: the abort happens while the context
        // is being destroyed.
        QCOMPARE(registrata.interrotte(), 1);
        // The request of the living context is still held, so the abort touched only the one that
        // lost its context.
        QCOMPARE(registrata.trattenute(), 1);
        registrata.rilascia();
        QTRY_COMPARE(delVivo.totale(), 1);
        QTest::qWait(20);
        QCOMPARE(delMorto.totale(), 0);
        // The aborted request stays off the raw signal too; the single result belongs to vivo.
        QCOMPARE(results.size(), 1);
    }

    void abortedSendsNeverAnswer()
    {
        FixtureServer peer;
        peer.enqueue({ 200, FixtureServer::envelope(QStringLiteral("160")), 300 });
        QSignalSpy* results = nullptr;
        QSignalSpy* faults = nullptr;
        Esiti esiti;
        {
            Servizio service(&rete);
            service.setUrl(porta(peer, "TipoLogica.do"));
            results = new QSignalSpy(&service, &Servizio::result);
            faults = new QSignalSpy(&service, &Servizio::fault);
            invia(service, service.url(), nullptr, esiti);
            service.abortAll();
            // The service is free again as soon as abortAll() returns.
            QVERIFY(!service.busy());
            // Longer than the 300 ms the peer holds its answer, so an answer that could still get
            // through would have shown up in the counts below.
            QTest::qWait(500);
            QCOMPARE(results->size() + faults->size(), 0);
            QCOMPARE(esiti.totale(), 0);
        }
        delete results;
        delete faults;
    }
};

// Supplies main() with the application object, whose event loop the network and the waits rely on.
// The .moc file included after it is needed because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestServizio)
#include "tst_servizio.moc"
