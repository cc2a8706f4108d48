/*
 * Drives the e-mail view through the application's navigator on a network that records requests
 * and plays back queued answers. Each test builds its own bench, opens the view from document
 * data, acts as the user would and then compares the view's fields, the message boxes and the
 * requests sent to the e-mail path. An answer has to be queued before the send that consumes it,
 * and results are polled because they arrive through the event loop.
 */
#include "BancoSchermi.h"
#include "Config.h"
#include "EmailDettaglio.h"
#include "FixtureServer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be imported by name, or the linker may drop it and its
// types would be unknown at run time.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
const QString kPath = QStringLiteral("/Email.do");
// Data as a document's screen would pass it; tests that need other values change a copy.
const QVariantMap kDati { { "idPDF", "41" }, { "idContatto", "12" }, { "nomePDF", "Fattura_3_2026.pdf" },
    { "emailContatto", "cliente@example.com" } };
} // namespace

// The e-mail view on the recording network: its prefill, the request with every field, what a
// success, a refusal and a transport fault show, and one message for a double tap.
class TestEmailDettaglio : public QObject {
    Q_OBJECT

    struct Banco : BancoSchermi {
        // A constructor can't fail a test, so the screens are set up only after a successful
        // sign-in and each test checks accesso() again itself.
        explicit Banco(const QString& email = QStringLiteral("anna@studio-neri.example"))
            : BancoSchermi(profilo(email))
        {
            if (accesso())
                conSchermi();
        }
        // Static because it runs while the base class is still being initialised, before any
        // member of this object may be used.
        static Profilo profilo(const QString& email)
        {
            Profilo p;
            p.profiloExtra = QStringLiteral("<email>%1</email>").arg(email);
            return p;
        }
        // Gives null if the navigator refuses the push or the current item is of another type, so
        // callers check the result before using it.
        EmailDettaglio* apri(const QVariantMap& dati = kDati)
        {
            if (!nav->push(QStringLiteral("EmailDettaglio"), dati, true))
                return nullptr;
            return qobject_cast<EmailDettaglio*>(nav->currentItem());
        }
    };

private slots:
    // The style has to be chosen before any QML that uses Controls is loaded, hence here, ahead of
    // the first test.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void prefill_data()
    {
        QTest::addColumn<QString>("nomePDF");
        QTest::addColumn<QString>("emailContatto");
        QTest::addColumn<QString>("allegato");
        // The ending is added to the whole name, even one that has it already:
        // "Fattura_3_2026.pdf" gives "Fattura_3_2026.pdf.PDF".
        QTest::newRow("a .pdf name") << "Fattura_3_2026.pdf"
                                     << "cliente@example.com"
                                     << "Fattura_3_2026.pdf.PDF";
        QTest::newRow("no ending, no client address") << "Preventivo 7"
                                                      << ""
                                                      << "Preventivo 7.PDF";
    }
    void prefill()
    {
        QFETCH(QString, nomePDF);
        QFETCH(QString, emailContatto);
        QFETCH(QString, allegato);
        Banco b;
        QVERIFY(b.accesso());
        QVariantMap dati = kDati;
        dati.insert("nomePDF", nomePDF);
        dati.insert("emailContatto", emailContatto);
        EmailDettaglio* e = b.apri(dati);
        QVERIFY(e);
        QCOMPARE(e->state(), EmailDettaglio::STATO_MODULO);
        // The sender is the profile's address, also without a client address.
        QCOMPARE(e->mittente(), QStringLiteral("anna@studio-neri.example"));
        QCOMPARE(e->destinatario(), emailContatto);
        QCOMPARE(e->cc(), QString());
        QCOMPARE(e->oggetto(), nomePDF);
        QCOMPARE(e->testo(), QString());
        QCOMPARE(e->nomeAllegato(), allegato);
        // A second activation keeps what the user typed.
        e->setDestinatario(QStringLiteral("altro@example.com"));
        // The address typed above differs from the prefill of both rows, so a prefill repeated
        // here would show.
        e->init();
        QCOMPARE(e->destinatario(), QStringLiteral("altro@example.com"));
    }

