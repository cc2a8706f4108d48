// Sending a document's PDF by e-mail ("EM01"): the message as it leaves (the configured sender
// with the user's name, Reply-To, To, Cc, the sender's hidden copy, the PDF attached byte for
// byte), the refusals that store nothing, the hourly limit; and delivery through a real SMTP
// conversation on a loopback port: a server refusing for a while or down is tried again and
// delivers once it accepts, exactly once, also across a restart of the service.

#include "Eml.h"
#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "ServiceFixture.h"
#include "SmtpSink.h"
#include "actions/Allegati.h"
#include "actions/Email.h"
#include "mail/MailQueue.h"
#include "store/Sql.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// The .eml files of an outbox folder, read whole.
QList<Eml> outboxMessages(const QString& folder)
{
    QList<Eml> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.append(Eml::parse(file.readAll()));
    }
    return out;
}

// The outbox rows' states, in order of storing.
QList<int> outboxStates(Store& store)
{
    QList<int> states;
    QSqlQuery q = sql::exec(store.connection(), QStringLiteral("SELECT stato FROM posta_uscita ORDER BY id"));
    while (q.next())
        states.append(q.value(0).toInt());
    return states;
}

} // namespace

class TestEmail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void sendsThePdfWithItsHeaders();
    void refusalsStoreNothing_data();
    void refusalsStoreNothing();
    void hourlyLimit();
    void smtpDeliveryAndRetries_data();
    void smtpDeliveryAndRetries();
    void finalRefusalIsGivenUp();
    void restartBetweenAcceptAndDelivery();
    void aResendUnderItsRequestIdSendsOnce();

private:
    [[nodiscard]] Answer send(qint64 user, const Parameters& changes) const
    {
        Parameters p;
        const std::pair<const char*, QString> base[]
            = { { "idPDF", m_idPdf }, { "destinatario", "cliente@example.com" }, { "mittente", "alice@example.com" },
                  { "oggetto", "Fattura 1" }, { "testo", "Buongiorno,\n.in allegato." } };
        for (const auto& [name, value] : base) {
            if (!changes.contains(QString::fromLatin1(name)))
                p.append(QString::fromLatin1(name), value);
        }
        for (const auto& name :
            { "idPDF", "destinatario", "mittente", "cc", "copiaAMe", "oggetto", "testo", "idContatto" }) {
            if (changes.contains(QString::fromLatin1(name)))
                p.append(QString::fromLatin1(name), changes.value(QString::fromLatin1(name)));
        }
        return m_fixture->call(&Email::send, user, p);
    }

    std::unique_ptr<HandlerFixture> m_fixture;
    qint64 m_alice = 0;
    qint64 m_bob = 0;
    qint64 m_client = 0;
    QString m_idPdf;
};

void TestEmail::initTestCase_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestEmail::init()
{
    QFETCH_GLOBAL(QString, database);
    m_fixture = std::make_unique<HandlerFixture>(database);
    QVERIFY(m_fixture->open());
    m_alice = m_fixture->addUser(QStringLiteral("alice"));
    m_bob = m_fixture->addUser(QStringLiteral("bob"));
    m_client = addClient(*m_fixture, m_alice, QStringLiteral("Cliente Uno"));
    const Answer invoice = saveInvoice(*m_fixture, m_alice, m_client, QString());
    m_idPdf = pdfIdOf(invoice);
    QVERIFY(!m_idPdf.isEmpty());
}

