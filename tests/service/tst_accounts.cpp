// Accounts over HTTP on a free loopback port: registration and its checks, sign-in, the stored
// argon2id hash, one refusal for a wrong name and a wrong password, slowed-down and locked
// sign-ins, sessions bound to their own user and expiring (idle and absolute), and the reload.
// A manual clock moves time; every password hash costs about 0.1 s, so accounts are few.

#include "ManualClock.h"
#include "RawConnection.h"
#include "ServiceFixture.h"
#include "store/Sql.h"
#include "store/Store.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>

using namespace quillora::service;
using namespace quillora::service::test;
using namespace std::chrono_literals;

namespace {

const QString wrongCredentials = QStringLiteral("Nome utente o password non corretti.");
const QString invalidSession = QStringLiteral("Sessione non valida o scaduta: accedere di nuovo.");
const QString tryAgainInOneSecond
    = QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra 1 secondo.");
const QString lockedOut = QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra 15 minuti.");

// Every element of `profilo` the client reads, in the order the service writes them.
const QStringList profiloElements { "id", "idUtente", "idTipoProfilo", "idTipoUtente", "desTipoProfilo", "nome",
    "cognome", "ragSociale", "idProfessione", "ivaID", "cassaPercentuale", "inpsPercentuale", "raPercentuale",
    "rpPercentuale", "idFoto", "email", "password", "tagOwner", "pecUsa", "pecEmail", "payPalUsa", "payPalAccount",
    "idPeriodicitaIva", "user", "piva", "codFiscale", "ufficioIndirizzo", "ufficioCap", "ufficioCitta", "ufficioPaese",
    "telefono", "fax", "web", "raPercImponibile", "cassaDescrizione", "inpsDescrizione", "rpDescrizione", "rpMassimale",
    "bolloImporto", "bolloSoglia", "nota", "regimeFiscale", "idLogo" };

// Keeps document order and repeated names, so comparing the result with a list finds a missing,
// extra, doubled or misplaced element. A node that does not exist gives an empty list.
QStringList childNames(const pugi::xml_node& node)
{
    QStringList names;
    for (const pugi::xml_node& c : node.children())
        names.append(QString::fromUtf8(c.name()));
    return names;
}

// An absent node and an empty element both give an empty string, because pugixml answers "" for a
// null node. Where the difference matters, the tests check the node itself.
QString text(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.text().get());
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a whole form as one column of registrationChecks.
Q_DECLARE_METATYPE(quillora::service::test::Form)

class TestAccounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void registerThenSignIn_data();
    void registerThenSignIn();
    void userNameTakenWhateverTheCase();
    void registrationChecks_data();
    void registrationChecks();
    void passwordStoredAsArgon2idOnly();
    void wrongPasswordAndUnknownUserAlike();
    void repeatedFailuresSlowDownThenLock();
    void ownerSignsInFromAnotherAddress();
    void addressLocksSoonerForManyNames();
    void clientBehindATrustedProxy();
    void lockCountsUnknownNamesToo();
    void tokenWorksOnlyWithItsOwnUser();
    void idleSessionExpires();
    void renewalFollowsEachRequest();
    void signOutEndsOnlyThatSession();
    void sessionExpiresAfterAbsoluteLifetime();
    void reloadAnswersFreshProfile();

private:
    // Registers `user` (password "password-" + user) and signs in; the sign-in answer.
    std::unique_ptr<ParsedAnswer> signedIn(const std::string& user, const Form& changes = {});

    // The service is given this same object, so advancing it here moves the time by which the
    // service judges sessions and locks.
    std::shared_ptr<ManualClock> m_clock;
    // The number of rows in `utente` just before the current registrationChecks request. It is
    // taken again for every data row, since accounts made by earlier tests stay in the database.
    int m_accountsBefore = 0;
    std::unique_ptr<RunningService> m_service;
};

// A failure here makes Qt Test skip the test functions, which matters because they use the service
// without checking that it runs.
void TestAccounts::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.service.http.info=false"));
    m_clock = std::make_shared<ManualClock>();
    m_service = std::make_unique<RunningService>(QStringList(), m_clock);
    QVERIFY(m_service->started());
}

