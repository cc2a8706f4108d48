// The outgoing-mail module without a service around it: messages as RFC 5322 text (encoded
// subject, quoted-printable UTF-8 body), header injection through a subject or a recipient
// neutralised, addresses judged, the outbox written one whole file per message; and the
// command-line options that choose SMTP, with the password kept off the command line.

#include "Eml.h"
#include "ManualClock.h"
#include "ServiceOptions.h"
#include "mail/MailAddress.h"
#include "mail/MimeMessage.h"
#include "mail/OutboxMailer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Used as the sender of every message composed here; the outbox test also takes its address as the
// envelope's sender.
const MailAddress::Mailbox quilloraSender { QStringLiteral("Quillora"), QStringLiteral("noreply@quillora.example") };

// A refusal by compose comes back as an empty byte array, so a caller checks for emptiness before
// it trusts checks that an empty message would also pass.
QByteArray composed(const MailMessage& message)
{
    return MimeMessage::compose(message, quilloraSender, QDateTime::currentMSecsSinceEpoch()).value_or(QByteArray());
}

// The header part's lines, unfolded.
QList<QByteArray> headerLines(const QByteArray& message)
{
    // The header ends at the first empty line. Lines are cut at LF alone, so a bare LF that
    // slipped through a header value shows up as a line of its own; a bare CR inside a line does
    // not, and needs a check elsewhere.
    QList<QByteArray> lines;
    for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n")).split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A continuation is joined with its leading blank kept: "Subject: a" followed by " b"
        // gives "Subject: a b". The emptiness test keeps last() from being called on an empty list
        // when the very first line starts with a blank.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !lines.isEmpty())
            lines.last() += l;
        else
            lines.append(l);
    }
    return lines;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name and the _data suffix. No
// state is shared between the slots, so each one builds its own messages, directories and options.
class TestMail : public QObject {
    Q_OBJECT

private slots:
    void headerInjectionInSubject_data();
    void headerInjectionInSubject();
    void injectedRecipientIsRefused_data();
    void injectedRecipientIsRefused();
    void utf8SubjectAndBodyRoundTrip();
    void longSubjectIsFolded_data();
    void longSubjectIsFolded();
    void noLineStartsWithADot_data();
    void noLineStartsWithADot();
    void addresses_data();
    void addresses();
    void outboxWritesWholeFiles();
    void mailOptions_data();
    void mailOptions();
    void smtpPasswordNeverOnTheCommandLine();
};

// Each subject begins with the same word, which the test looks for after parsing. The last row
// holds a complete empty line: passed through unchanged, it would end the header and turn the rest
// of the subject into body text.
void TestMail::headerInjectionInSubject_data()
{
    QTest::addColumn<QString>("subject");
    QTest::newRow("CRLF") << QStringLiteral("Fattura\r\nBcc: spia@example.com");
    QTest::newRow("LF") << QStringLiteral("Fattura\nBcc: spia@example.com");
    QTest::newRow("CR") << QStringLiteral("Fattura\rBcc: spia@example.com");
    QTest::newRow("non-ASCII and LF") << QStringLiteral("Fattura n° 1\nBcc: spia@example.com");
    QTest::newRow("body break") << QStringLiteral("Fattura\r\n\r\nTesto finto");
}

void TestMail::headerInjectionInSubject()
{
    QFETCH(QString, subject);
    const QByteArray message = composed({ QStringLiteral("mario@example.com"), subject, QStringLiteral("Corpo") });
    // A hostile subject is neutralised, not refused, so a message must come out. An empty one
    // would also pass the search for Bcc below.
    QVERIFY(!message.isEmpty());
    QStringList names;
    for (const QByteArray& line : headerLines(message)) {
        // A header line without a colon would be a piece of the subject that broke loose from its
        // field.
        QVERIFY2(line.contains(':'), line.constData());
        names.append(QString::fromLatin1(line.left(line.indexOf(':'))));
    }
    QVERIFY2(!names.contains(QStringLiteral("Bcc")), qPrintable(names.join(u',')));
    QCOMPARE(names.count(QStringLiteral("Subject")), 1);
    const Eml eml = Eml::parse(message);
    // This is the check that catches the lone CR, at which headerLines does not split.
    QVERIFY(!eml.subject().contains(u'\n') && !eml.subject().contains(u'\r'));
    QVERIFY(eml.subject().startsWith(QStringLiteral("Fattura")));
    // The body gets a closing CRLF. Had the "body break" subject got through, its invented text
    // would stand in front of this body.
    QCOMPARE(eml.body(), QStringLiteral("Corpo\r\n"));
}

