/*
 * Tests the browser sign-in of FacebookAccesso from end to end, against an HTTP server the test
 * runs on its own thread. accedi() hands an address to Browser, which fetches it; ProviderFinto
 * redirects to the app's loopback port, then trades the code for a token and the token for a
 * profile. Notifiche counts the signals, so a test waits for a count to change and then asserts
 * that the provider recorded no failed check. What the server's handlers share with the test is
 * atomic or guarded by a mutex.
 */
#include "FacebookAccesso.h"
#include "ProfiloSocial.h"
#include "Settings.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <atomic>
#include <httplib.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace {
// Both sides use this value: settings() gives it to the client, and the provider checks that it
// comes back in the dialog and token requests.
constexpr auto kAppId = "app-4711";
// Milliseconds. An upper limit only: the waits that use it return as soon as their condition
// holds.
constexpr int kAttesa = 15000;

// Every message logged since initTestCase(), kept for the whole run so that accessoCompleto() can
// search it for tokens.
QStringList messaggi;
QtMessageHandler gestorePrecedente = nullptr;
void registraMessaggio(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo)
{
    messaggi.append(testo);
    // Passing the message on keeps the normal test output; without it the log lines would only
    // pile up in the list.
    if (gestorePrecedente)
        gestorePrecedente(tipo, contesto, testo);
}

// The provider, as far as the sign-in sees it: its authorisation dialog (which agrees at once, like a
// user who says yes, or as the mode says), its token endpoint and its profile endpoint, each checking
// what a real provider checks. Every failed check is recorded for the test to assert none happened.
class ProviderFinto {
public:
    // Consenti completes the sign-in; Nega redirects back with an error; StatoDiverso sends a good
    // code with a wrong state; TokenRifiutato lets the dialog pass and refuses the exchange.
    enum class Modo { Consenti, Nega, StatoDiverso, TokenRifiutato };

    // Atomic because the test thread sets the mode and status and reads the counters while the
    // server's threads use them.
    std::atomic<Modo> modo { Modo::Consenti };
    std::atomic<int> statoProfilo { 200 };
    std::atomic<int> autorizzazioni { 0 };
    std::atomic<int> richiesteToken { 0 };
    std::atomic<int> richiesteProfilo { 0 };

