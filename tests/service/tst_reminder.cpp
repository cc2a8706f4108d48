// The credentials reminder and the password-reset page: one .eml per account in the outbox
// with the user name and a working one-time link and never a password, the same answer for an
// unknown address, the page setting a new password once (old password and old sessions gone,
// the link spent, expired after its hour), escaping what it shows; and the reminder delivered
// to a small SMTP server run by the test when --smtp-url names it.

#include "Eml.h"
#include "ManualClock.h"
#include "RawConnection.h"
#include "ServiceFixture.h"
#include "SmtpSink.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

using namespace quillora::service;
using namespace quillora::service::test;
using namespace std::chrono_literals;

namespace {

// The exact text expected for a registered address, an unknown one and a request past the mail
// limit. Comparing all three with one constant is what shows that the answer does not reveal
// whether an account exists.
const QString reminderNotice = QStringLiteral("Se l'indirizzo corrisponde a un account, a breve riceverai una mail "
                                              "con il nome utente e un link per scegliere una nuova password.");
// Matched as a substring of the page. Forged, spent, expired and malformed tokens are all expected
// to show this same text, so the page does not tell these cases apart.
const QString invalidLink = QStringLiteral("Il link per reimpostare la password non è valido");

Form reminder(const std::string& email)
{
    return { { "action", "UT67" }, { "email", email } };
}

// The reset link in a message body.
QString linkIn(const QString& body)
{
    // Only plain http links match, so an https link yields an empty string; reminderThroughSmtp
    // relies on that. The token class stops the capture at the first character outside letters,
    // digits, underscore and hyphen, which leaves out punctuation or line ends after the link.
    static const QRegularExpression link(QStringLiteral("(http://\\S+/ReimpostaPassword\\?t=[A-Za-z0-9_-]+)"));
    return link.match(body).captured(1);
}

// A request that got no response gives an empty string instead of a null dereference. An empty
// string passes a "does not contain" check, so pair such a check with a positive one on the same
// page.
QString html(const httplib::Result& result)
{
    return result ? QString::fromStdString(result->body) : QString();
}

} // namespace

// The tests share one running service, its outbox and its clock, and Qt Test runs the slots in
// declaration order. Accounts, mails and clock advances therefore carry over from one test to the
// next: each test registers its own user and address, and reminderMailsNameAndLinkNeverPassword
// has to stay first because it expects an empty outbox. reminderThroughSmtp starts a second
// service of its own.
class TestReminder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void reminderMailsNameAndLinkNeverPassword();
    void unknownAddressAnsweredAlike();
    void resetPageSetsPasswordOnce();
    void resetLinkExpires();
    void resetPageEscapesWhatItShows();
    void remindersAreLimited();
    void reminderThroughSmtp();

private:
    // Registers `user` with `email`, asks for a reminder, and returns the newest message's link.
    QString linkFor(const std::string& user, const std::string& email);

    // Shared with the service, so advancing it moves the service's idea of time without any real
    // waiting. It only goes forward, and later tests start from wherever earlier ones left it.
    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<RunningService> m_service;
};

void TestReminder::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.service.http.info=false"));
    m_clock = std::make_shared<ManualClock>();
    m_service = std::make_unique<RunningService>(QStringList(), m_clock);
    QVERIFY(m_service->started());
}

void TestReminder::cleanupTestCase()
{
    m_service.reset();
}

// Failures are returned as an empty string because the QVERIFY and QCOMPARE macros contain a bare
// return and cannot be used in a function with a result. Callers must check for an empty link
// before using it.
QString TestReminder::linkFor(const std::string& user, const std::string& email)
{
    if (m_service->utente(RunningService::registration(user, { { "email", email } }))->code() != u"1")
        return {};
    const QStringList before = m_service->outbox();
    if (m_service->utente(reminder(email))->code() != u"UT67")
        return {};
    // The new message is found by subtracting the names seen before the request, since the outbox
    // still holds the mails of earlier tests. Anything other than exactly one new file counts as
    // failure.
    QStringList added = m_service->outbox();
    for (const QString& old : before)
        added.removeOne(old);
    if (added.size() != 1)
        return {};
    QFile file(QDir(m_service->outboxDir()).filePath(added.constFirst()));
    return file.open(QIODevice::ReadOnly) ? linkIn(Eml::parse(file.readAll()).body()) : QString();
}