// The second row closes an angle bracket and opens another, so that inside the brackets of an SMTP
// command it would read as two commands. The third has no line break at all: a comma is enough to
// name two recipients in a To field.
void TestMail::injectedRecipientIsRefused_data()
{
    QTest::addColumn<QString>("to");
    QTest::newRow("CRLF Bcc") << QStringLiteral("mario@example.com\r\nBcc: spia@example.com");
    QTest::newRow("SMTP command") << QStringLiteral("mario@example.com>\r\nRCPT TO:<spia@example.com");
    QTest::newRow("two addresses") << QStringLiteral("mario@example.com, spia@example.com");
}

// Unlike a subject, a bad recipient is not cleaned up: compose returns no message. Subject and
// body are harmless here, so the recipient is the only ground for the refusal.
void TestMail::injectedRecipientIsRefused()
{
    QFETCH(QString, to);
    QVERIFY(!MimeMessage::compose({ to, QStringLiteral("Oggetto"), QStringLiteral("Corpo") }, quilloraSender, 0));
}

void TestMail::utf8SubjectAndBodyRoundTrip()
{
    // The text mixes characters of two, three and four UTF-8 bytes, the last one a surrogate pair
    // in the QString, so encoding or splitting by the wrong unit would show after decoding.
    const QString subject = QStringLiteral("Già pagata: fattura n° 12/2025 da €1.234,50 — grazie, è tutto in ordine 😀");
    QString body = QStringLiteral("Caro cliente,\n.riga che inizia con un punto\nspazio finale \n");
    // Each of the 120 letters takes two bytes and so six encoded characters, 720 in all, which
    // needs at least ten lines of 76. The literal equals sign must be encoded too, being the
    // escape character of quoted-printable.
    body += QString(120, QChar(0xE8)) + u'\n' + QStringLiteral("a=b");
    const QByteArray message = composed({ QStringLiteral("mario@example.com"), subject, body });
    for (const QByteArray& line : message.split('\n')) {
        QVERIFY2(line.size() <= 77, line.constData()); // 76 and the CR
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and pass the comparison.
        for (const char c : line)
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, line.constData()); // 7-bit on the wire
    }
    const Eml eml = Eml::parse(message);
    QVERIFY(eml.headers.value("subject").startsWith("=?UTF-8?B?"));
    QCOMPARE(eml.subject(), subject);
    // Line feeds travel as CRLF, and one more CRLF closes the last line, which has none of its
    // own.
    QString expected = body;
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QCOMPARE(eml.body(), expected + QStringLiteral("\r\n"));
    // No line of the body starts with a dot that an SMTP server would take for the end.
    QVERIFY(!eml.rawBody.contains("\r\n."));
}

// The first subject has 2399 characters with blanks to fold at. The second has no blank, so
// folding alone cannot shorten it. The third needs both cases handled in one value.
void TestMail::longSubjectIsFolded_data()
{
    QTest::addColumn<QString>("subject");
    QTest::newRow("words") << QStringList(300, QStringLiteral("fattura")).join(u' ');
    QTest::newRow("one long word") << QString(1500, u'x');
    QTest::newRow("words and a long one") << QStringLiteral("Fattura ") + QString(200, u'n') + QStringLiteral(" fine");
}