// Destroying the fixture stops the service and joins its thread before the temporary folder goes.
// It also works after a failed start, as the fixture stops only what it started.
void TestAccounts::cleanupTestCase()
{
    m_service.reset();
}

// A refused registration is only logged, since a QCOMPARE in a helper would return from the helper
// and not from the test. Callers see the failure in the sign-in answer, whose code is then not
// "UT62".
std::unique_ptr<ParsedAnswer> TestAccounts::signedIn(const std::string& user, const Form& changes)
{
    const auto registered = m_service->utente(RunningService::registration(user, changes));
    if (registered->code() != u"1")
        qWarning("registration of %s refused: %s", user.c_str(), qPrintable(registered->message()));
    return m_service->signIn(user, "password-" + user);
}

// The figures are compared as text, so their form counts too: "8.5" with a point, "0" without
// decimals. The profession also becomes part of the user name, so it must differ from row to row.
void TestAccounts::registerThenSignIn_data()
{
    QTest::addColumn<QString>("profession");
    QTest::addColumn<QStringList>("defaults"); // ivaID, raPercentuale, cassaPercentuale, inpsPercentuale, rpPercentuale
    QTest::newRow("Inarcassa") << "2" << QStringList { "1", "20", "4", "0", "0" };
    QTest::newRow("Enasarco") << "8" << QStringList { "1", "23", "0", "0", "8.5" };
    QTest::newRow("gestione separata") << "1" << QStringList { "1", "20", "0", "4", "0" };
}

// Follows a new account from registration to its first sign-in. Registration answers "1", while a
// sign-in that succeeds answers with its own action code, "UT62".
void TestAccounts::registerThenSignIn()
{
    QFETCH(QString, profession);
    QFETCH(QStringList, defaults);
    const std::string user = "nuovo." + profession.toStdString();
    // These changes replace the form's standard values, so the names and the email checked below
    // cannot come from a default. The capitals in the email must come back as they were typed.
    const auto registered = m_service->utente(RunningService::registration(user,
        { { "idProfessione", profession.toStdString() }, { "nome", "Giulia" }, { "cognome", "Verdi" },
            { "email", "Giulia.Verdi@Example.com" } }));
    QCOMPARE(registered->status, 200);
    QCOMPARE(registered->code(), QStringLiteral("1"));

    const auto answer = m_service->signIn(user, "password-" + user);
    QCOMPARE(answer->code(), QStringLiteral("UT62"));
    QCOMPARE(childNames(answer->root().child("profilo")), profiloElements);
    // Base64 carries 6 bits a character: 256 / 6 = 42.7, so 43 characters when no "=" padding is
    // added.
    QCOMPARE(answer->text("token").size(), 43); // 256 random bits, URL-safe base64
    QVERIFY(answer->text("jsessionid").size() >= 32);
    QCOMPARE(answer->text("profilo", "user"), QString::fromStdString(user));
    QCOMPARE(answer->text("profilo", "nome"), QStringLiteral("Giulia"));
    QCOMPARE(answer->text("profilo", "cognome"), QStringLiteral("Verdi"));
    QCOMPARE(answer->text("profilo", "email"), QStringLiteral("Giulia.Verdi@Example.com"));
    QCOMPARE(answer->text("profilo", "idProfessione"), profession);
    QCOMPARE(answer->text("profilo", "ragSociale"), QString()); // the client then asks for the billing profile
    // The element itself is there, as the list of names above requires, but it must be empty.
    QCOMPARE(answer->text("profilo", "password"), QString());
    // Must stay in the order given beside the `defaults` column, as the two lists are compared
    // position by position.
    const QStringList figures { answer->text("profilo", "ivaID"), answer->text("profilo", "raPercentuale"),
        answer->text("profilo", "cassaPercentuale"), answer->text("profilo", "inpsPercentuale"),
        answer->text("profilo", "rpPercentuale") };
    QCOMPARE(figures, defaults);
    QVERIFY(answer->text("profilo", "id") != QString());
    QVERIFY(answer->text("profilo", "idUtente") != QString());

    // Two starting payment methods, the bank transfer the default, both the user's own.
    QStringList labels;
    QStringList flags;
    for (const pugi::xml_node& m : answer->root().children("modalitaPagamento")) {
        QCOMPARE(childNames(m), QStringList({ "data", "label", "testo", "isDefault", "owner" }));
        // The owner is the profile's `id`, not its `idUtente`.
        QCOMPARE(text(m.child("owner")), answer->text("profilo", "id"));
        QVERIFY(!text(m.child("data")).isEmpty());
        labels.append(text(m.child("label")));
        flags.append(text(m.child("isDefault")));
        if (text(m.child("label")) == u"Bonifico bancario")
            QVERIFY(text(m.child("testo")).contains(QStringLiteral("bonifico bancario entro 30 giorni")));
    }
    // Checked after the loop because an answer without payment methods would pass the loop
    // untouched. The two lists fix the number, the order and the single default.
    QCOMPARE(labels, QStringList({ "Bonifico bancario", "Contanti" }));
    QCOMPARE(flags, QStringList({ "true", "false" }));
}