void TestEmail::sendsThePdfWithItsHeaders()
{
    m_fixture->store().transaction([&](const QSqlDatabase& tx) {
        BillingProfile profile = AccountStore::byId(tx, m_alice)->profilo;
        profile.ragSociale = QStringLiteral("Studio Verdi");
        AccountStore::saveBillingProfile(tx, m_alice, profile, 0);
    });
    const Answer answer = send(m_alice,
        { { "cc", "amministrazione@example.com" }, { "copiaAMe", "1" }, { "idContatto", QString::number(m_client) } });
    QCOMPARE(answer.code(), Email::actionSend);
    m_fixture->mail().flush();
    const QList<Eml> sent = outboxMessages(m_fixture->outboxDir());
    QCOMPARE(sent.size(), 1);
    const Eml& eml = sent.constFirst();
    // The service's own address sends it, in the user's name; replies go to the user.
    QCOMPARE(eml.headers.value("from"), QByteArray("\"Studio Verdi via Quillora\" <noreply@example.com>"));
    QCOMPARE(eml.headers.value("reply-to"), QByteArray("\"Studio Verdi\" <alice@example.com>"));
    QCOMPARE(eml.headers.value("to"), QByteArray("cliente@example.com"));
    QCOMPARE(eml.headers.value("cc"), QByteArray("amministrazione@example.com"));
    // The sender's copy travels in the envelope only.
    QVERIFY(!eml.headers.contains("bcc"));
    QCOMPARE(eml.subject(), QStringLiteral("Fattura 1"));

    const QList<Eml> parts = eml.parts();
    QCOMPARE(parts.size(), 2);
    QVERIFY(parts[0].headers.value("content-type").startsWith("text/plain"));
    QCOMPARE(QString::fromUtf8(parts[0].decoded()), QStringLiteral("Buongiorno,\r\n.in allegato."));
    QCOMPARE(parts[1].headers.value("content-disposition"), QByteArray("attachment; filename=\"Fattura 1-2024.pdf\""));
    const Answer print = m_fixture->call(&Allegati::print, m_alice, { { "idFile", m_idPdf } });
    QVERIFY(print.isFile());
    QCOMPARE(parts[1].decoded(), print.fileContent());

    QSqlQuery q = sql::exec(m_fixture->db(), QStringLiteral("SELECT idUtente, destinatari FROM posta_uscita"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), m_alice);
    QCOMPARE(q.value(1).toString().split(u'\n'),
        QStringList({ "cliente@example.com", "amministrazione@example.com", "alice@example.com" }));
}

void TestEmail::refusalsStoreNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no recipient") << "destinatario"
                                  << ""
                                  << "Indicare l'indirizzo email del destinatario.";
    QTest::newRow("two recipients") << "destinatario"
                                    << "a@example.com, b@example.com"
                                    << "L'indirizzo del destinatario non è valido";
    QTest::newRow("header in recipient") << "destinatario"
                                         << "a@example.com\r\nBcc: spia@example.com"
                                         << "L'indirizzo del destinatario non è valido";
    QTest::newRow("header in copy") << "cc"
                                    << "a@example.com\nBcc: spia@example.com"
                                    << "L'indirizzo in copia non è valido";
    QTest::newRow("header in sender") << "mittente"
                                      << "alice@example.com\r\nFrom: banca@example.com"
                                      << "L'indirizzo del mittente non è valido";
    QTest::newRow("unknown PDF") << "idPDF"
                                 << "999999"
                                 << "Documento non trovato";
    QTest::newRow("malformed PDF id") << "idPDF"
                                      << "1 OR 1=1"
                                      << "Documento non trovato";
    QTest::newRow("someone else's contact") << "idContatto"
                                            << "bob"
                                            << "Contatto non trovato.";
    QTest::newRow("subject too long") << "oggetto" << QString(Email::maxSubject + 1, u'x')
                                      << "L'oggetto è troppo lungo";
}

void TestEmail::refusalsStoreNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    if (value == u"bob")
        value = QString::number(addClient(*m_fixture, m_bob, QStringLiteral("Cliente di Bob")));
    const Answer answer = send(m_alice, { { field, value } });
    QCOMPARE(answer.code(), QStringLiteral("-1"));
    QVERIFY2(answer.message().startsWith(message), qPrintable(answer.message()));
    QCOMPARE(outboxStates(m_fixture->store()), QList<int>());
}

void TestEmail::hourlyLimit()
{
    // Another user's PDF is as absent as none.
    const Answer other = send(m_bob, {});
    QCOMPARE(other.code(), QStringLiteral("-1"));
    QVERIFY(other.message().startsWith(QStringLiteral("Documento non trovato")));
    const int limit = m_fixture->mail().settings().hourlyLimit;
    for (int i = 0; i < limit; ++i)
        QCOMPARE(send(m_alice, {}).code(), Email::actionSend);
    const Answer over = send(m_alice, {});
    QCOMPARE(over.code(), QStringLiteral("-1"));
    QCOMPARE(over.message(),
        QStringLiteral("Hai già inviato %1 email nell'ultima ora, il massimo consentito: riprova più tardi.")
            .arg(limit));
    // An hour on, the user may send again.
    m_fixture->clock().advance(std::chrono::minutes(61));
    QCOMPARE(send(m_alice, {}).code(), Email::actionSend);
    QCOMPARE(outboxStates(m_fixture->store()).size(), limit + 1);
}