void TestMail::longSubjectIsFolded()
{
    QFETCH(QString, subject);
    const QByteArray message = composed({ QStringLiteral("mario@example.com"), subject, QStringLiteral("Corpo") });
    QVERIFY(!message.isEmpty());
    for (const QByteArray& line : message.split('\n'))
        QVERIFY2(line.size() <= 79, line.left(100).constData()); // 78 and the CR; the limit is 998
    // Blanks are left out because this comparison has to hold for either form of the header; it
    // proves that no other character was lost or added. The subject is copied first, since
    // remove() changes the string it is called on and the exact comparison below still needs it.
    QCOMPARE(Eml::parse(message).subject().remove(QStringLiteral(" ")), QString(subject).remove(u' '));
    // Unfolded, a subject folded at its blanks reads as it was written.
    const Eml eml = Eml::parse(message);
    if (!eml.headers.value("subject").startsWith("=?"))
        QCOMPARE(eml.subject(), subject);
}

void TestMail::noLineStartsWithADot_data()
{
    QTest::addColumn<QString>("body");
    // 75 characters, then a dot: the soft break falls just before it.
    QTest::newRow("dot after a soft break") << QString(75, u'a') + QStringLiteral(".fine");
    // An encoded letter takes six characters, so a line of 76 holds at most twelve, 72 characters.
    // The 24 letters can fill two such lines before the dot comes.
    QTest::newRow("dot after an encoded char") << QString(24, QChar(0xE8)) + QStringLiteral(".x");
    // A line of one dot and a line starting with two: both must come back with exactly as many
    // dots as they had.
    QTest::newRow("dot after a line break") << QStringLiteral("riga\n.\n..due");
    QTest::newRow("only a dot") << QStringLiteral(".");
}

// Two things are checked together: the encoded body has no line that starts with a dot, and the
// decoded body still has every dot. Dropping or doubling dots would satisfy the first and fail the
// second.
void TestMail::noLineStartsWithADot()
{
    QFETCH(QString, body);
    const QByteArray message = composed({ QStringLiteral("mario@example.com"), QStringLiteral("Oggetto"), body });
    // rawBody is the body still encoded. The check below puts a CRLF in front of it so that the
    // first line is examined like the others; the "only a dot" row depends on that.
    const Eml eml = Eml::parse(message);
    // Whatever the SMTP client does, no line of the message could end it early.
    QVERIFY2(!("\r\n" + eml.rawBody).contains("\r\n."), eml.rawBody.constData());
    QString expected = body;
    expected.replace(u'\n', QStringLiteral("\r\n"));
    QCOMPARE(eml.body(), expected + QStringLiteral("\r\n"));
}

void TestMail::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plausible");
    QTest::newRow("plain") << QStringLiteral("mario.rossi@example.com") << true;
    QTest::newRow("plus, subdomain") << QStringLiteral("m+fatture@posta.example.it") << true;
    QTest::newRow("no at") << QStringLiteral("mario.example.com") << false;
    QTest::newRow("no dot in domain") << QStringLiteral("mario@localhost") << false;
    QTest::newRow("blank") << QStringLiteral("mario rossi@example.com") << false;
    QTest::newRow("angle brackets") << QStringLiteral("<mario@example.com>") << false;
    // A regular expression ending in $ can match before a final line feed, so this row needs a
    // check of the whole string.
    QTest::newRow("line feed") << QStringLiteral("mario@example.com\n") << false;
    // The address has 262 characters and is otherwise well formed, so its length is what must
    // refuse it.
    QTest::newRow("too long") << QString(250, u'a') + QStringLiteral("@example.com") << false;
}

void TestMail::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, plausible);
    QCOMPARE(MailAddress::isPlausible(address), plausible);
    // The same address inside a named mailbox must get the same verdict, so the parser cannot be
    // more lenient than isPlausible. In the "angle brackets" row the text has doubled brackets.
    QCOMPARE(bool(MailAddress::parseMailbox(QStringLiteral("Nome <%1>").arg(address))), plausible);
}