// Three spellings of one name must all be refused: the same, in lowercase, and in capitals with
// blanks around it. The last needs the name both trimmed and compared without regard to case.
void TestAccounts::userNameTakenWhateverTheCase()
{
    QCOMPARE(m_service->utente(RunningService::registration("Anna.Bianchi"))->code(), QStringLiteral("1"));
    for (const char* again : { "Anna.Bianchi", "anna.bianchi", " ANNA.BIANCHI " }) {
        // The email is set because registration() would otherwise build it from the user name. For
        // " ANNA.BIANCHI " it would then hold a blank, and the answer could be about the email
        // instead of the name.
        const auto taken = m_service->utente(RunningService::registration(again, { { "email", "anna@example.com" } }));
        QCOMPARE(taken->code(), QStringLiteral("-1"));
        QCOMPARE(taken->message(), QStringLiteral("Nome utente già in uso: sceglierne un altro."));
    }
}

// Each row changes a form that is otherwise valid, so apart from the first row the message can be
// traced to one field. An empty value takes the field out of the request.
void TestAccounts::registrationChecks_data()
{
    QTest::addColumn<Form>("changes");
    QTest::addColumn<QString>("message");
    const auto required
        = [](const char* caption) { return QStringLiteral("Il campo '%1' è obbligatorio").arg(caption); };
    // One character over the limit of 100, as the 255 for the user name below is one over 254.
    const std::string longName(101, 'x');

    // In the client's order: with everything missing only the first missing field is named.
    QTest::newRow("all missing") << Form { { "nome", "" }, { "cognome", "" }, { "idProfessione", "" }, { "email", "" },
        { "user", "" }, { "password", "" } }
                                 << required("Nome");
    // The blanks are sent, since only an empty value removes a field. The service must treat them
    // like a missing name.
    QTest::newRow("nome blank") << Form { { "nome", "   " } } << required("Nome");
    QTest::newRow("cognome") << Form { { "cognome", "" } } << required("Cognome");
    QTest::newRow("professione") << Form { { "idProfessione", "" } } << required("Professione");
    // -1 counts as nothing chosen and gets the "obbligatorio" message. An unknown number such as
    // 999, further down, gets the one about an invalid profession.
    QTest::newRow("professione -1") << Form { { "idProfessione", "-1" } } << required("Professione");
    QTest::newRow("email") << Form { { "email", "" } } << required("Email");
    QTest::newRow("user") << Form { { "user", "" } } << required("Nome utente");
    QTest::newRow("password") << Form { { "password", "" } } << required("Password");
    QTest::newRow("nome too long") << Form { { "nome", longName } }
                                   << QStringLiteral("Il campo 'Nome' è troppo lungo: al massimo 100 caratteri.");
    QTest::newRow("user too long") << Form { { "user",
        std::string(255, 'u') } } << QStringLiteral("Il campo 'Nome utente' è troppo lungo: al massimo 254 caratteri.");
    const QString badEmail = QStringLiteral("Indirizzo email non valido: controllarlo e riprovare.");
    for (const char* email : { "mario", "mario@", "@example.com", "mario@example", "mario rossi@example.com",
             "mario@@example.com", "mario@example..com", "<mario@example.com>" })
        QTest::newRow(email) << Form { { "email", email } } << badEmail;
    // Two characters where three are needed; the short password below likewise has seven where
    // eight are needed.
    QTest::newRow("user too short") << Form { { "user", "ab" } }
                                    << QStringLiteral("Il nome utente deve contenere almeno 3 caratteri.");
    // The line break stands inside the name, so trimming the ends cannot remove it and the check
    // on characters has to find it.
    QTest::newRow("user with a line break")
        << Form { { "user", "mario\nrossi" } }
        << QStringLiteral("Il nome utente non può contenere caratteri di controllo.");
    QTest::newRow("password short") << Form { { "password", "1234567" } }
                                    << QStringLiteral("La password deve contenere almeno 8 caratteri.");
    const QString badProfession = QStringLiteral("Professione non valida: sceglierne una dall'elenco.");
    QTest::newRow("unknown profession") << Form { { "idProfessione", "999" } } << badProfession;
    // The text begins with a valid profession id, so reading just the leading digits would accept
    // it. The whole value has to be a number.
    QTest::newRow("profession not a number") << Form { { "idProfessione", "2 OR 1=1" } } << badProfession;
}

