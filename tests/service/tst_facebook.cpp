// Facebook sign-up ("UT66" with fbid) against a small fake identity provider run by the test on
// loopback: the service accepts only what the provider confirms for the token, signs in or
// creates the account of that Facebook id and answers like a sign-in; a wrong token, a wrong
// id, no provider and an unreachable one are refused alike.

#include "Eml.h"
#include "ServiceFixture.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <atomic>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// The refusals for an unconfirmed identity are compared with this whole text, so they cannot drift
// apart in wording.
const QString notVerified = QStringLiteral("Accesso con Facebook non verificato.");
const std::string goodToken = "EAAB-token-valido";
const std::string providerId = "10158000000000001";

// The provider's /me: the profile for the one token it issued, 401 for anything else.
class FakeProvider {
public:
    // The port is bound on the calling thread, so url() is right as soon as the constructor
    // returns. Accepting connections blocks, so it runs on a thread of its own.
    FakeProvider()
    {
        m_server.Get("/me", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the token is looked at, so refused requests count too. The tests use
            // this to tell whether the provider was asked at all.
            ++m_requests;
            if (req.get_header_value("Authorization") != "Bearer " + goodToken) {
                res.status = 401;
                res.set_content(R"({"error":{"message":"Invalid OAuth access token."}})", "application/json");
                return;
            }
            // The first raw string ends with the opening quote of the id and the second begins
            // with the closing one, giving {"id":"10158000000000001","name":...}.
            res.set_content(R"({"id":")" + providerId + R"(","name":"Mario Rossi","email":"mario.fb@example.com"})",
                "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] {
            m_server.listen_after_bind();
            // Set once listening returns for whatever reason. If it fails at once, is_running()
            // may never be seen as true, and this flag is what ends the destructor's wait.
            m_listenEnded = true;
        });
    }
    ~FakeProvider()
    {
        // httplib's stop() does nothing until the listening loop has started.
        while (!m_server.is_running() && !m_listenEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_server.stop();
        // A std::thread destroyed while still joinable ends the program, so the thread is joined
        // before the members go.
        m_thread.join();
    }
    [[nodiscard]] QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/me?fields=id,name,email").arg(m_port);
    }
    [[nodiscard]] int requests() const { return m_requests; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded = false;
    // Atomic because the server's threads add to it while the test's thread reads it.
    std::atomic<int> m_requests { 0 };
};

// Builds the form the tests send. The blank before "Rossi" is deliberate: the profile must come
// back without it. An empty token leaves the field out altogether, so "no token" means a missing
// field, not an empty one.
Form signUp(const std::string& fbid, const std::string& token)
{
    Form form { { "action", "UT66" }, { "user", "mario.fb@example.com" }, { "nome", "Mario" },
        { "email", "mario.fb@example.com" }, { "cognome", " Rossi" }, { "fbid", fbid }, { "device", "ANDROID 14" },
        { "appType", "smartphone" } };
    if (!token.empty())
        form.emplace("fbToken", token);
    return form;
}

} // namespace

// The tests share one service and run in the order declared, which matters:
// passwordSetThroughResetPage() needs the account that verifiedSignUpCreatesThenSignsIn() made.
// Tests that need other settings or a fresh database start a service of their own.
class TestFacebook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void verifiedSignUpCreatesThenSignsIn();
    void unverifiedIsRefused_data();
    void unverifiedIsRefused();
    void noProviderRefusesAlike_data();
    void noProviderRefusesAlike();
    void existingUserNameIsNotTakenOver();
    void passwordSetThroughResetPage();

private:
    std::unique_ptr<FakeProvider> m_provider;
    std::unique_ptr<RunningService> m_service;
};

void TestFacebook::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.service.http.info=false"));
    // The provider comes first because its port, known only once it is bound, is part of an
    // argument the service is started with.
    m_provider = std::make_unique<FakeProvider>();
    m_service
        = std::make_unique<RunningService>(QStringList { QStringLiteral("--facebook-profile-url"), m_provider->url() });
    QVERIFY(m_service->started());
}

void TestFacebook::cleanupTestCase()
{
    // The reverse of the start: the service goes before the provider it was told to ask.
    m_service.reset();
    m_provider.reset();
}

void TestFacebook::verifiedSignUpCreatesThenSignsIn()
{
    const auto first = m_service->utente(signUp(providerId, goodToken));
    // The request was "UT66", but the answer carries "UT62", the code a password sign-in also
    // returns.
    QCOMPARE(first->code(), QStringLiteral("UT62"));
    QCOMPARE(first->text("token").size(), 43);
    QVERIFY(!first->text("jsessionid").isEmpty());
    QCOMPARE(first->text("profilo", "user"), QStringLiteral("mario.fb@example.com"));
    QCOMPARE(first->text("profilo", "email"), QStringLiteral("mario.fb@example.com"));
    QCOMPARE(first->text("profilo", "nome"), QStringLiteral("Mario"));
    QCOMPARE(first->text("profilo", "cognome"), QStringLiteral("Rossi"));
    // The form held neither a profession nor a password, so the profile must show both as empty.
    QCOMPARE(first->text("profilo", "idProfessione"), QString());
    QCOMPARE(first->text("profilo", "password"), QString());
    int methods = 0;
    for ([[maybe_unused]] const pugi::xml_node& m : first->root().children("modalitaPagamento"))
        ++methods;
    QCOMPARE(methods, 2);
    const QString idUtente = first->text("profilo", "idUtente");
    // Shows that the token opens a working session and is not just present in the answer.
    QCOMPARE(m_service->reload(first->text("token"), idUtente)->code(), QStringLiteral("UT64"));

    // The same Facebook id again: the same account, a new session.
    const auto second = m_service->utente(signUp(providerId, goodToken));
    QCOMPARE(second->code(), QStringLiteral("UT62"));
    QCOMPARE(second->text("profilo", "idUtente"), idUtente);
    QVERIFY(second->text("token") != first->text("token"));

    // No password was ever set: a password sign-in with that name fails.
    QCOMPARE(m_service->signIn("mario.fb@example.com", "")->code(), QStringLiteral("-1"));
    QCOMPARE(m_service->signIn("mario.fb@example.com", "qualsiasi-password")->code(), QStringLiteral("-1"));
}