namespace {

// A user signed in on `service` with one saved invoice; the EM01 form that sends its PDF.
Form emailForm(const RunningService& service, const std::string& user)
{
    const QString address = QString::fromStdString(user) + QStringLiteral("@example.com");
    if (service.utente(RunningService::registration(user))->code() != u"1")
        return {};
    const auto signIn = service.signIn(user, "password-" + user);
    const std::string token = signIn->text("token").toStdString();
    const std::string id = signIn->text("profilo", "idUtente").toStdString();
    const Form session { { "token", token }, { "idUtenteInLavorazione", id } };
    Form contact = session;
    contact.insert({ { "action", "CO51" }, { "tipoId", "1" }, { "ragSociale", "Cliente SMTP" } });
    const auto saved
        = parse(service.client()->Post("/GestioneRubrica.do", httplib::Params(contact.begin(), contact.end())));
    Form invoice = session;
    invoice.insert({ { "action", "FA11.1" }, { "tipodoc", "1" }, { "data", "15/03/2024" },
        { "destinatarioIdRubrica", saved->text("contatto", "id").toStdString() },
        { "item",
            "<row><id>0</id><nota><![CDATA[Consulenza]]></nota><idIva>1</idIva><desIva><![CDATA[22%]]></desIva>"
            "<imponibile>0</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
            "<quantita>1</quantita><sconto>0</sconto><importoUnitario>1000</importoUnitario><idListino>-1</idListino>"
            "<desListino><![CDATA[]]></desListino></row>" } });
    const auto fattura
        = parse(service.client()->Post("/GestioneDocumenti.do", httplib::Params(invoice.begin(), invoice.end())));
    Form form = session;
    form.insert(
        { { "action", "EM01" }, { "idPDF", fattura->root().child("fattura").child("pdf").child("id").text().get() },
            { "destinatario", "cliente@example.com" }, { "mittente", address.toStdString() },
            { "oggetto", "Fattura 1/2024" }, { "testo", "In allegato la fattura." } });
    return form;
}

std::unique_ptr<ParsedAnswer> post(const RunningService& service, const Form& form)
{
    return parse(service.client()->Post("/Email.do", httplib::Params(form.begin(), form.end())));
}

// The service over SMTP runs on its own SQLite store; the handler cases cover both databases.
bool onSqliteOnly()
{
    QFETCH_GLOBAL(QString, database);
    return database == u"sqlite";
}

QStringList smtpOptions(quint16 port)
{
    return { QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(port),
        QStringLiteral("--mail-from"), QStringLiteral("Quillora <noreply@quillora.example>"),
        QStringLiteral("--mail-retry-seconds"), QStringLiteral("1") };
}

} // namespace

void TestEmail::smtpDeliveryAndRetries_data()
{
    QTest::addColumn<int>("trouble"); // 0 none, 1 the server refuses for a while, 2 it is down
    QTest::newRow("accepted at once") << 0;
    QTest::newRow("temporary refusals") << 1;
    QTest::newRow("server down") << 2;
}

void TestEmail::smtpDeliveryAndRetries()
{
    if (!onSqliteOnly())
        QSKIP("the running service has its own SQLite store");
    QFETCH(int, trouble);
    SmtpSink sink;
    QVERIFY(sink.port() != 0);
    if (trouble == 1)
        sink.refuse(SmtpSink::Refusal::Temporary);
    if (trouble == 2)
        sink.goDown();
    const RunningService service(smtpOptions(sink.port()));
    QVERIFY(service.started());
    const Form form = emailForm(service, "smtp.user");
    QVERIFY(!form.empty());
    // Stored first: the answer is a success whatever the server does meanwhile.
    QCOMPARE(post(service, form)->code(), QStringLiteral("EM01"));

    if (trouble == 1) {
        QTRY_VERIFY_WITH_TIMEOUT(sink.refusals() >= 2, 20000);
        sink.refuse(SmtpSink::Refusal::None);
    } else if (trouble == 2) {
        QTRY_VERIFY_WITH_TIMEOUT(service.service().mail().retried() >= 2, 20000);
        QVERIFY(sink.comeUp());
    }
    QTRY_COMPARE_WITH_TIMEOUT(sink.received().size(), 1, 20000);
    const SmtpSink::Received& mail = sink.received().constFirst();
    QCOMPARE(mail.mailFrom, QByteArray("<noreply@quillora.example>"));
    QCOMPARE(mail.rcptTo, QList<QByteArray>({ "<cliente@example.com>" }));
    const Eml eml = Eml::parse(mail.data);
    QCOMPARE(eml.headers.value("from"), QByteArray("\"Mario Rossi via Quillora\" <noreply@quillora.example>"));
    QCOMPARE(eml.headers.value("reply-to"), QByteArray("\"Mario Rossi\" <smtp.user@example.com>"));
    const QList<Eml> parts = eml.parts();
    QCOMPARE(parts.size(), 2);
    QVERIFY(parts[1].decoded().startsWith("%PDF-"));
    QVERIFY(pdfText(parts[1].decoded()).contains(QStringLiteral("Consulenza")));
    // Delivered once: marked so (once the conversation has ended), and a later pass sends nothing
    // again. The sink answers from this thread, so the test waits by turning its event loop, never
    // by blocking it.
    QTRY_COMPARE_WITH_TIMEOUT(outboxStates(service.service().store()), QList<int>({ 1 }), 20000);
    QTest::qWait(1500);
    QCOMPARE(sink.received().size(), 1);
}