// Counts the accounts, sends one faulty form and counts again. A refusal must carry the expected
// message and leave the table as it was.
void TestAccounts::registrationChecks()
{
    QFETCH(Form, changes);
    {
        // The block ends the query before the request is sent, so no read stays open on the test's
        // connection while the service works on the same database.
        QSqlQuery q
            = sql::exec(m_service->service().store().connection(), QStringLiteral("SELECT COUNT(*) FROM utente"));
        QVERIFY(q.next());
        m_accountsBefore = q.value(0).toInt();
    }
    QFETCH(QString, message);
    const auto answer = m_service->utente(RunningService::registration("controllo.campi", changes));
    QCOMPARE(answer->code(), QStringLiteral("-1"));
    QCOMPARE(answer->message(), message);
    // Nothing was created: the same name is still free.
    QSqlQuery q = sql::exec(m_service->service().store().connection(), QStringLiteral("SELECT COUNT(*) FROM utente"));
    QVERIFY(q.next());
    // A count finds an account created under whatever name, which matters because some rows change
    // the user name as well.
    QCOMPARE(q.value(0).toInt(), m_accountsBefore);
}

void TestAccounts::passwordStoredAsArgon2idOnly()
{
    const std::string user = "hash.controllo";
    const std::string password = "password-" + user;
    const auto answer = signedIn(user);
    QCOMPARE(answer->code(), QStringLiteral("UT62"));
    const QString token = answer->text("token");
    {
        QSqlQuery q = sql::exec(m_service->service().store().connection(),
            QStringLiteral("SELECT password_hash FROM utente WHERE nome_utente = ?"), { QString::fromStdString(user) });
        QVERIFY(q.next());
        const QString hash = q.value(0).toString();
        QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(hash));
    }
    // Neither the password nor the session token is anywhere in the database's files (the
    // SQLite file's bytes; the PostgreSQL run holds no file of its own).
    if (ScratchDatabase::postgresRun())
        return;
    QByteArray bytes;
    for (const QString& suffix : { QString(), QStringLiteral("-wal") }) {
        QFile file(m_service->databaseFile() + suffix);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    QVERIFY(bytes.contains(QByteArray::fromStdString(user))); // the files are the right ones
    QVERIFY(!bytes.contains(QByteArray::fromStdString(password)));
    QVERIFY(!bytes.contains(token.toLatin1()));
}

// Three kinds of failure must look the same: a known name with a wrong password, an unknown name
// with a password that belongs to another account, and empty fields. A different text would tell a
// caller which names exist.
void TestAccounts::wrongPasswordAndUnknownUserAlike()
{
    QCOMPARE(m_service->utente(RunningService::registration("stesso.messaggio"))->code(), QStringLiteral("1"));
    const auto wrongPassword = m_service->signIn("stesso.messaggio", "non-la-password");
    const auto unknownUser = m_service->signIn("nessuno.cosi", "password-stesso.messaggio");
    const auto empty = m_service->signIn("", "");
    // Plain pointers, because an initializer list copies its elements and a unique_ptr cannot be
    // copied. The answers stay owned by the three variables above.
    for (const auto* answer : { wrongPassword.get(), unknownUser.get(), empty.get() }) {
        QCOMPARE(answer->code(), QStringLiteral("-1"));
        QCOMPARE(answer->message(), wrongCredentials);
        // The element must be absent altogether; comparing its text with "" would also accept an
        // empty one.
        QVERIFY(!answer->root().child("token"));
    }
}