// The test never creates the outbox directory, and never moves the clock, so file names that
// rested on the time alone would collide.
void TestMail::outboxWritesWholeFiles()
{
    QTemporaryDir dir;
    const ManualClock clock;
    const QString outbox = dir.filePath(QStringLiteral("outbox"));
    OutboxMailer mailer(outbox, clock);
    const auto deliver = [&mailer](const MailMessage& message) {
        // A message that compose refuses never reaches the mailer: the && stops before the empty
        // result is dereferenced.
        const auto data = MimeMessage::compose(message, quilloraSender, 0);
        return data && mailer.deliver({ quilloraSender.address, message.recipients(), *data }).delivered;
    };
    // Two messages within the same millisecond still get a file each.
    QVERIFY(deliver({ QStringLiteral("a@example.com"), QStringLiteral("Uno"), QStringLiteral("1") }));
    QVERIFY(deliver({ QStringLiteral("b@example.com"), QStringLiteral("Due"), QStringLiteral("2") }));
    QVERIFY(!deliver(
        { QStringLiteral("a@example.com\r\nBcc: c@example.com"), QStringLiteral("Tre"), QStringLiteral("3") }));
    // Hidden files are listed too, so a leftover working file with a leading dot would raise the
    // count above two. The refused third message must leave nothing either.
    const QStringList all = QDir(outbox).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(all.size(), 2);
    QStringList recipients;
    for (const QString& name : all) {
        QVERIFY(name.endsWith(QStringLiteral(".eml")));
        QFile file(QDir(outbox).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With a common umask a new file is readable by group and others, so these bits are clear
        // only if the mailer sees to it. The owner's bits are not compared.
        QCOMPARE(
            file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFileDevice::Permissions());
        recipients.append(QString::fromUtf8(Eml::parse(file.readAll()).headers.value("to")));
    }
    // The listing follows the file names, which the test does not fix, so the recipients are
    // sorted before they are compared.
    recipients.sort();
    QCOMPARE(recipients, QStringList({ "a@example.com", "b@example.com" }));
}

void TestMail::mailOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // empty: accepted
    const QString from = QStringLiteral("--mail-from=Quillora <fatture@example.com>");
    QTest::newRow("outbox by default") << QStringList() << QString();
    QTest::newRow("smtp") << QStringList { "--smtp-url=smtp://127.0.0.1:2525", from } << QString();
    QTest::newRow("smtps with user") << QStringList { "--smtp-url=smtps://mail.example.com", "--smtp-user=fatture",
        from } << QString();
    QTest::newRow("starttls with user") << QStringList { "--smtp-url=smtp://mail.example.com:587", "--smtp-starttls",
        "--smtp-user=fatture", from } << QString();
    // The same arguments as the row above without --smtp-starttls: a user name means a password,
    // which would cross the network in clear.
    QTest::newRow("plain user to a remote server")
        << QStringList { "--smtp-url=smtp://mail.example.com:587", "--smtp-user=fatture", from }
        << QStringLiteral("--smtp-user over smtp:// to another host needs --smtp-starttls");
    QTest::newRow("no sender") << QStringList { "--smtp-url=smtp://127.0.0.1:2525" }
                               << QStringLiteral("--smtp-url needs --mail-from");
    QTest::newRow("other scheme") << QStringList { "--smtp-url=http://mail.example.com", from }
                                  << QStringLiteral("--smtp-url: expected");
    // The scheme is right here; it is the user and password inside the URL that are refused, with
    // the same text as a wrong scheme.
    QTest::newRow("credentials in the URL")
        << QStringList { "--smtp-url=smtp://u:p@mail.example.com", from } << QStringLiteral("--smtp-url: expected");
    QTest::newRow("bad sender") << QStringList { "--mail-from=nessuno" } << QStringLiteral("--mail-from");
    QTest::newRow("user without server") << QStringList { "--smtp-user=fatture" } << QStringLiteral("need --smtp-url");
    QTest::newRow("public url") << QStringList { "--public-url=https://fatture.example/q" } << QString();
    QTest::newRow("bad public url") << QStringList { "--public-url=fatture.example" } << QStringLiteral("--public-url");
    QTest::newRow("lockout settings") << QStringList { "--signin-max-failures=3", "--signin-lockout-minutes=30",
        "--session-idle-minutes=60", "--session-max-days=7" }
                                      << QString();
    QTest::newRow("bad lockout") << QStringList { "--signin-max-failures=0" }
                                 << QStringLiteral("--signin-max-failures");
}