void TestEmail::finalRefusalIsGivenUp()
{
    if (!onSqliteOnly())
        QSKIP("the running service has its own SQLite store");
    SmtpSink sink;
    sink.refuse(SmtpSink::Refusal::Final);
    const RunningService service(smtpOptions(sink.port()));
    QVERIFY(service.started());
    const Form form = emailForm(service, "final.user");
    QCOMPARE(post(service, form)->code(), QStringLiteral("EM01"));
    QTRY_COMPARE_WITH_TIMEOUT(outboxStates(service.service().store()), QList<int>({ 2 }), 20000);
    QCOMPARE(sink.refusals(), 1);
    QCOMPARE(sink.received().size(), 0);
}

void TestEmail::restartBetweenAcceptAndDelivery()
{
    if (!onSqliteOnly())
        QSKIP("the running service has its own SQLite store");
    SmtpSink sink;
    sink.goDown();
    QTemporaryDir data;
    {
        const RunningService first(smtpOptions(sink.port()), nullptr, data.path());
        QVERIFY(first.started());
        const Form form = emailForm(first, "restart.user");
        QCOMPARE(post(first, form)->code(), QStringLiteral("EM01"));
        QTRY_VERIFY_WITH_TIMEOUT(first.service().mail().retried() >= 1, 20000);
    }
    QVERIFY(sink.comeUp());
    QCOMPARE(sink.received().size(), 0);
    const RunningService second(smtpOptions(sink.port()), nullptr, data.path());
    QVERIFY(second.started());
    QTRY_COMPARE_WITH_TIMEOUT(sink.received().size(), 1, 20000);
    QVERIFY(Eml::parse(sink.received().constFirst().data).parts().value(1).decoded().startsWith("%PDF-"));
    QTRY_COMPARE_WITH_TIMEOUT(outboxStates(second.service().store()), QList<int>({ 1 }), 20000);
    QTest::qWait(1500);
    QCOMPARE(sink.received().size(), 1);
}

void TestEmail::aResendUnderItsRequestIdSendsOnce()
{
    if (!onSqliteOnly())
        QSKIP("the running service has its own SQLite store");
    SmtpSink sink;
    const RunningService service(smtpOptions(sink.port()));
    QVERIFY(service.started());
    Form form = emailForm(service, "resend.user");
    QVERIFY(!form.empty());
    form.emplace("idRichiesta", "invio-0001-di-prova");
    // The network stack sends the request again when the connection closed before the answer:
    // the second send gets the first one's answer and the recipient one message.
    const auto first = service.client()->Post("/Email.do", httplib::Params(form.begin(), form.end()));
    const auto again = service.client()->Post("/Email.do", httplib::Params(form.begin(), form.end()));
    QVERIFY(first && again);
    QCOMPARE(parse(first)->code(), QStringLiteral("EM01"));
    QCOMPARE(again->body, first->body);
    QTRY_COMPARE_WITH_TIMEOUT(sink.received().size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(outboxStates(service.service().store()), QList<int>({ 1 }), 20000);
    QTest::qWait(1500);
    QCOMPARE(sink.received().size(), 1);
    // Another id is another message.
    form.find("idRichiesta")->second = "invio-0002-di-prova";
    QCOMPARE(post(service, form)->code(), QStringLiteral("EM01"));
    QTRY_COMPARE_WITH_TIMEOUT(sink.received().size(), 2, 20000);
}

QTEST_MAIN(TestEmail)
#include "tst_email.moc"