void TestAccounts::repeatedFailuresSlowDownThenLock()
{
    const std::string user = "blocco.prova";
    const std::string password = "password-" + user;
    QCOMPARE(m_service->utente(RunningService::registration(user))->code(), QStringLiteral("1"));

    // Two failures, then a success: the count starts again.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(m_service->signIn(user, "sbagliata")->message(), wrongCredentials);
    QCOMPARE(m_service->signIn(user, password)->code(), QStringLiteral("UT62"));

    // Three more failures are refused at once. Then an attempt too soon after the last failure
    // is refused unchecked and uncounted, the right password too, and the wait doubles with
    // every failure; no request sleeps for it.
    const qint64 slept = m_clock->slept();
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(m_service->signIn(user, "sbagliata")->message(), wrongCredentials);
    const auto tooSoon = m_service->signIn(user, password);
    QCOMPARE(tooSoon->message(), tryAgainInOneSecond);
    QVERIFY(!tooSoon->root().child("token"));
    m_clock->advance(500ms);
    QCOMPARE(m_service->signIn(user, "sbagliata")->message(), wrongCredentials);
    m_clock->advance(999ms);
    QCOMPARE(m_service->signIn(user, "sbagliata")->message(), tryAgainInOneSecond);
    m_clock->advance(1ms);

    // The fifth failure locks the name; then even the right password is refused.
    const auto fifth = m_service->signIn(user, "sbagliata");
    QCOMPARE(fifth->code(), QStringLiteral("-1"));
    QCOMPARE(fifth->message(), lockedOut);
    const auto locked = m_service->signIn(" BLOCCO.prova", password);
    QCOMPARE(locked->message(), lockedOut);
    QVERIFY(!locked->root().child("token"));
    QCOMPARE(m_clock->slept(), slept);

    m_clock->advance(10min);
    QCOMPARE(m_service->signIn(user, password)->message(),
        QStringLiteral("Troppi tentativi di accesso non riusciti: riprovare tra 5 minuti."));
    m_clock->advance(5min + 1s);
    QCOMPARE(m_service->signIn(user, password)->code(), QStringLiteral("UT62"));
    // The success cleared the failures: one more is an ordinary refusal.
    QCOMPARE(m_service->signIn(user, "sbagliata")->message(), wrongCredentials);
    QCOMPARE(m_service->signIn(user, "sbagliata")->message(), wrongCredentials);
}

void TestAccounts::ownerSignsInFromAnotherAddress()
{
    const std::string user = "bersaglio.prova";
    const std::string password = "password-" + user;
    QCOMPARE(m_service->utente(RunningService::registration(user))->code(), QStringLiteral("1"));
    const auto from = [&](const char* address, const std::string& pw) {
        return postFrom(
            m_service->port(), address, "/GestioneUtente.do", "action=UT62&user=" + user + "&password=" + pw);
    };
    // Five failures from one address lock the name there, and only there.
    for (int i = 0; i < 5; ++i) {
        m_clock->advance(5s);
        QCOMPARE(from("127.0.0.6", "sbagliata")->message(), i < 4 ? wrongCredentials : lockedOut);
    }
    QCOMPARE(from("127.0.0.6", password)->message(), lockedOut);
    const auto owner = from("127.0.0.7", password);
    QCOMPARE(owner->code(), QStringLiteral("UT62"));
    QVERIFY(!owner->text("token").isEmpty());
    // The owner's success does not lift the lock of the other address.
    QCOMPARE(from("127.0.0.6", password)->message(), lockedOut);
    m_clock->advance(16min);
}

void TestAccounts::addressLocksSoonerForManyNames()
{
    // Twenty failures of as many names from one address lock that address for every name,
    // before any one name is locked; other addresses are not touched.
    const std::string user = "vicino.prova";
    QCOMPARE(m_service->utente(RunningService::registration(user))->code(), QStringLiteral("1"));
    QStringList answers;
    for (int i = 0; i < 21; ++i) {
        answers.append(postFrom(m_service->port(), "127.0.0.8", "/GestioneUtente.do",
            "action=UT62&user=nome" + std::to_string(i) + "&password=qualcosa")
                           ->message());
    }
    QCOMPARE(answers.mid(0, 19), QStringList(19, wrongCredentials));
    QCOMPARE(answers.mid(19), QStringList({ lockedOut, lockedOut }));
    QCOMPARE(postFrom(m_service->port(), "127.0.0.8", "/GestioneUtente.do",
                 "action=UT62&user=" + user + "&password=password-" + user)
                 ->message(),
        lockedOut);
    QCOMPARE(m_service->signIn(user, "password-" + user)->code(), QStringLiteral("UT62"));
    m_clock->advance(16min);
}