// Each row's arguments follow a program name and a fresh data directory, so a rejection can only
// come from the row itself. The error column is a fragment of the text, not the whole of it.
void TestMail::mailOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const auto parsed = ServiceOptions::parse(
        QStringList { QStringLiteral("quillora-service"), QStringLiteral("--data-dir"), dir.path() } + arguments);
    if (error.isEmpty()) {
        QVERIFY2(parsed.outcome == ParsedServiceOptions::Outcome::Run, qPrintable(parsed.text));
        // The outbox directory is derived from the data directory in every accepted row, those
        // with an SMTP server included.
        QCOMPARE(parsed.options.mail.outboxDir, QDir(dir.path()).filePath(QStringLiteral("outbox")));
        // The row's URL is given without a final slash, and the parser must add it.
        QVERIFY(parsed.options.publicUrl.isEmpty() || parsed.options.publicUrl.endsWith(u'/'));
    } else {
        QCOMPARE(parsed.outcome, ParsedServiceOptions::Outcome::Error);
        QVERIFY2(parsed.text.contains(error), qPrintable(parsed.text));
    }
    // Only the "lockout settings" row gets here. Its seven days must come out as 7 * 24 * 60 =
    // 10080 minutes.
    if (arguments.contains(QStringLiteral("--signin-max-failures=3"))) {
        QCOMPARE(parsed.options.accounts.lockoutFailures, 3);
        QCOMPARE(parsed.options.accounts.lockoutDuration, std::chrono::minutes(30));
        QCOMPARE(parsed.options.accounts.sessionIdle, std::chrono::minutes(60));
        QCOMPARE(parsed.options.accounts.sessionAbsolute, std::chrono::minutes(7 * 24 * 60));
    }
}

void TestMail::smtpPasswordNeverOnTheCommandLine()
{
    QTemporaryDir dir;
    // Complete but for the password, so each parse below differs only in where the password comes
    // from.
    const QStringList base { QStringLiteral("quillora-service"), QStringLiteral("--data-dir"), dir.path(),
        QStringLiteral("--smtp-url=smtps://mail.example.com"), QStringLiteral("--smtp-user=fatture"),
        QStringLiteral("--mail-from=fatture@example.com") };
    // There is no option for it.
    const auto onCommandLine = ServiceOptions::parse(base + QStringList { QStringLiteral("--smtp-password=segreta") });
    QCOMPARE(onCommandLine.outcome, ParsedServiceOptions::Outcome::Error);
    // The rejection must not repeat the value, or the password would end up wherever the error is
    // printed.
    QVERIFY(!onCommandLine.text.contains(QStringLiteral("segreta")));

    qputenv(ServiceOptions::smtpPasswordVariable, "dall-ambiente");
    QCOMPARE(ServiceOptions::parse(base).options.mail.smtpPassword, QStringLiteral("dall-ambiente"));
    // A file wins over the environment; its final line break is not part of the password.
    QFile file(dir.filePath(QStringLiteral("smtp-password")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("dal-file\n");
    // Closed before parsing, so that the buffered text is on disk when the options are read.
    file.close();
    const auto fromFile
        = ServiceOptions::parse(base + QStringList { QStringLiteral("--smtp-password-file"), file.fileName() });
    QCOMPARE(fromFile.options.mail.smtpPassword, QStringLiteral("dal-file"));
    // The variable belongs to the whole process; it is cleared here so that the last parses see
    // only their own arguments.
    qunsetenv(ServiceOptions::smtpPasswordVariable);
    const auto missing = ServiceOptions::parse(
        base + QStringList { QStringLiteral("--smtp-password-file"), dir.filePath(QStringLiteral("nessuno")) });
    QCOMPARE(missing.outcome, ParsedServiceOptions::Outcome::Error);
    // The blank after the option's name matters: without it the text would also match
    // --smtp-password-file.
    QVERIFY(!ServiceOptions::parse({ QStringLiteral("quillora-service"), QStringLiteral("--help") })
                 .text.contains(QStringLiteral("--smtp-password ")));
}

// A QCoreApplication is enough for these tests, so they run without a display.
QTEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