void TestReminder::reminderMailsNameAndLinkNeverPassword()
{
    const std::string user = "promemoria.utente";
    const std::string password = "password-" + user;
    QCOMPARE(m_service->utente(RunningService::registration(user, { { "email", "Luca.Neri@example.com" } }))->code(),
        QStringLiteral("1"));
    // Registration alone sends no mail, so the single file counted below must come from the
    // reminder.
    QCOMPARE(m_service->outbox().size(), 0);

    // The address is asked for in a different case from the one registered. It must still find the
    // account, and the To header checked below keeps the registered spelling, not the one typed in
    // the request.
    const auto answer = m_service->utente(reminder("luca.neri@EXAMPLE.com"));
    QCOMPARE(answer->code(), QStringLiteral("UT67"));
    QCOMPARE(answer->message(), reminderNotice);
    const QStringList files = m_service->outbox();
    QCOMPARE(files.size(), 1);
    QVERIFY2(files[0].endsWith(QStringLiteral(".eml")), qPrintable(files[0]));
    // Written atomically: nothing else (no temporary file) is left in the folder.
    QCOMPARE(QDir(m_service->outboxDir()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    QFile file(QDir(m_service->outboxDir()).filePath(files[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The message holds a working reset link, so neither the group nor other users may read the
    // file.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    const QByteArray raw = file.readAll();
    // The raw bytes are searched here and the decoded body again below, because quoted-printable
    // may break a long line in the middle of a word and hide the password from a raw search.
    QVERIFY(!raw.contains(QByteArray::fromStdString(password)));
    const Eml eml = Eml::parse(raw);
    QCOMPARE(eml.headers.value("to"), QByteArray("Luca.Neri@example.com"));
    QCOMPARE(eml.headers.value("content-type"), QByteArray("text/plain; charset=UTF-8"));
    QCOMPARE(eml.headers.value("content-transfer-encoding"), QByteArray("quoted-printable"));
    QCOMPARE(eml.headers.value("mime-version"), QByteArray("1.0"));
    QVERIFY(eml.headers.contains("date"));
    QVERIFY(eml.headers.contains("message-id"));
    QVERIFY(eml.headers.value("from").contains("@"));
    QVERIFY(eml.subject().contains(QStringLiteral("nome utente")));
    const QString body = eml.body();
    QVERIFY(body.contains(QStringLiteral("Nome utente: promemoria.utente")));
    QVERIFY(!body.contains(QString::fromStdString(password)));
    // Splitting on the line feed leaves any carriage return in the count. A full quoted-printable
    // line of 76 characters ended by CRLF therefore counts as 77 and still passes.
    for (const QByteArray& line : raw.split('\n'))
        QVERIFY2(line.size() <= 78, line.constData());

    // The link works: it opens the form for this user.
    const QString link = linkIn(body);
    QVERIFY2(
        link.startsWith(m_service->service().publicUrl() + QStringLiteral("ReimpostaPassword?t=")), qPrintable(body));
    // The client takes a path, not a full URL, so scheme and host are cut off at the slash before
    // the page name.
    const auto page
        = m_service->client()->Get(link.mid(link.indexOf(QStringLiteral("/ReimpostaPassword"))).toStdString());
    QVERIFY(page);
    QCOMPARE(page->status, 200);
    QVERIFY(html(page).contains(QStringLiteral("promemoria.utente")));
    QVERIFY(html(page).contains(QStringLiteral("name=\"password2\"")));
}

void TestReminder::unknownAddressAnsweredAlike()
{
    const int before = int(m_service->outbox().size());
    const auto unknown = m_service->utente(reminder("nessuno@example.com"));
    QCOMPARE(unknown->code(), QStringLiteral("UT67"));
    QCOMPARE(unknown->message(), reminderNotice);
    QCOMPARE(int(m_service->outbox().size()), before);

    // Text that is not an address at all may be refused openly, since that says nothing about
    // which accounts exist.
    const auto malformed = m_service->utente(reminder("non-un-indirizzo"));
    QCOMPARE(malformed->code(), QStringLiteral("-1"));
    QCOMPARE(int(m_service->outbox().size()), before);
}

void TestReminder::resetPageSetsPasswordOnce()
{
    const std::string user = "reimposta.una";
    const std::string oldPassword = "password-" + user;
    const QString link = linkFor(user, "reimposta@example.com");
    QVERIFY(!link.isEmpty());
    const QString token = link.mid(link.indexOf(u'=') + 1);
    // Opened before the reset, so that the end of the test can show that changing the password
    // closes sessions that already exist.
    const auto session = m_service->signIn(user, oldPassword);
    QCOMPARE(session->code(), QStringLiteral("UT62"));

    const auto post = [&](const std::string& t, const std::string& p1, const std::string& p2) {
        return m_service->client()->Post(
            "/ReimpostaPassword", httplib::Params { { "t", t }, { "password", p1 }, { "password2", p2 } });
    };
    // A mistake in the form is reported and leaves the link usable.
    const auto mismatch = post(token.toStdString(), "nuova-password-1", "nuova-password-2");
    QCOMPARE(mismatch->status, 400);
    QVERIFY(html(mismatch).contains(QStringLiteral("Le due password non coincidono.")));
    // "corta" has five characters, below the minimum of eight. Both fields agree, so length is the
    // only reason to refuse it.
    const auto short_ = post(token.toStdString(), "corta", "corta");
    QVERIFY(html(short_).contains(QStringLiteral("almeno 8 caratteri")));
    // A made-up token is refused on POST as on GET.
    const auto forged = post(std::string(43, 'A'), "nuova-password-1", "nuova-password-1");
    QCOMPARE(forged->status, 400);
    QVERIFY(html(forged).contains(invalidLink));

    // The same token as in the two rejected forms above; success here proves that those attempts
    // did not spend it.
    const auto done = post(token.toStdString(), "nuova-password-1", "nuova-password-1");
    QCOMPARE(done->status, 200);
    QVERIFY(html(done).contains(QStringLiteral("La password è stata aggiornata.")));
    // The reset page's address carries the token. no-store keeps the response out of caches, and
    // no-referrer keeps the browser from passing that address on to another site.
    QCOMPARE(QString::fromStdString(done->get_header_value("Cache-Control")), QStringLiteral("no-store"));
    QCOMPARE(QString::fromStdString(done->get_header_value("Referrer-Policy")), QStringLiteral("no-referrer"));

    // Spent: neither a second POST nor the form opens again.
    const auto again = post(token.toStdString(), "altra-password-2", "altra-password-2");
    QCOMPARE(again->status, 400);
    QVERIFY(html(again).contains(invalidLink));
    QVERIFY(html(m_service->client()->Get(("/ReimpostaPassword?t=" + token).toStdString())).contains(invalidLink));

    // The session opened with the old password has ended; only the new password signs in.
    QCOMPARE(
        m_service->reload(session->text("token"), session->text("profilo", "idUtente"))->code(), QStringLiteral("-1"));
    QCOMPARE(m_service->signIn(user, oldPassword)->code(), QStringLiteral("-1"));
    QCOMPARE(m_service->signIn(user, "altra-password-2")->code(), QStringLiteral("-1"));
    QCOMPARE(m_service->signIn(user, "nuova-password-1")->code(), QStringLiteral("UT62"));
}

void TestReminder::resetLinkExpires()
{
    const QString link = linkFor("reimposta.scaduto", "scaduto@example.com");
    QVERIFY(!link.isEmpty());
    const std::string path = link.mid(link.indexOf(QStringLiteral("/ReimpostaPassword"))).toStdString();
    // The checks fall on both sides of the hour: at 59 minutes the link opens, at 59 + 2 = 61 it
    // does not. The first GET also shows that opening the form does not spend the link.
    m_clock->advance(59min);
    QCOMPARE(m_service->client()->Get(path)->status, 200);
    m_clock->advance(2min);
    const auto expired = m_service->client()->Get(path);
    QCOMPARE(expired->status, 400);
    QVERIFY(html(expired).contains(invalidLink));
}

void TestReminder::resetPageEscapesWhatItShows()
{
    // The user name contains all five characters that matter in HTML. In the expected text each is
    // escaped once: the ampersand must be handled before the others, or "&lt;" would turn into
    // "&amp;lt;".
    const QString link = linkFor("<b>x</b>\"&'", "markup@example.com");
    QVERIFY(!link.isEmpty());
    const QString page
        = html(m_service->client()->Get(link.mid(link.indexOf(QStringLiteral("/Reimposta"))).toStdString()));
    QVERIFY2(page.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;&quot;&amp;&apos;")), qPrintable(page));
    QVERIFY(!page.contains(QStringLiteral("<b>x")));
    // A token that is no token is not echoed into the page.
    const QString bad = html(m_service->client()->Get("/ReimpostaPassword?t=%3Cscript%3E"));
    QVERIFY(bad.contains(invalidLink));
    QVERIFY(!bad.contains(QStringLiteral("<script>")));
}

void TestReminder::remindersAreLimited()
{
    const std::string email = "limite@example.com";
    QCOMPARE(m_service->utente(RunningService::registration("promemoria.limite", { { "email", email } }))->code(),
        QStringLiteral("1"));
    // Sends the request from a chosen loopback address, so that the limit per sender can be tested
    // apart from the limit per mailbox. The address goes into the form body unencoded, so it must
    // not contain characters such as an ampersand, plus or percent sign.
    const auto ask = [&](const char* from, const std::string& address) {
        return postFrom(m_service->port(), from, "/GestioneUtente.do", "action=UT67&email=" + address);
    };
    const auto opens = [&](const QString& link) {
        const std::string path = link.mid(link.indexOf(QStringLiteral("/ReimpostaPassword"))).toStdString();
        return m_service->client()->Get(path)->status == 200;
    };
    // Three reminders within the hour give three mails, and only the newest link works.
    QStringList sent;
    for (int i = 0; i < 5; ++i) {
        const QStringList before = m_service->outbox();
        const auto answer = ask(i % 2 ? "127.0.0.10" : "127.0.0.11", email);
        QCOMPARE(answer->code(), QStringLiteral("UT67"));
        QCOMPARE(answer->message(), reminderNotice);
        for (const QString& name : m_service->outbox()) {
            if (before.contains(name))
                continue;
            QFile file(QDir(m_service->outboxDir()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            sent.append(linkIn(Eml::parse(file.readAll()).body()));
        }
        // Five rounds move the clock by five minutes in all, well within the hour. The first two
        // links therefore fail below because a newer one replaced them, not because they expired.
        m_clock->advance(1min);
    }
    // The fourth and fifth were answered alike but mailed nothing.
    QCOMPARE(sent.size(), 3);
    QVERIFY(!opens(sent[0]));
    QVERIFY(!opens(sent[1]));
    QVERIFY(opens(sent[2]));

    // One address may ask ten times within the window, any addresses; then it is refused a while.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(ask("127.0.0.12", "altro" + std::to_string(i) + "@example.com")->code(), QStringLiteral("UT67"));
    // The eleventh request from this sender with the clock standing still. The ten before it named
    // ten different addresses, so the count belongs to the sender and not to the mailbox.
    const auto refused = ask("127.0.0.12", "altro@example.com");
    QCOMPARE(refused->code(), QStringLiteral("-1"));
    QCOMPARE(
        refused->message(), QStringLiteral("Troppe richieste di recupero delle credenziali: riprovare più tardi."));
    // The same mailbox asked for from another sender is answered normally, so the refusal affects
    // only the sender that used up its allowance.
    QCOMPARE(ask("127.0.0.13", "altro@example.com")->code(), QStringLiteral("UT67"));
    m_clock->advance(16min);
    QCOMPARE(ask("127.0.0.12", "altro@example.com")->code(), QStringLiteral("UT67"));
}

void TestReminder::reminderThroughSmtp()
{
    // Declared before the service, so it is destroyed after it and the service never outlives the
    // server it delivers to.
    SmtpSink sink;
    QVERIFY(sink.port() != 0);
    const RunningService smtp({ QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(sink.port()),
        QStringLiteral("--mail-from"), QStringLiteral("Quillora <noreply@quillora.example>"),
        QStringLiteral("--public-url"), QStringLiteral("https://fatture.example/quillora") });
    QVERIFY(smtp.started());
    QCOMPARE(smtp.utente(RunningService::registration("via.smtp", { { "email", "smtp@example.com" } }))->code(),
        QStringLiteral("1"));
    QCOMPARE(smtp.utente(reminder("smtp@example.com"))->code(), QStringLiteral("UT67"));

    // Delivery happens after the reply, so the test polls for up to 20 seconds. This macro keeps
    // the event loop running while it waits; a blocking wait would stop the sink from answering
    // and the mail would never arrive.
    QTRY_COMPARE_WITH_TIMEOUT(sink.received().size(), 1, 20000);
    const SmtpSink::Received& mail = sink.received().constFirst();
    // The envelope sender is the bare address in angle brackets, without the display name given in
    // --mail-from.
    QCOMPARE(mail.mailFrom, QByteArray("<noreply@quillora.example>"));
    QCOMPARE(mail.rcptTo, QList<QByteArray>({ "<smtp@example.com>" }));
    const Eml eml = Eml::parse(mail.data);
    QCOMPARE(eml.headers.value("to"), QByteArray("smtp@example.com"));
    QVERIFY(eml.body().contains(QStringLiteral("Nome utente: via.smtp")));
    QVERIFY(!eml.body().contains(QStringLiteral("password-via.smtp")));
    QVERIFY2(linkIn(eml.body()).isEmpty(), "the link follows --public-url, https here");
    // The public URL was passed without a trailing slash, and the link must still have one before
    // the page name.
    QVERIFY(eml.body().contains(QStringLiteral("https://fatture.example/quillora/ReimpostaPassword?t=")));
    // Nothing went to the outbox instead. (Read without waiting for the sender: the sink answers
    // from this thread, whose event loop must keep turning while the sender talks to it.)
    QCOMPARE(QDir(smtp.outboxDir()).entryList({ QStringLiteral("*.eml") }, QDir::Files).size(), 0);
}

// Runs the tests with a QCoreApplication, which supplies an event loop without needing a display.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestReminder)
#include "tst_reminder.moc"