void TestAccounts::clientBehindATrustedProxy()
{
    // Behind a load balancer every connection comes from it: the address the throttle counts is
    // the client the balancer names, and only a trusted balancer is believed.
    const RunningService behind({ QStringLiteral("--trusted-proxy"), QStringLiteral("127.0.0.9") }, m_clock);
    QVERIFY(behind.started());
    const std::string user = "dietro.proxy";
    QCOMPARE(behind.utente(RunningService::registration(user))->code(), QStringLiteral("1"));
    const auto signIn = [&](const char* peer, const std::string& forwardedFor, const std::string& name,
                            const std::string& password) {
        return postFrom(behind.port(), peer, "/GestioneUtente.do", "action=UT62&user=" + name + "&password=" + password,
            forwardedFor.empty() ? std::string() : "X-Forwarded-For: " + forwardedFor + "\r\n");
    };
    const std::string password = "password-" + user;
    // One client guesses twenty names through the balancer: that client is locked out...
    for (int i = 0; i < 20; ++i)
        signIn("127.0.0.9", "203.0.113.5", "nome" + std::to_string(i), "qualcosa");
    QCOMPARE(signIn("127.0.0.9", "203.0.113.5", user, password)->message(), lockedOut);
    // ...also when it puts another address first, which the balancer only passed on...
    QCOMPARE(signIn("127.0.0.9", "198.51.100.7, 203.0.113.5", user, password)->message(), lockedOut);
    // ...while the owner, through the same balancer from elsewhere, signs in.
    QCOMPARE(signIn("127.0.0.9", "198.51.100.7", user, password)->code(), QStringLiteral("UT62"));

    // A peer that is no trusted balancer is its own client, whatever it says it forwards.
    for (int i = 0; i < 20; ++i)
        signIn("127.0.0.10", "198.51.100.8", "altro" + std::to_string(i), "qualcosa");
    QCOMPARE(signIn("127.0.0.10", "198.51.100.9", user, password)->message(), lockedOut);
    QCOMPARE(signIn("127.0.0.10", "", user, password)->message(), lockedOut);
    m_clock->advance(16min);
}

void TestAccounts::lockCountsUnknownNamesToo()
{
    // The lock does not tell a known name from an unknown one (each attempt after the wait).
    QStringList messages;
    for (int i = 0; i < 6; ++i) {
        m_clock->advance(5s);
        messages.append(m_service->signIn("nome.inesistente", "qualcosa")->message());
    }
    QCOMPARE(messages,
        QStringList({ wrongCredentials, wrongCredentials, wrongCredentials, wrongCredentials, lockedOut, lockedOut }));
    // Failures older than the window no longer count.
    m_clock->advance(16min);
    QCOMPARE(m_service->signIn("nome.inesistente", "qualcosa")->message(), wrongCredentials);
}

