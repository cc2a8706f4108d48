// The screens under network faults, through the recording network manager: a timeout, a closed
// connection, HTTP 500, a truncated body, a body that is no XML, a slow service. Each save ends
// in its message (or, for the slow service, in its success once the answer comes), the waiter
// goes, nothing hangs, and what the user typed is still in the form, so that the save can be
// tried again.

#include "BancoEditori.h"
#include "Config.h"
#include "DettaglioPreventivo.h"
#include "FixtureServer.h"
#include "MessageBox.h"
#include "Navigatore.h"
#include "RubricaDettaglio.h"

#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {

QByteArray numeroPreventivo(const QString& numero)
{
    return FixtureServer::envelope(
        Config::ACTION_PR_NUMERO, {}, QStringLiteral("<preventivo><numero>%1</numero></preventivo>").arg(numero));
}

const QByteArray salvatoPreventivo = FixtureServer::envelope(
    Config::ACTION_PR_SAVE_GEN, {}, QStringLiteral("<preventivo><id>31</id><numero>4</numero></preventivo>"));

// What the save gets, and the box it ends in ("" for the saved notice).
void tabella()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("timeout") << 0 << Config::MSG_IRRAGGIUNGIBILE;
    QTest::newRow("closed connection") << 1 << Config::MSG_IRRAGGIUNGIBILE;
    QTest::newRow("HTTP 500") << 2 << Config::MSG_000;
    QTest::newRow("truncated body") << 3 << Config::MSG_000;
    QTest::newRow("not XML") << 4 << Config::MSG_000;
    QTest::newRow("slow service") << 5 << QString();
}

ReteRegistrata::Esito esito(int caso, const QByteArray& riuscito)
{
    switch (caso) {
    case 0:
        return ReteRegistrata::guasto(QNetworkReply::OperationCanceledError); // the transfer timeout
    case 1:
        return ReteRegistrata::guasto(QNetworkReply::RemoteHostClosedError);
    case 2:
        return ReteRegistrata::http(500, QByteArrayLiteral("<html>Internal Server Error</html>"));
    case 3:
        return ReteRegistrata::Esito { riuscito.left(riuscito.size() / 2) };
    case 4:
        return ReteRegistrata::Esito { QByteArrayLiteral("Service Unavailable") };
    default:
        return ReteRegistrata::trattenuto(riuscito);
    }
}

} // namespace

class TestGuasti : public QObject {
    Q_OBJECT

private slots:
    void quoteSave_data() { tabella(); }
    void quoteSave()
    {
        QFETCH(int, caso);
        QFETCH(QString, messaggio);
        BancoEditori b;
        QVERIFY(b.accesso());
        auto* e = qobject_cast<DettaglioPreventivo*>(b.nuovo(QStringLiteral("preventivi"), { numeroPreventivo("4") }));
        QVERIFY(e);
        QVERIFY(b.scegliControparte(e, QStringLiteral("41"), QStringLiteral("Rossi S.r.l.")));
        QVERIFY(b.aggiungiRiga(
            e, QStringLiteral("Sito web"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("1000.00")));
        e->setProperty("oggetto", QStringLiteral("Sito dello studio"));
        // What the user entered, as the editor holds it.
        const auto modulo = [e] {
            return QStringList { e->property("oggetto").toString(), e->idControparte(), e->ragSociale(),
                QString::number(e->tabella()->count()), e->tabella()->get(0).value(QStringLiteral("nota")).toString() };
        };
        const QStringList prima = modulo();
        QCOMPARE(prima.at(3), QStringLiteral("1"));

        const qsizetype invii = b.inviate().size();
        b.rete.accoda(esito(caso, salvatoPreventivo));
        e->salva();
        QVERIFY(b.waiter());
        if (caso == 5) {
            QTest::qWait(200);
            QVERIFY(b.waiter()); // still waiting, and saying so
            QCOMPARE(b.rete.trattenute(), 1);
            b.rete.rilascia();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!b.waiter(), 5000);
        QVERIFY(b.inQuiete());
        QCOMPARE(b.nav->currentItem(), e);
        if (messaggio.isEmpty()) {
            QCOMPARE(b.messaggi(), QStringList());
            QCOMPARE(modulo(), prima);
            QVERIFY(!e->modificheNonSalvate());
            return;
        }
        QCOMPARE(b.messaggi().size(), 1);
        QVERIFY2(b.messaggi().constFirst().endsWith(messaggio), qPrintable(b.messaggi().constFirst()));
        // Nothing typed is lost: the same form, still unsaved, saved again once the service answers.
        QCOMPARE(modulo(), prima);
        QVERIFY(e->modificheNonSalvate());
        b.box()->press(QStringLiteral("okayBtn"));
        QCOMPARE(b.messaggi(), QStringList());
        b.rete.accoda(salvatoPreventivo);
        e->salva();
        QTRY_VERIFY_WITH_TIMEOUT(!b.waiter(), 5000);
        QVERIFY(b.inQuiete());
        QCOMPARE(b.messaggi(), QStringList());
        QVERIFY(!e->modificheNonSalvate());
        QCOMPARE(b.inviate().size(), invii + 2);
        QCOMPARE(b.inviate().constLast().valore(QStringLiteral("oggetto")), QStringLiteral("Sito dello studio"));
    }

    void contactSave_data() { tabella(); }
    void contactSave()
    {
        QFETCH(int, caso);
        QFETCH(QString, messaggio);
        BancoSchermi b;
        b.conSchermi();
        QVERIFY(b.accesso());
        QVERIFY(b.nav->push(
            QStringLiteral("RubricaDettaglio"), { { QStringLiteral("tipoId"), QStringLiteral("1") } }, true));
        auto* dettaglio = qobject_cast<RubricaDettaglio*>(b.nav->currentItem());
        QVERIFY(dettaglio);
        dettaglio->setCampo(QStringLiteral("ragSociale"), QStringLiteral("Bianchi & C. s.n.c."));
        dettaglio->setCampo(QStringLiteral("email"), QStringLiteral("info@bianchi.example.it"));
        const QByteArray salvato = FixtureServer::envelope(Config::ACTION_CO_SAVE, {},
            QStringLiteral("<contatto><id>49</id><tipoId>1</tipoId><ragSociale>Bianchi &amp; C. s.n.c."
                           "</ragSociale></contatto>"));
        b.rete.accoda(esito(caso, salvato));
        dettaglio->salva();
        QVERIFY(b.waiter());
        if (caso == 5) {
            QTest::qWait(200);
            QVERIFY(b.waiter());
            b.rete.rilascia();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!b.waiter(), 5000);
        QVERIFY(b.inQuiete());
        if (messaggio.isEmpty()) {
            QCOMPARE(b.messaggi(), QStringList());
            return;
        }
        QCOMPARE(b.messaggi().size(), 1);
        QVERIFY2(b.messaggi().constFirst().endsWith(messaggio), qPrintable(b.messaggi().constFirst()));
        QCOMPARE(b.nav->currentItem(), dettaglio);
        QCOMPARE(dettaglio->campo(QStringLiteral("ragSociale")), QStringLiteral("Bianchi & C. s.n.c."));
        QCOMPARE(dettaglio->campo(QStringLiteral("email")), QStringLiteral("info@bianchi.example.it"));
    }
};

QTEST_MAIN(TestGuasti)
#include "tst_guasti.moc"