    // Every field travels; a success says so and leaves the view open as it was; a double tap
    // while the first send is under way sends nothing more.
    void sendOnceAndStayOpen()
    {
        Banco b;
        QVERIFY(b.accesso());
        EmailDettaglio* e = b.apri();
        QVERIFY(e);
        e->setCc(QStringLiteral("amministrazione@example.com"));
        e->setCopiaAMe(true);
        e->setOggetto(QStringLiteral("La fattura di marzo"));
        e->setTesto(QStringLiteral("Buongiorno,\nin allegato."));
        // The answer is held until rilascia(), which keeps the send under way long enough to check
        // the busy state and tap again.
        b.rete.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(Config::ACTION_EM_SEND_FA)));
        e->inviaEmail();
        QVERIFY(e->inInvio());
        QVERIFY(b.waiter());
        e->inviaEmail();
        QTRY_COMPARE(b.rete.trattenute(), 1);
        QCOMPARE(b.inviate(kPath).size(), 1);
        const ReteRegistrata::Inviata q = b.inviate(kPath).constFirst();
        // Sender and recipient are not set in this test, so they prove that the prefill travels
        // too; the line break in the text must arrive unchanged, and the flag set to true is sent
        // as "1".
        const std::pair<const char*, const char*> atteso[]
            = { { "action", "EM01" }, { "token", "tok-7" }, { "idUtenteInLavorazione", "u7" }, { "idPDF", "41" },
                  { "idContatto", "12" }, { "mittente", "anna@studio-neri.example" },
                  { "destinatario", "cliente@example.com" }, { "cc", "amministrazione@example.com" },
                  { "copiaAMe", "1" }, { "oggetto", "La fattura di marzo" }, { "testo", "Buongiorno,\nin allegato." } };
        for (const auto& [nome, valore] : atteso)
            QCOMPARE(q.valore(QString::fromLatin1(nome)), QString::fromUtf8(valore));
        b.rete.rilascia();
        QTRY_VERIFY(!e->inInvio());
        QVERIFY(!b.waiter());
        QCOMPARE(b.messaggi(), QStringList({ "Info: L'email è stata inviata" }));
        QCOMPARE(b.nav->currentItem(), e);
        QCOMPARE(e->oggetto(), QStringLiteral("La fattura di marzo"));
        QCOMPARE(e->cc(), QStringLiteral("amministrazione@example.com"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("corpo"); // empty: no answer at all
        QTest::addColumn<QString>("messaggio");
        // A refusal that carries a text is shown with that text; the next row's code has none and
        // falls back to the general message.
        QTest::newRow("refused") << FixtureServer::envelope(QStringLiteral("-1"),
            QStringLiteral("L'indirizzo del destinatario non è valido: indicare un solo indirizzo email."))
                                 << "Attenzione: L'indirizzo del destinatario non è valido: indicare un solo "
                                    "indirizzo email.";
        QTest::newRow("another code") << FixtureServer::envelope(QStringLiteral("UT64"))
                                      << QStringLiteral("Attenzione: ") + Config::MSG_000;
        // "-" is no body but a marker, which failures() turns into an HTTP 500.
        QTest::newRow("server error") << QByteArray("-") << QStringLiteral("Attenzione: ") + Config::MSG_000;
    }
    void failures()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        EmailDettaglio* e = b.apri();
        QVERIFY(e);
        b.rete.accoda(corpo == "-" ? ReteRegistrata::http(500) : ReteRegistrata::Esito { corpo });
        e->inviaEmail();
        QTRY_VERIFY(!e->inInvio());
        // Comparing the whole list also proves that one failure shows exactly one box.
        QCOMPARE(b.messaggi(), QStringList({ messaggio }));
        QCOMPARE(b.nav->currentItem(), e);
        QCOMPARE(e->destinatario(), QStringLiteral("cliente@example.com"));
        // The view can send again.
        b.rete.accoda(FixtureServer::envelope(Config::ACTION_EM_SEND_FA));
        // The error box is still open here. The expected count of 2 is the failed request plus
        // this one.
        e->inviaEmail();
        QTRY_COMPARE(b.inviate(kPath).size(), 2);
    }

    void cancelPops()
    {
        Banco b;
        QVERIFY(b.accesso());
        // Taken before the view is pushed, so an equal depth after annulla() means that just this
        // view was removed.
        const qsizetype prima = b.nav->depth();
        EmailDettaglio* e = b.apri();
        QVERIFY(e);
        e->annulla();
        QCOMPARE(b.nav->depth(), prima);
        QCOMPARE(b.inviate(kPath).size(), 0);
    }
};

QTEST_MAIN(TestEmailDettaglio)
#include "tst_emaildettaglio.moc"