// A session is found by token and user id together. Each half is tried with a wrong or missing
// other half, and all refusals must read the same.
void TestAccounts::tokenWorksOnlyWithItsOwnUser()
{
    const auto a = signedIn("sessione.a");
    const auto b = signedIn("sessione.b");
    QCOMPARE(a->code(), QStringLiteral("UT62"));
    QCOMPARE(b->code(), QStringLiteral("UT62"));
    const QString tokenA = a->text("token");
    const QString idA = a->text("profilo", "idUtente");
    const QString idB = b->text("profilo", "idUtente");
    QVERIFY(idA != idB);

    // Shows first that the pair is valid, so the refusals below come from what each case changes.
    QCOMPARE(m_service->reload(tokenA, idA)->code(), QStringLiteral("UT64"));
    // Changes the first character only: "A" becomes "B", anything else becomes "A". The result has
    // the right length and alphabet but was not issued, unlike the malformed token in the list.
    const QString otherToken = QString(tokenA).replace(0, 1, tokenA.startsWith(u'A') ? u'B' : u'A');
    const struct {
        const char* what;
        QString token;
        QString id;
    } refused[]
        = { { "another user's id", tokenA, idB }, { "no id", tokenA, QString() }, { "no token", QString(), idA },
              { "an unknown token", otherToken, idA }, { "a malformed token", QStringLiteral("' OR '1'='1"), idA } };
    for (const auto& r : refused) {
        // An empty QString here is sent as an empty parameter; the parameter is not left out.
        const auto answer = m_service->reload(r.token, r.id);
        // r.what names the case that failed, since the cases share one loop and would otherwise
        // look alike in the log.
        QVERIFY2(answer->code() == u"-1", r.what);
        QCOMPARE(answer->message(), invalidSession);
        QVERIFY2(!answer->root().child("profilo"), r.what);
    }

    // A new sign-in gives a new token; the first device's session stays.
    const auto again = m_service->signIn("sessione.a", "password-sessione.a");
    QCOMPARE(again->code(), QStringLiteral("UT62"));
    QVERIFY(again->text("token") != tokenA);
    QVERIFY(again->text("jsessionid") != a->text("jsessionid"));
    QCOMPARE(m_service->reload(again->text("token"), idA)->code(), QStringLiteral("UT64"));
    QCOMPARE(m_service->reload(tokenA, idA)->code(), QStringLiteral("UT64"));
}

// The idle limit is 12 hours. The test stays two minutes under it twice, then goes one minute
// over.
void TestAccounts::idleSessionExpires()
{
    const auto answer = signedIn("scade.inattiva");
    const QString token = answer->text("token");
    const QString id = answer->text("profilo", "idUtente");
    // Idle time counts from the last request.
    m_clock->advance(12h - 2min);
    QCOMPARE(m_service->reload(token, id)->code(), QStringLiteral("UT64"));
    m_clock->advance(12h - 2min);
    // 23 hours 56 minutes after the sign-in, well past 12 hours. The session is alive only because
    // the previous reload started the idle time anew.
    QCOMPARE(m_service->reload(token, id)->code(), QStringLiteral("UT64"));
    m_clock->advance(12h + 1min);
    const auto expired = m_service->reload(token, id);
    QCOMPARE(expired->code(), QStringLiteral("-1"));
    QCOMPARE(expired->message(), invalidSession);
    // Gone for good: turning the clock back does not revive it.
    m_clock->advance(-(12h + 1min));
    // The clock again shows the time of the last good request, so the idle time would be zero. A
    // refusal here means that the session was ended, not just judged too old at that moment.
    QCOMPARE(m_service->reload(token, id)->code(), QStringLiteral("-1"));
    // Undoes the step back, so that the tests after this one do not start in the past of the
    // shared clock.
    m_clock->advance(12h + 1min);
}

void TestAccounts::renewalFollowsEachRequest()
{
    const auto answer = signedIn("rinnovo.uso");
    const QString token = answer->text("token");
    const QString id = answer->text("profilo", "idUtente");
    // A request 30 s after the sign-in moves the end of the idle time 30 s on, too.
    m_clock->advance(30s);
    QCOMPARE(m_service->reload(token, id)->code(), QStringLiteral("UT64"));
    m_clock->advance(12h - 10s);
    QCOMPARE(m_service->reload(token, id)->code(), QStringLiteral("UT64"));
    m_clock->advance(12h);
    QCOMPARE(m_service->reload(token, id)->message(), invalidSession);
}