    ProviderFinto()
    {
        m_server.Get("/dialog/oauth", [this](const httplib::Request& req, httplib::Response& res) {
            ++autorizzazioni;
            autorizza(req, res);
        });
        m_server.Post("/oauth/access_token", [this](const httplib::Request& req, httplib::Response& res) {
            ++richiesteToken;
            token(req, res);
        });
        m_server.Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
            ++richiesteProfilo;
            profilo(req, res);
        });
        // Seconds. An idle kept-alive connection occupies a server worker until this runs out, and
        // stopping the server waits for its workers, so a short time keeps the destructor quick.
        m_server.set_keep_alive_timeout(1);
        // Binding here, before the thread starts, means the port is known and settings() is usable
        // as soon as the constructor returns.
        m_porta = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] {
            m_server.listen_after_bind();
            // Reached when the loop returns, also if listening failed at once. The destructor
            // would otherwise wait forever for a server that never runs.
            m_listenEnded = true;
        });
    }
    ~ProviderFinto()
    {
        // httplib's stop() does nothing until the listening loop has started.
        while (!m_server.is_running() && !m_listenEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_server.stop();
        // The thread uses members of this object, so it must have ended before they are destroyed;
        // destroying a joinable std::thread would also terminate the program.
        m_thread.join();
    }

    // Returns a complete, working configuration by value, so a test can blank a single key, as
    // nonDisponibile() does, without touching the provider.
    [[nodiscard]] Settings settings() const
    {
        Settings s;
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(m_porta);
        s.set(QStringLiteral("facebookAppId"), QString::fromLatin1(kAppId));
        s.set(QStringLiteral("facebookAuthUrl"), base + QStringLiteral("dialog/oauth"));
        s.set(QStringLiteral("facebookTokenUrl"), base + QStringLiteral("oauth/access_token"));
        s.set(QStringLiteral("facebookProfileUrl"), base + QStringLiteral("me?fields=id,name,email"));
        return s;
    }
    [[nodiscard]] QStringList errori() const
    {
        std::lock_guard lock(m_mutex);
        return m_errori;
    }
    // The set sorts by text, not by time of issue: EAAtoken10x9 would come before EAAtoken2x9. Use
    // first() only when there is a single token.
    [[nodiscard]] QStringList tokenEmessi() const
    {
        std::lock_guard lock(m_mutex);
        QStringList tutti;
        for (const std::string& t : m_token)
            tutti.append(QString::fromStdString(t));
        return tutti;
    }

private:
    // What a code was issued for. The token request must repeat the same redirect address and
    // prove it knows the verifier behind the challenge.
    struct Codice {
        std::string redirect;
        std::string sfida;
    };

    // Takes m_mutex itself, and std::mutex is not recursive, so calling this with the lock held
    // would deadlock. That is why token() and profilo() close their locked blocks before they
    // check anything.
    bool verifica(bool condizione, const QString& cosa)
    {
        if (!condizione) {
            std::lock_guard lock(m_mutex);
            m_errori.append(cosa);
        }
        return condizione;
    }

    void autorizza(const httplib::Request& req, httplib::Response& res)
    {
        const std::string redirect = req.get_param_value("redirect_uri");
        const QUrl ritorno(QString::fromStdString(redirect));
        const std::string stato = req.get_param_value("state");
        // The single & is deliberate: unlike &&, it evaluates every check, so one bad request
        // records all its faults and not just the first. QUrl::port() gives -1 when the address
        // has no port, and 43 is the length of a 32-byte SHA-256 digest in Base64 without its
        // padding.
        const bool valida = verifica(req.get_param_value("client_id") == kAppId, QStringLiteral("client_id"))
            & verifica(req.get_param_value("response_type") == "code", QStringLiteral("response_type"))
            & verifica(req.get_param_value("scope") == "public_profile,email", QStringLiteral("scope"))
            & verifica(!stato.empty(), QStringLiteral("state"))
            & verifica(ritorno.scheme() == QLatin1String("http") && ritorno.host() == QLatin1String("127.0.0.1")
                    && ritorno.port() > 0,
                QStringLiteral("redirect_uri is not loopback: %1").arg(ritorno.toString()))
            & verifica(req.get_param_value("code_challenge_method") == "S256", QStringLiteral("PKCE method"))
            & verifica(req.get_param_value("code_challenge").size() == 43, QStringLiteral("PKCE challenge"));
        if (!valida) {
            res.status = 400;
            return;
        }
        QUrlQuery risposta;
        const QString statoIndietro = QString::fromStdString(stato);
        switch (modo.load()) {
        case Modo::Nega:
            risposta.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
            risposta.addQueryItem(QStringLiteral("error_reason"), QStringLiteral("user_denied"));
            risposta.addQueryItem(QStringLiteral("state"), statoIndietro);
            break;
        case Modo::StatoDiverso:
            // The code is a genuine one that the token endpoint would accept, so the state is the
            // only thing the client can refuse here.
            risposta.addQueryItem(QStringLiteral("code"), QString::fromStdString(nuovoCodice(req, redirect)));
            risposta.addQueryItem(QStringLiteral("state"), QStringLiteral("uno-stato-altrui"));
            break;
        case Modo::Consenti:
        case Modo::TokenRifiutato:
            risposta.addQueryItem(QStringLiteral("code"), QString::fromStdString(nuovoCodice(req, redirect)));
            risposta.addQueryItem(QStringLiteral("state"), statoIndietro);
            break;
        }
        QUrl destinazione = ritorno;
        destinazione.setQuery(risposta);
        // Full encoding keeps the values intact inside the Location header, where a raw blank or &
        // would change the address.
        res.set_redirect(destinazione.toString(QUrl::FullyEncoded).toStdString(), 302);
    }

    std::string nuovoCodice(const httplib::Request& req, const std::string& redirect)
    {
        std::lock_guard lock(m_mutex);
        // Codes and tokens share one counter. In a run of two sign-ins the codes are codice-1 and
        // codice-3, the tokens EAAtoken2x9 and EAAtoken4x9.
        const std::string codice = "codice-" + std::to_string(++m_numero);
        m_codici[codice] = Codice { redirect, req.get_param_value("code_challenge") };
        return codice;
    }

    // Exchanges a code for a token. An unknown or already used code leaves emesso empty, which the
    // "unknown code" check then catches.
    void token(const httplib::Request& req, httplib::Response& res)
    {
        Codice emesso;
        {
            std::lock_guard lock(m_mutex);
            const auto trovato = m_codici.find(req.get_param_value("code"));
            if (trovato != m_codici.end()) {
                emesso = trovato->second;
                // Erased under the same lock as the lookup, so two requests cannot both redeem it.
                // The code is spent even if a later check fails.
                m_codici.erase(trovato); // a code serves once
            }
        }
        const QByteArray verificatore = QByteArray::fromStdString(req.get_param_value("code_verifier"));
        // The S256 rule of PKCE: the challenge is the SHA-256 of the verifier in unpadded
        // Base64url, so this must equal the code_challenge stored when the code was issued.
        const QByteArray sfida = QCryptographicHash::hash(verificatore, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        const bool valida
            = verifica(req.get_param_value("grant_type") == "authorization_code", QStringLiteral("grant_type"))
            & verifica(!emesso.redirect.empty(), QStringLiteral("unknown code"))
            & verifica(req.get_param_value("client_id") == kAppId, QStringLiteral("token client_id"))
            & verifica(req.get_param_value("redirect_uri") == emesso.redirect, QStringLiteral("token redirect_uri"))
            & verifica(sfida.toStdString() == emesso.sfida, QStringLiteral("PKCE verifier"))
            & verifica(!req.has_param("client_secret"), QStringLiteral("a client secret travelled"));
        // The checks above run in TokenRifiutato mode too, so a test can tell a refusal it asked
        // for, which records nothing, from a faulty request, which does.
        if (!valida || modo == Modo::TokenRifiutato) {
            res.status = 400;
            res.set_content(R"({"error":{"message":"Invalid verification code","type":"OAuthException","code":100}})",
                "application/json");
            return;
        }
        std::string nuovo;
        {
            std::lock_guard lock(m_mutex);
            // The fixed ending keeps one token from being part of another: without it, a search of
            // the log for token 1 would also match token 12.
            nuovo = "EAAtoken" + std::to_string(++m_numero) + "x9";
            m_token.insert(nuovo);
        }
        res.set_content(
            R"({"access_token":")" + nuovo + R"(","token_type":"bearer","expires_in":5183944})", "application/json");
    }

    void profilo(const httplib::Request& req, httplib::Response& res)
    {
        const std::string intestazione = req.get_header_value("Authorization");
        bool noto = false;
        {
            std::lock_guard lock(m_mutex);
            // rfind with position 0 tests for a prefix. It must come first, because substr(7),
            // which skips the seven characters of "Bearer ", throws on a shorter header.
            noto = intestazione.rfind("Bearer ", 0) == 0 && m_token.count(intestazione.substr(7)) == 1;
        }
        if (!verifica(noto, QStringLiteral("profile without a valid token"))) {
            res.status = 401;
            return;
        }
        // Comes after the token check, so a failure ordered by the test is not recorded as an
        // error and still shows that the client sent a valid token.
        if (statoProfilo != 200) {
            res.status = statoProfilo;
            res.set_content(R"({"error":{"message":"Error validating access token","type":"OAuthException","code":)"
                    + std::string(statoProfilo == 401 ? "190" : "2") + "}}",
                "application/json");
            return;
        }
        res.set_content(R"({"id":"10217654321","name":"Anna Maria Bianchi","email":"anna.bianchi@example.com"})",
            "application/json");
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded = false;
    int m_porta = 0;
    // Guards m_numero, m_codici, m_token and m_errori; mutable so that the const getters can lock
    // it. m_porta needs no lock, as it is written before the thread starts and not changed
    // afterwards.
    mutable std::mutex m_mutex;
    int m_numero = 0;
    std::map<std::string, Codice> m_codici;
    std::set<std::string> m_token;
    QStringList m_errori;
};

// The user's browser: loads the address it is given and follows the provider's redirect to the app's
// loopback port, as a user who agrees does. With `segui` false it opens nothing: a tab left alone.
class Browser {
public:
    bool segui = true;
    QList<QUrl> aperti;

    FacebookAccesso::ApriBrowser apri()
    {
        // The function keeps a pointer to this Browser, which must outlive the sign-in object; the
        // tests ensure it by declaring the browser first.
        return [this](const QUrl& url) {
            // Recorded before anything is fetched, so a test can look at the address right after
            // accedi(), without running the event loop.
            aperti.append(url);
            if (segui)
                rete.get(QNetworkRequest(url));
        };
    }
    // Separate from the manager given to FacebookAccesso, as a real browser shares no connections
    // or cookies with the app.
    QNetworkAccessManager rete;
};

// The notifications of one sign-in object, counted.
struct Notifiche {
    explicit Notifiche(AccessoSocial* a)
        : profilo(a, &AccessoSocial::profiloRicevuto)
        , eseguito(a, &AccessoSocial::accessoEseguito)
        , uscita(a, &AccessoSocial::uscitaEseguita)
        , annullato(a, &AccessoSocial::accessoAnnullato)
        , fallito(a, &AccessoSocial::accessoFallito)
    {
    }
    // Needs at least one profiloRicevuto: last() on an empty spy is not allowed. Tests wait for
    // the count first.
    [[nodiscard]] ProfiloSocial ultimoProfilo() const { return profilo.last().first().value<ProfiloSocial>(); }
    QSignalSpy profilo;
    QSignalSpy eseguito;
    QSignalSpy uscita;
    QSignalSpy annullato;
    QSignalSpy fallito;
};
}

// Each test builds its own provider, browser and sign-in object, so only the message list carries
// over. The provider is declared first and so destroyed last, after the clients that talk to it.
class TestAccessoSociale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { gestorePrecedente = qInstallMessageHandler(registraMessaggio); }

    // The split is at the first blank, which stays with the surname, so joining the two parts
    // gives back the full name in every row. With no blank, or one at the start, the first name is
    // empty.
    void dividiNome_data()
    {
        QTest::addColumn<QString>("completo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cognome");
        QTest::newRow("three words") << "Mario De Rossi"
                                     << "Mario"
                                     << " De Rossi";
        QTest::newRow("two words") << "Anna Bianchi"
                                   << "Anna"
                                   << " Bianchi";
        QTest::newRow("one word: all of it is the surname") << "Cher" << QString() << "Cher";
        QTest::newRow("leading blank") << " Mario Rossi" << QString() << " Mario Rossi";
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("two blanks in a row") << "Anna  Bianchi"
                                             << "Anna"
                                             << "  Bianchi";
    }
    void dividiNome()
    {
        QFETCH(QString, completo);
        const auto [nome, cognome] = ProfiloSocial::dividiNome(completo);
        QTEST(nome, "nome");
        QTEST(cognome, "cognome");
    }

    // Each row blanks one setting and leaves the others valid, so that one alone must make the
    // sign-in unavailable.
    void nonDisponibile_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::newRow("no application id") << "facebookAppId";
        QTest::newRow("no authorisation address") << "facebookAuthUrl";
    }
    void nonDisponibile()
    {
        QFETCH(QString, chiave);
        ProviderFinto provider;
        Settings settings = provider.settings();
        settings.set(chiave, QString());
        QNetworkAccessManager rete;
        Browser browser;
        FacebookAccesso accesso(settings, &rete, browser.apri());
        Notifiche notifiche(&accesso);

        QVERIFY(!accesso.disponibile());
        accesso.accedi();
        accesso.esci();
        QVERIFY(browser.aperti.isEmpty()); // the browser would have opened at once
        // Runs the event loop, giving a late request or queued signal time to show up before the
        // counts are checked.
        QTest::qWait(100);
        QCOMPARE(provider.autorizzazioni.load(), 0);
        // Counts cannot be negative, so a sum of 0 proves that each one is 0.
        QCOMPARE(notifiche.profilo.count() + notifiche.eseguito.count() + notifiche.uscita.count()
                + notifiche.annullato.count() + notifiche.fallito.count(),
            0);
    }

    // Signing in through the browser, asking again while signed in, signing out, and signing in again.
    void accessoCompleto()
    {
        ProviderFinto provider;
        QNetworkAccessManager rete;
        Browser browser;
        FacebookAccesso accesso(provider.settings(), &rete, browser.apri());
        Notifiche notifiche(&accesso);
        QVERIFY(accesso.disponibile());
        QVERIFY(!accesso.collegato());

        accesso.esci(); // not signed in: nothing to sign out of
        QCOMPARE(notifiche.uscita.count(), 0);

        accesso.accedi();
        accesso.accedi(); // while the first one is under way
        QCOMPARE(browser.aperti.size(), 1);
        // The whole exchange happens inside this wait, which runs the event loop: dialog,
        // redirect, token, profile.
        QTRY_COMPARE_WITH_TIMEOUT(notifiche.profilo.count(), 1, kAttesa);
        QCOMPARE(provider.errori(), QStringList());
        QCOMPARE(provider.autorizzazioni.load(), 1);
        QCOMPARE(notifiche.eseguito.count(), 1);
        QVERIFY(accesso.collegato());

        const QStringList token = provider.tokenEmessi();
        QCOMPARE(token.size(), 1);
        ProfiloSocial profilo = notifiche.ultimoProfilo();
        QCOMPARE(profilo.id, QStringLiteral("10217654321"));
        QCOMPARE(profilo.nome, QStringLiteral("Anna"));
        // "Anna Maria Bianchi" is cut at the first blank, and the surname keeps that blank.
        QCOMPARE(profilo.cognome, QStringLiteral(" Maria Bianchi"));
        QCOMPARE(profilo.email, QStringLiteral("anna.bianchi@example.com"));
        QCOMPARE(profilo.accessToken, token.first());

        // Signed in: the profile is asked for again with the same token, without the browser.
        accesso.accedi();
        QTRY_COMPARE_WITH_TIMEOUT(notifiche.profilo.count(), 2, kAttesa);
        QCOMPARE(browser.aperti.size(), 1);
        QCOMPARE(notifiche.ultimoProfilo().accessToken, token.first());

        accesso.esci();
        QCOMPARE(notifiche.uscita.count(), 1);
        QVERIFY(!accesso.collegato());

        accesso.accedi();
        QCOMPARE(browser.aperti.size(), 2);
        QVERIFY(browser.aperti.at(0) != browser.aperti.at(1)); // a new state each time
        QTRY_COMPARE_WITH_TIMEOUT(notifiche.profilo.count(), 3, kAttesa);
        QCOMPARE(provider.errori(), QStringList());
        // Signing out dropped the first token, so the second sign-in had to obtain a new one; the
        // repeat press while signed in added none.
        QCOMPARE(provider.tokenEmessi().size(), 2);
        profilo = notifiche.ultimoProfilo();
        QVERIFY(profilo.accessToken != token.first());
        QVERIFY(provider.tokenEmessi().contains(profilo.accessToken));
        QCOMPARE(notifiche.annullato.count() + notifiche.fallito.count(), 0);

        for (const QString& t : provider.tokenEmessi()) {
            for (const QString& m : std::as_const(messaggi))
                QVERIFY2(!m.contains(t), "an access token reached a log line");
        }
        // Drops the idle connections before the provider stops its server, whose workers might
        // otherwise sit out the keep-alive time.
        rete.clearConnectionCache();
        browser.rete.clearConnectionCache();
    }

    // A sign-in the provider or the flow refuses ends with a notification and no profile, and does not
    // hold the button: the next press goes to the browser again.
    void accessoRifiutato_data()
    {
        QTest::addColumn<ProviderFinto::Modo>("modo");
        QTest::addColumn<bool>("annullato");
        QTest::newRow("the user says no") << ProviderFinto::Modo::Nega << true;
        QTest::newRow("another state comes back") << ProviderFinto::Modo::StatoDiverso << false;
        QTest::newRow("the token request is refused") << ProviderFinto::Modo::TokenRifiutato << false;
    }
    void accessoRifiutato()
    {
        QFETCH(ProviderFinto::Modo, modo);
        QFETCH(bool, annullato);
        ProviderFinto provider;
        provider.modo = modo;
        QNetworkAccessManager rete;
        Browser browser;
        FacebookAccesso accesso(provider.settings(), &rete, browser.apri());
        Notifiche notifiche(&accesso);

        accesso.accedi();
        QSignalSpy& atteso = annullato ? notifiche.annullato : notifiche.fallito;
        QTRY_COMPARE_WITH_TIMEOUT(atteso.count(), 1, kAttesa);
        QCOMPARE(provider.errori(), QStringList());
        // Exactly one of the two signals, so a refusal is not reported both as cancelled and as
        // failed.
        QCOMPARE(notifiche.annullato.count() + notifiche.fallito.count(), 1);
        QCOMPARE(notifiche.eseguito.count(), 0);
        QVERIFY(!accesso.collegato());
        if (modo == ProviderFinto::Modo::StatoDiverso)
            QCOMPARE(provider.richiesteToken.load(), 0); // the code of a foreign redirect is not exchanged

        accesso.accedi();
        QCOMPARE(browser.aperti.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(notifiche.annullato.count() + notifiche.fallito.count(), 2, kAttesa);
        QCOMPARE(notifiche.profilo.count(), 0);
        // No attempt in these modes yields a token, so the profile must not have been requested
        // even once.
        QCOMPARE(provider.richiesteProfilo.load(), 0);
        rete.clearConnectionCache();
        browser.rete.clearConnectionCache();
    }

    // The loopback redirect listens on 127.0.0.1 alone, and a sign-in nobody finishes in the browser ends
    // as cancelled and closes it.
    void browserAbbandonato()
    {
        ProviderFinto provider;
        QNetworkAccessManager rete;
        Browser browser;
        browser.segui = false;
        FacebookAccesso accesso(provider.settings(), &rete, browser.apri());
        Notifiche notifiche(&accesso);

        accesso.accedi();
        QCOMPARE(browser.aperti.size(), 1);
        // The port is chosen by the client and appears only in the address given to the browser.
        // redirect_uri is percent-encoded there, hence the full decoding.
        const QUrl ritorno(
            QUrlQuery(browser.aperti.first()).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        const auto porta = static_cast<quint16>(ritorno.port());
        QVERIFY(porta > 0);
        QTcpSocket locale;
        locale.connectToHost(QHostAddress::LocalHost, porta);
        QVERIFY(locale.waitForConnected(kAttesa));
        locale.abort();
        // Any other address of this machine finds the port closed (all of 127/8 is the loopback device).
        QTcpSocket altro;
        altro.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), porta);
        QVERIFY(!altro.waitForConnected(kAttesa));
        // A refusal shows that nothing listens there; a mere timeout would prove less.
        QCOMPARE(altro.error(), QAbstractSocket::ConnectionRefusedError);

        accesso.setTempoMassimo(std::chrono::milliseconds(300)); // restarts the running limit
        QVERIFY(notifiche.annullato.wait(kAttesa));
        QCOMPARE(notifiche.fallito.count(), 0);
        QTcpSocket tardi;
        tardi.connectToHost(QHostAddress::LocalHost, porta);
        // Same address and port as the connection that succeeded above, so the listener is now
        // gone.
        QVERIFY(!tardi.waitForConnected(kAttesa));

        // A cancelled sign-in must not block the next one. This second attempt is left waiting, so
        // the object is also destroyed with a sign-in under way.
        accesso.accedi();
        QCOMPARE(browser.aperti.size(), 2);
        rete.clearConnectionCache();
    }

    // A failed profile answer gives no profile; one that says the token is no longer valid also ends the
    // session with the provider, so that the next press signs in afresh.
    void profiloRifiutato_data()
    {
        QTest::addColumn<int>("stato");
        QTest::addColumn<bool>("ancoraCollegato");
        QTest::newRow("token no longer valid") << 401 << false;
        QTest::newRow("provider error") << 500 << true;
    }
    void profiloRifiutato()
    {
        QFETCH(int, stato);
        QFETCH(bool, ancoraCollegato);
        ProviderFinto provider;
        provider.statoProfilo = stato;
        QNetworkAccessManager rete;
        // With no profile signal to wait for, the test counts finished /me replies instead. The
        // path filter leaves out the token request, which goes through the same manager.
        int profiliFiniti = 0;
        connect(&rete, &QNetworkAccessManager::finished, this, [&profiliFiniti](QNetworkReply* reply) {
            if (reply->url().path() == QLatin1String("/me"))
                ++profiliFiniti;
        });
        Browser browser;
        FacebookAccesso accesso(provider.settings(), &rete, browser.apri());
        Notifiche notifiche(&accesso);

        accesso.accedi();
        QTRY_COMPARE_WITH_TIMEOUT(profiliFiniti, 1, kAttesa);
        // The sign-in itself succeeded, as a token was issued, so it is announced even though the
        // profile then failed.
        QCOMPARE(notifiche.eseguito.count(), 1);
        QCOMPARE(notifiche.profilo.count(), 0);
        QCOMPARE(accesso.collegato(), ancoraCollegato);

        provider.statoProfilo = 200;
        accesso.accedi();
        // After a 500 the token is kept and the profile is requested again directly, so the
        // browser count stays at 1. After a 401 the session is gone and the browser opens a second
        // time.
        QCOMPARE(browser.aperti.size(), ancoraCollegato ? 1 : 2);
        QTRY_COMPARE_WITH_TIMEOUT(notifiche.profilo.count(), 1, kAttesa);
        QCOMPARE(provider.errori(), QStringList());
        rete.clearConnectionCache();
        browser.rete.clearConnectionCache();
    }
};

// Supplies main() with an application object, which the network classes and timed waits need. The
// .moc include must follow the class, because its Q_OBJECT is in a .cpp file.
QTEST_MAIN(TestAccessoSociale)
#include "tst_accessosociale.moc"