void TestFacebook::unverifiedIsRefused_data()
{
    // The last column says whether the service may turn to the provider at all, or must refuse by
    // itself.
    QTest::addColumn<QString>("fbid");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("asksProvider");
    QTest::newRow("wrong token") << QString::fromStdString(providerId) << "EAAB-inventato" << true;
    // The token is good, but the provider confirms the id ending in 001 while the form claims the
    // one ending in 999.
    QTest::newRow("another id") << "10158000000000999" << QString::fromStdString(goodToken) << true;
    QTest::newRow("no token") << QString::fromStdString(providerId) << QString() << false;
    // CR LF would end the Authorization header line and let the rest pass as another header, so
    // such a token has to be refused before a request is built.
    QTest::newRow("token with a line break")
        << QString::fromStdString(providerId) << QString::fromStdString(goodToken + "\r\nX-Evil: 1") << false;
}

void TestFacebook::unverifiedIsRefused()
{
    QFETCH(QString, fbid);
    QFETCH(QString, token);
    QFETCH(bool, asksProvider);
    // The provider's counter runs on across rows and tests, so only its growth during this request
    // means anything.
    const int before = m_provider->requests();
    const auto answer = m_service->utente(signUp(fbid.toStdString(), token.toStdString()));
    QCOMPARE(answer->code(), QStringLiteral("-1"));
    QCOMPARE(answer->message(), notVerified);
    QVERIFY(!answer->root().child("token"));
    QCOMPARE(m_provider->requests() > before, asksProvider);
}

void TestFacebook::noProviderRefusesAlike_data()
{
    QTest::addColumn<QString>("profileUrl");
    QTest::newRow("none configured") << QString();
    // A port nobody listens on: the provider does not answer.
    QTest::newRow("unreachable") << QStringLiteral("http://127.0.0.1:1/me");
}

void TestFacebook::noProviderRefusesAlike()
{
    QFETCH(QString, profileUrl);
    // The provider's address is fixed when a service starts, so each row needs its own.
    const RunningService service({ QStringLiteral("--facebook-profile-url"), profileUrl });
    QVERIFY(service.started());
    const auto answer = service.utente(signUp(providerId, goodToken));
    QCOMPARE(answer->code(), QStringLiteral("-1"));
    QCOMPARE(answer->message(), notVerified);
}

void TestFacebook::existingUserNameIsNotTakenOver()
{
    // Someone registered with the Facebook e-mail as user name: a sign-up with a verified token
    // of another Facebook account must not enter it.
    const RunningService service({ QStringLiteral("--facebook-profile-url"), m_provider->url() });
    // On a fresh service the user name is still free. On the shared one, the account from the
    // first test would already hold it.
    QVERIFY(service.started());
    // Registers the same user name with a different e-mail, so the refusal below is due to the
    // name and not to the e-mail.
    QCOMPARE(service.utente(RunningService::registration("mario.fb@example.com", { { "email", "altro@example.com" } }))
                 ->code(),
        QStringLiteral("1"));
    const auto answer = service.utente(signUp(providerId, goodToken));
    QCOMPARE(answer->code(), QStringLiteral("-1"));
    // The identity was confirmed this time, so the message is a different one and names the real
    // obstacle.
    QVERIFY(answer->message().startsWith(QStringLiteral("Esiste già un account")));
    QVERIFY(!answer->root().child("token"));
}

void TestFacebook::passwordSetThroughResetPage()
{
    // The account made by the sign-up above has no password until its user sets one by a reminder.
    QCOMPARE(m_service->utente({ { "action", "UT67" }, { "email", "mario.fb@example.com" } })->code(),
        QStringLiteral("UT67"));
    const QStringList files = m_service->outbox();
    // The only reminder sent to the shared service, and the check also protects the use of
    // files[0] below.
    QCOMPARE(files.size(), 1);
    QFile file(QDir(m_service->outboxDir()).filePath(files[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString body = Eml::parse(file.readAll()).body();
    QVERIFY(body.contains(QStringLiteral("Nome utente: mario.fb@example.com")));
    // The pattern has a plain "t=" because the parsed body is already decoded.
    const QString token
        = QRegularExpression(QStringLiteral("ReimpostaPassword\\?t=([A-Za-z0-9_-]+)")).match(body).captured(1);
    QVERIFY(!token.isEmpty());
    const auto set = m_service->client()->Post("/ReimpostaPassword",
        httplib::Params { { "t", token.toStdString() }, { "password", "scelta-dopo-facebook" },
            { "password2", "scelta-dopo-facebook" } });
    QVERIFY(set);
    QCOMPARE(set->status, 200);
    // The same name was refused with any password in the first test; after the reset it signs in,
    // and it is still the same user.
    const auto signedIn = m_service->signIn("mario.fb@example.com", "scelta-dopo-facebook");
    QCOMPARE(signedIn->code(), QStringLiteral("UT62"));
    QCOMPARE(signedIn->text("profilo", "user"), QStringLiteral("mario.fb@example.com"));
}

QTEST_GUILESS_MAIN(TestFacebook)
#include "tst_facebook.moc"