void TestAccounts::signOutEndsOnlyThatSession()
{
    const auto first = signedIn("uscita.utente");
    const auto second = m_service->signIn("uscita.utente", "password-uscita.utente");
    const auto other = signedIn("uscita.altro");
    const QString id = first->text("profilo", "idUtente");
    const QString otherId = other->text("profilo", "idUtente");
    const auto logout = [&](const QString& token, const QString& user) {
        return m_service->utente({ { "action", "UT70" }, { "token", token.toStdString() },
            { "idUtenteInLavorazione", user.toStdString() } });
    };
    // Someone else's token with this user's id, and this user's with another id: nothing ends.
    QCOMPARE(logout(other->text("token"), id)->message(), invalidSession);
    QCOMPARE(logout(first->text("token"), otherId)->message(), invalidSession);
    QCOMPARE(m_service->reload(first->text("token"), id)->code(), QStringLiteral("UT64"));

    const auto out = logout(first->text("token"), id);
    QCOMPARE(out->code(), QStringLiteral("UT70"));
    QCOMPARE(out->message(), QString());
    // That token is refused from now on, as an expired one; the user's other device and the
    // other user stay signed in.
    QCOMPARE(m_service->reload(first->text("token"), id)->message(), invalidSession);
    QCOMPARE(logout(first->text("token"), id)->message(), invalidSession);
    QCOMPARE(m_service->reload(second->text("token"), id)->code(), QStringLiteral("UT64"));
    QCOMPARE(m_service->reload(other->text("token"), otherId)->code(), QStringLiteral("UT64"));
}

// Keeps the session busy so that the idle limit of 12 hours cannot end it, which leaves the 30
// days as the one reason for the refusal at the end.
void TestAccounts::sessionExpiresAfterAbsoluteLifetime()
{
    const auto answer = signedIn("scade.assoluta");
    const QString token = answer->text("token");
    const QString id = answer->text("profilo", "idUtente");
    // Used every 11 hours, never idle for long, it still ends 30 days after the sign-in.
    auto elapsed = std::chrono::hours(0);
    // 30 days are 720 hours. The loop makes 65 steps of 11 hours and stops at 715, because another
    // step would reach 726.
    while (elapsed + 11h < std::chrono::hours(30 * 24)) {
        m_clock->advance(11h);
        elapsed += 11h;
        QVERIFY2(m_service->reload(token, id)->code() == u"UT64", qPrintable(QString::number(elapsed.count())));
    }
    // Moves on by the 5 hours left and one minute, to 720 hours and 1 minute after the sign-in.
    // Five hours idle are within the limit, so only the absolute one can apply.
    m_clock->advance(std::chrono::hours(30 * 24) - elapsed + 1min);
    QCOMPARE(m_service->reload(token, id)->message(), invalidSession);
}

// Changes the profile behind the session's back and expects the reload to show the new values
// while the session itself stays the same.
void TestAccounts::reloadAnswersFreshProfile()
{
    const auto answer = signedIn("ricarica.profilo");
    const QString token = answer->text("token");
    const QString id = answer->text("profilo", "idUtente");
    // Written straight to the database after the sign-in, so a reload that answered from a copy
    // made at sign-in would fail. The "&" in the name also has to be escaped in the answer, or the
    // XML would not parse back to the same text.
    sql::exec(m_service->service().store().connection(),
        QStringLiteral("UPDATE profilo SET rag_sociale = ?, pec_usa = 1 WHERE id_utente = ?"),
        { QStringLiteral("Studio Rossi & C."), id.toLongLong() });

    const auto reloaded = m_service->reload(token, id);
    QCOMPARE(reloaded->code(), QStringLiteral("UT64"));
    // A reload continues the session: both the token and the jsessionid stay those of the sign-in,
    // whereas a new sign-in gives new ones.
    QCOMPARE(reloaded->text("token"), token);
    QCOMPARE(reloaded->text("jsessionid"), answer->text("jsessionid"));
    QCOMPARE(childNames(reloaded->root().child("profilo")), profiloElements);
    QCOMPARE(reloaded->text("profilo", "ragSociale"), QStringLiteral("Studio Rossi & C."));
    // The column holds 1, but the client is sent the word "true".
    QCOMPARE(reloaded->text("profilo", "pecUsa"), QStringLiteral("true"));
    QCOMPARE(reloaded->text("profilo", "password"), QString());
    QCOMPARE(reloaded->text("profilo", "id"), answer->text("profilo", "id"));
    int methods = 0;
    for (const pugi::xml_node& m : reloaded->root().children("modalitaPagamento")) {
        QCOMPARE(text(m.child("owner")), answer->text("profilo", "id"));
        ++methods;
    }
    // Without the count an answer with no payment methods would pass, as the loop would have
    // nothing to check.
    QCOMPARE(methods, 2);
}

// Creates a QCoreApplication, so the tests run without a display. The .moc file included after it
// is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
