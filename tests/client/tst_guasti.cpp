// The screens a user waits on, under network faults, through the recording network manager: a
// timeout, a closed connection, HTTP 500, a truncated body, a body that is no XML, a slow service.
// Each screen says it waits while its request is under way and stops saying so once it has ended;
// it ends in its message (or, for the slow service, in its success once the answer comes), asks
// nothing more behind the user's back, keeps what the user entered, and succeeds when the user
// tries again. Every screen is set up in its own test and then goes through one shared check.

#include "AccessoDiProva.h"
#include "AnnoContabile.h"
#include "Avviso.h"
#include "BancoEditori.h"
#include "Config.h"
#include "Dashboard.h"
#include "DettaglioFattAttiva.h"
#include "DettaglioPreventivo.h"
#include "EmailDettaglio.h"
#include "FixtureServer.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "ListinoDettaglio.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "PagamentoDettaglio.h"
#include "ProfiloFatturazioneView.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "RubricaDettaglio.h"
#include "Servizio.h"
#include "Settings.h"
#include "Utente.h"
#include "views/graph/XMese.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>
#include <utility>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {

enum Caso { Timeout, Chiusa, Http500, Troncato, NonXml, Lento };

// What the request gets, and the message the screen ends in ("" for its success).
void tabella()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("timeout") << int(Timeout) << Config::MSG_IRRAGGIUNGIBILE;
    QTest::newRow("closed connection") << int(Chiusa) << Config::MSG_IRRAGGIUNGIBILE;
    QTest::newRow("HTTP 500") << int(Http500) << Config::MSG_000;
    QTest::newRow("truncated body") << int(Troncato) << Config::MSG_000;
    QTest::newRow("not XML") << int(NonXml) << Config::MSG_000;
    QTest::newRow("slow service") << int(Lento) << QString();
}

ReteRegistrata::Esito esito(int caso, const QByteArray& riuscito)
{
    switch (caso) {
    case Timeout:
        return ReteRegistrata::guasto(QNetworkReply::OperationCanceledError); // the transfer timeout
    case Chiusa:
        return ReteRegistrata::guasto(QNetworkReply::RemoteHostClosedError);
    case Http500:
        return ReteRegistrata::http(500, QByteArrayLiteral("<html>Internal Server Error</html>"));
    case Troncato:
        return ReteRegistrata::Esito { riuscito.left(riuscito.size() / 2) };
    case NonXml:
        return ReteRegistrata::Esito { QByteArrayLiteral("Service Unavailable") };
    default:
        return ReteRegistrata::trattenuto(riuscito);
    }
}

// One request of a screen, as the shared check drives it. The callbacks that check use QCOMPARE
// and QVERIFY; the check stops at their first failure.
struct Prova {
    QByteArray riuscita; // the service's answer of a success
    std::function<void()> avvia; // the user's step that sends the request
    std::function<bool()> inAttesa; // the screen shows that it waits
    // What the user entered, as the screen holds it.
    std::function<QStringList()> modulo = [] { return QStringList(); };
    // The user's step that tries again after a fault, and its answer; by default `avvia` and `riuscita`.
    std::function<void()> riprova;
    QByteArray riuscitaRiprova;
    // The screen once a fault has shown its message, and once the request got through.
    std::function<void()> dopoGuasto = [] {};
    std::function<void()> dopoRiuscita = [] {};
    // The boxes a success shows, as "title: text"; none by default.
    QStringList avvisiRiuscita;
    // The text every fault of this screen ends in, whatever the fault; empty: the table's.
    QString testoGuasto;
    // A second tap while the request is under way sends nothing: for a screen whose waiting does
    // not cover its controls.
    bool unSoloInvio = false;
};

// The boxes other than the waiter, each as "title: text".
QStringList messaggi(const QuilloraSmartphone& app)
{
    QStringList out;
    for (const MessageBox* m : app.messageBoxes()->boxes()) {
        if (m->type() != MessageBox::MB_WAIT)
            out.append(m->title() + QStringLiteral(": ") + m->message());
    }
    return out;
}

// The shared check of one screen under the current row of `tabella`.
void verifica(ReteRegistrata& rete, QuilloraSmartphone& app, const Prova& p)
{
    QFETCH(int, caso);
    QFETCH(QString, messaggio);
    if (!messaggio.isEmpty() && !p.testoGuasto.isEmpty())
        messaggio = p.testoGuasto;
    // The request has ended and the screen no longer says it waits; nothing queued is left over.
    const auto finita = [&] {
        return QTest::qWaitFor([&] { return !p.inAttesa() && app.msgWait() == nullptr && rete.inCoda() == 0; }, 5000);
    };
    const auto fermati = [] { return QTest::currentTestFailed(); };

    QCOMPARE(messaggi(app), QStringList());
    const QStringList prima = p.modulo();
    const qsizetype invii = rete.inviate().size();
    rete.accoda(esito(caso, p.riuscita));
    p.avvia();
    QVERIFY(p.inAttesa());
    QCOMPARE(rete.inviate().size(), invii + 1);
    if (caso == Lento) {
        QTest::qWait(200);
        QVERIFY(p.inAttesa()); // still waiting, and saying so
        QCOMPARE(rete.trattenute(), 1);
        QCOMPARE(messaggi(app), QStringList());
        if (p.unSoloInvio) {
            p.avvia();
            QTest::qWait(20);
            QCOMPARE(rete.inviate().size(), invii + 1);
        }
        rete.rilascia();
    }
    QVERIFY(finita());
    if (messaggio.isEmpty()) {
        QCOMPARE(messaggi(app), p.avvisiRiuscita);
        p.dopoRiuscita();
        return;
    }
    // Nothing asked again behind the user's back, one message, and nothing entered lost.
    QCOMPARE(rete.inviate().size(), invii + 1);
    const QStringList boxes = messaggi(app);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.constFirst().endsWith(messaggio), qPrintable(boxes.constFirst()));
    QCOMPARE(p.modulo(), prima);
    p.dopoGuasto();
    if (fermati())
        return;

    // The user closes the message and tries again; this time the service answers.
    app.messageBoxes()->top()->press(QStringLiteral("okayBtn"));
    QCOMPARE(messaggi(app), QStringList());
    rete.accoda(p.riuscitaRiprova.isNull() ? p.riuscita : p.riuscitaRiprova);
    (p.riprova ? p.riprova : p.avvia)();
    QVERIFY(finita());
    QVERIFY(rete.inviate().size() >= invii + 2);
    QCOMPARE(rete.inviate().at(invii + 1).azione(), rete.inviate().at(invii).azione());
    QCOMPARE(messaggi(app), p.avvisiRiuscita);
    p.dopoRiuscita();
}

QByteArray numeroPreventivo(const QString& numero)
{
    return FixtureServer::envelope(
        Config::ACTION_PR_NUMERO, {}, QStringLiteral("<preventivo><numero>%1</numero></preventivo>").arg(numero));
}

const QByteArray salvatoPreventivo = FixtureServer::envelope(
    Config::ACTION_PR_SAVE_GEN, {}, QStringLiteral("<preventivo><id>31</id><numero>4</numero></preventivo>"));

const QByteArray numeroFattura
    = FixtureServer::envelope(Config::ACTION_FA_NUMERO, {}, QStringLiteral("<fattura><numero>7</numero></fattura>"));

const QByteArray salvataFattura = FixtureServer::envelope(Config::ACTION_FA_SAVE_GEN, {},
    QStringLiteral("<fattura><id>501</id><pdf><id>9501</id><value>Fattura_501</value></pdf><numero>7</numero>"
                   "</fattura>"));

// One page of a sales-invoice list: `righe` rows named "<page>-<row>".
QByteArray paginaFatture(int numero, int di, int righe)
{
    QString payload = QStringLiteral("<pagina>%1</pagina><pagine>%2</pagine>").arg(numero).arg(di);
    for (int i = 0; i < righe; ++i)
        payload += QStringLiteral("<fattura><id>%1-%2</id><numero>%2/2024</numero><oggetto>Consulenza %2</oggetto>"
                                  "<ragSociale>Rossi S.r.l.</ragSociale><totale>1220.00</totale></fattura>")
                       .arg(numero)
                       .arg(i);
    return FixtureServer::envelope(Config::ACTION_FA_LIST, {}, payload);
}

// The rows a list shows, by their ids.
QStringList idRighe(const RigheModel* righe)
{
    QStringList out;
    for (int i = 0; i < righe->count(); ++i)
        out.append(righe->get(i).value(QStringLiteral("id")).toString());
    return out;
}

QByteArray profiloFatturazione(const QString& cod, const QString& ragSociale)
{
    return FixtureServer::envelope(cod, {},
        QStringLiteral("<token>tok-7</token><profilo><id>7</id><idUtente>u7</idUtente><ragSociale>%1</ragSociale>"
                       "<piva>01234567890</piva><email>anna@example.it</email></profilo>")
            .arg(ragSociale));
}

// The answer of a payment method's save: the id it got and the user's methods.
const QByteArray salvatoPagamento = FixtureServer::envelope(Config::ACTION_UT_MP_LIST, {},
    QStringLiteral("<idSaved>12</idSaved><modalitaPagamento><data>12</data><label>Bonifico a 60 giorni</label>"
                   "<testo>IBAN: IT02A0301503200000003517230</testo><isDefault>false</isDefault><owner>7</owner>"
                   "</modalitaPagamento>"));

QByteArray totaliMensili()
{
    QString payload;
    for (int m = 1; m <= 12; ++m)
        payload += QStringLiteral("<mese><numero>%1</numero><ricavi>%2</ricavi><costi>0.00</costi></mese>")
                       .arg(m)
                       .arg(m == 3 ? QStringLiteral("1200.50") : QStringLiteral("0.00"));
    return FixtureServer::envelope(Config::ACTION_DI_TOTAL, {}, payload);
}

} // namespace

class TestGuasti : public QObject {
    Q_OBJECT

    // A document editor's save: a new document of `tipoDoc` with a counterparty, one line and a
    // subject, saved with `salvato`; `idSalvato` is the id the save gives it.
    static void salvaDocumento(
        const QString& tipoDoc, const QByteArray& numero, const QByteArray& salvato, const QString& idSalvato)
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioDocumento* e = b.nuovo(tipoDoc, { numero });
        QVERIFY(e);
        QVERIFY(b.scegliControparte(e, QStringLiteral("41"), QStringLiteral("Rossi S.r.l.")));
        QVERIFY(b.aggiungiRiga(
            e, QStringLiteral("Sito web"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("1000.00")));
        e->setProperty("oggetto", QStringLiteral("Sito dello studio"));
        Prova p;
        p.riuscita = salvato;
        p.avvia = [e] { e->salva(); };
        p.inAttesa = [&b] { return b.waiter(); };
        p.modulo = [e] {
            return QStringList { e->property("oggetto").toString(), e->idControparte(), e->ragSociale(),
                QString::number(e->tabella()->count()), e->tabella()->get(0).value(QStringLiteral("nota")).toString(),
                e->numero() };
        };
        const QStringList prima = p.modulo();
        QCOMPARE(prima.at(3), QStringLiteral("1"));
        p.dopoGuasto = [&b, e] {
            QCOMPARE(b.nav->currentItem(), e);
            QVERIFY(e->modificheNonSalvate());
            QCOMPARE(e->idDocumento(), QString());
            QVERIFY(!b.app->nav()->avviso()->visibile());
        };
        p.dopoRiuscita = [&b, e, prima, idSalvato, modulo = p.modulo] {
            QCOMPARE(b.nav->currentItem(), e);
            QCOMPARE(modulo(), prima);
            QVERIFY(!e->modificheNonSalvate());
            QCOMPARE(e->idDocumento(), idSalvato);
            QVERIFY(b.app->nav()->avviso()->visibile());
            QCOMPARE(b.inviate().constLast().valore(QStringLiteral("oggetto")), QStringLiteral("Sito dello studio"));
        };
        verifica(b.rete, *b.app, p);
    }

    // A document list of sales invoices, opened on its first page of 20 rows of 3 pages.
    static ListaDocumenti* apriFatture(BancoSchermi& b)
    {
        b.conSchermi();
        b.rete.accoda(paginaFatture(1, 3, 20));
        if (!b.nav->push(QStringLiteral("ListaDocumenti"),
                { { QStringLiteral("tipoDoc"), ListaDocumenti::FATTURA_ATTIVA } }, true))
            return nullptr;
        auto* lista = qobject_cast<ListaDocumenti*>(b.nav->currentItem());
        if (!lista || !b.inQuiete() || !QTest::qWaitFor([&] { return !lista->busy(); }, 5000)
            || lista->lista()->count() != 20)
            return nullptr;
        return lista;
    }

private slots:
    void quoteSave_data() { tabella(); }
    void quoteSave()
    {
        salvaDocumento(QStringLiteral("preventivi"), numeroPreventivo("4"), salvatoPreventivo, QStringLiteral("31"));
    }

    void invoiceSave_data() { tabella(); }
    void invoiceSave()
    {
        salvaDocumento(ListaDocumenti::FATTURA_ATTIVA, numeroFattura, salvataFattura, QStringLiteral("501"));
    }

    // A stored invoice deleted after its question: a fault keeps the editor on the invoice.
    void invoiceDelete_data() { tabella(); }
    void invoiceDelete()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioDocumento* e = b.esistente(QStringLiteral("DettaglioFattAttiva"),
            { { QStringLiteral("id"), QStringLiteral("301") }, { QStringLiteral("numero"), QStringLiteral("2024/3") },
                { QStringLiteral("isProforma"), QStringLiteral("false") } },
            FixtureServer::envelope(Config::ACTION_FA_LOAD, {},
                QStringLiteral("<fattura><id>301</id><numero>2024/3</numero><data>02/02/2024</data>"
                               "<oggetto>Progetto Alfa</oggetto><destinatarioIdRubrica>41</destinatarioIdRubrica>"
                               "<destinatario>Rossi S.r.l.</destinatario></fattura>")));
        QVERIFY(e);
        QCOMPARE(e->idDocumento(), QStringLiteral("301"));
        Prova p;
        p.riuscita = FixtureServer::envelope(Config::ACTION_FA_CANCEL);
        p.avvia = [&b, e] {
            e->cancella();
            QVERIFY(b.box());
            QCOMPARE(b.box()->type(), MessageBox::MB_YESNO);
            b.box()->press(QStringLiteral("yesBtn"));
        };
        p.inAttesa = [&b] { return b.waiter(); };
        p.modulo = [e] { return QStringList { e->idDocumento(), e->numero(), e->property("oggetto").toString() }; };
        p.dopoGuasto = [&b, e] { QCOMPARE(b.nav->currentItem(), e); };
        p.dopoRiuscita = [&b] {
            QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
            QCOMPARE(b.inviate().constLast().valore(QStringLiteral("idDocumento")), QStringLiteral("301"));
        };
        verifica(b.rete, *b.app, p);
    }

    void contactSave_data() { tabella(); }
    void contactSave()
    {
        BancoSchermi b;
        b.conSchermi();
        QVERIFY(b.accesso());
        QVERIFY(b.nav->push(
            QStringLiteral("RubricaDettaglio"), { { QStringLiteral("tipoId"), QStringLiteral("1") } }, true));
        QPointer<RubricaDettaglio> dettaglio = qobject_cast<RubricaDettaglio*>(b.nav->currentItem());
        QVERIFY(dettaglio);
        dettaglio->setCampo(QStringLiteral("ragSociale"), QStringLiteral("Bianchi & C. s.n.c."));
        dettaglio->setCampo(QStringLiteral("email"), QStringLiteral("info@bianchi.example.it"));
        Prova p;
        p.riuscita = FixtureServer::envelope(Config::ACTION_CO_SAVE, {},
            QStringLiteral("<contatto><id>49</id><tipoId>1</tipoId><ragSociale>Bianchi &amp; C. s.n.c."
                           "</ragSociale></contatto>"));
        p.avvia = [&dettaglio] { dettaglio->salva(); };
        p.inAttesa = [&b] { return b.waiter(); };
        p.modulo = [&dettaglio] {
            return QStringList { dettaglio->campo(QStringLiteral("ragSociale")),
                dettaglio->campo(QStringLiteral("email")) };
        };
        p.dopoGuasto = [&b, &dettaglio] {
            QCOMPARE(b.nav->currentItem(), dettaglio.data());
            QVERIFY(dettaglio->modificheNonSalvate());
        };
        // Saved, the contact's form closes.
        p.dopoRiuscita = [&b] {
            QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
            QVERIFY(b.app->nav()->avviso()->visibile());
        };
        verifica(b.rete, *b.app, p);
    }

    // The sign-in form as drawn, typed into from the keyboard: while the application waits it shows
    // its busy indicator (the "wait" state); a fault brings the form back with the user name typed.
    void signIn_data() { tabella(); }
    void signIn()
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), QStringLiteral("http://servizio.test/"));
        s.set(QStringLiteral("probeUrl"), QStringLiteral("http://servizio.test/"));
        ReteRegistrata rete;
        QuilloraSmartphone app(s, &rete);
        rete.accoda(FixtureServer::envelope(Config::ACTION_TL_ALL));
        app.start();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));
        QQuickView view;
        apriVistaAccesso(view, &app);
        if (QTest::currentTestFailed())
            return;
        auto* user = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("user"));
        auto* password = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("password"));
        QVERIFY(user && password);
        const auto batti = [&view](QQuickItem* campo, const QString& testo) {
            campo->forceActiveFocus();
            for (const QChar c : testo)
                QTest::keyClick(&view, c.toLatin1());
        };
        batti(user, QStringLiteral("mario"));
        batti(password, QStringLiteral("s3greta"));

        Prova p;
        p.riuscita = FixtureServer::envelope(Config::ACTION_UT_LOGIN, {},
            QStringLiteral("<token>tok-7</token><profilo><id>7</id><idUtente>u7</idUtente>"
                           "<ragSociale>Studio Neri</ragSociale></profilo>"));
        // What the "Accedi" button and Enter in the password field do.
        p.avvia = [&app] { app.accedi(); };
        p.inAttesa = [&app] { return app.state() == QLatin1String("wait"); };
        p.modulo = [&] { return QStringList { user->property("text").toString(), app.property("user").toString() }; };
        // Every failure of the sign-in says the same.
        p.testoGuasto = QStringLiteral("E' necessaria una connessione ad Internet");
        p.dopoGuasto = [&] {
            QCOMPARE(app.state(), QStringLiteral("login"));
            QVERIFY(view.rootObject()->isVisible());
            QVERIFY(user->isVisible());
            QCOMPARE(app.token(), QString());
            QCOMPARE(rete.inviate().constLast().valore(QStringLiteral("user")), QStringLiteral("mario"));
        };
        p.dopoRiuscita = [&] {
            QCOMPARE(app.state(), QStringLiteral("application"));
            QCOMPARE(app.token(), QStringLiteral("tok-7"));
            QVERIFY(!view.rootObject()->isVisible());
        };
        verifica(rete, app, p);
    }

    // A new query of the document list (the search box's Enter): the list's own busy indicator
    // while it waits; a fault ends it in the message, the search text as typed.
    void documentListQuery_data() { tabella(); }
    void documentListQuery()
    {
        BancoSchermi b;
        QVERIFY(b.accesso());
        ListaDocumenti* lista = apriFatture(b);
        QVERIFY(lista);
        lista->setTestoRicerca(QStringLiteral("Rossi"));
        Prova p;
        p.riuscita = paginaFatture(1, 2, 5);
        p.avvia = [lista] { lista->avviaRicerca(); };
        p.inAttesa = [lista] { return lista->busy(); };
        p.modulo = [lista] { return QStringList { lista->testoRicerca() }; };
        p.dopoGuasto = [&b, lista] {
            QCOMPARE(b.nav->currentItem(), lista);
            QVERIFY(!lista->busy());
            QCOMPARE(lista->lista()->count(), 0);
        };
        p.dopoRiuscita = [&b, lista] {
            QCOMPARE(idRighe(lista->lista()), (QStringList { "1-0", "1-1", "1-2", "1-3", "1-4" }));
            QCOMPARE(lista->pagine(), 2);
            QCOMPARE(b.inviate().constLast().valore(QStringLiteral("destinatario")), QStringLiteral("Rossi"));
        };
        verifica(b.rete, *b.app, p);
    }

    // The next page, asked by pulling the list past its end: the rows shown stay; a fault ends in
    // the message, and the list asked again from its first page works.
    void documentListNextPage_data() { tabella(); }
    void documentListNextPage()
    {
        BancoSchermi b;
        QVERIFY(b.accesso());
        ListaDocumenti* lista = apriFatture(b);
        QVERIFY(lista);
        const QStringList primaPagina = idRighe(lista->lista());
        Prova p;
        p.riuscita = paginaFatture(2, 3, 20);
        // A list of 1000 pixels in a window of 500, pulled 30 past its end and let go.
        p.avvia = [lista] {
            lista->trascinamento(530, 1000, 500, 50);
            lista->rilascio(530, 1000, 500);
        };
        // A next page comes without the list's wait state, below the rows it shows.
        p.inAttesa = [lista] { return lista->service()->busy(); };
        p.modulo = [lista] { return idRighe(lista->lista()); };
        p.riprova = [lista] { lista->avviaRicerca(); };
        p.riuscitaRiprova = paginaFatture(1, 3, 20);
        p.dopoGuasto = [lista] {
            QVERIFY(!lista->busy());
            QVERIFY(!lista->loadingGroupVisible());
        };
        p.dopoRiuscita = [lista, primaPagina] {
            QVERIFY(!lista->busy());
            const QStringList righe = idRighe(lista->lista());
            QCOMPARE(righe.size(), 20 * lista->pagina());
            QCOMPARE(righe.mid(0, 20), primaPagina);
            QVERIFY(lista->scroolToEndEnabled());
        };
        verifica(b.rete, *b.app, p);
    }

    // The price-list entry's save shows no waiter; a second tap while it is under way sends nothing.
    void priceListEntrySave_data() { tabella(); }
    void priceListEntrySave()
    {
        BancoSchermi::Profilo profilo;
        profilo.liste = QStringLiteral("<ivaXCombo><data>22</data><label>IVA 22%</label></ivaXCombo>");
        BancoSchermi b(profilo);
        b.conSchermi();
        QVERIFY(b.accesso());
        QVERIFY(b.nav->push(QStringLiteral("ListinoDettaglio"), {}, true));
        QPointer<ListinoDettaglio> voce = qobject_cast<ListinoDettaglio*>(b.nav->currentItem());
        QVERIFY(voce);
        voce->setProperty("descrizione", QStringLiteral("Consulenza senior"));
        voce->setProperty("importo", QStringLiteral("80.5"));
        voce->scegliIva(QStringLiteral("22"), QStringLiteral("IVA 22%"));
        Prova p;
        p.riuscita = FixtureServer::envelope(
            Config::ACTION_LS_SAVE, {}, QStringLiteral("<listino><idListino>11</idListino></listino>"));
        p.avvia = [&voce] { voce->salva(); };
        p.inAttesa = [&voce] { return voce && voce->service()->busy(); };
        p.unSoloInvio = true;
        p.modulo = [&voce] {
            return QStringList { voce->property("descrizione").toString(), voce->property("importo").toString(),
                voce->idIva() };
        };
        p.dopoGuasto = [&b, &voce] {
            QCOMPARE(b.nav->currentItem(), voce.data());
            QCOMPARE(voce->idListino(), QString());
            QVERIFY(voce->modificheNonSalvate());
        };
        p.dopoRiuscita = [&b] {
            QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
            QVERIFY(b.app->nav()->avviso()->visibile());
        };
        verifica(b.rete, *b.app, p);
    }

    void paymentMethodSave_data() { tabella(); }
    void paymentMethodSave()
    {
        BancoSchermi b;
        b.conSchermi();
        QVERIFY(b.accesso());
        QVERIFY(b.nav->push(QStringLiteral("PagamentoDettaglio"), {}, true));
        auto* metodo = qobject_cast<PagamentoDettaglio*>(b.nav->currentItem());
        QVERIFY(metodo);
        metodo->setProperty("descrizione", QStringLiteral("Bonifico a 60 giorni"));
        metodo->setProperty("testo", QStringLiteral("IBAN: IT02A0301503200000003517230"));
        const QVariantList sessione = b.app->session()->pagamenti();
        Prova p;
        p.riuscita = salvatoPagamento;
        p.avvia = [metodo] { metodo->salva(); };
        p.inAttesa = [&b] { return b.waiter(); };
        p.modulo = [metodo] { return QStringList { metodo->descrizione(), metodo->testo() }; };
        p.dopoGuasto = [&b, metodo, sessione] {
            QCOMPARE(b.nav->currentItem(), metodo);
            QCOMPARE(metodo->id_mod(), QString());
            QVERIFY(metodo->modificheNonSalvate());
            QCOMPARE(b.app->session()->pagamenti(), sessione);
        };
        p.dopoRiuscita = [&b, metodo] {
            QCOMPARE(b.nav->currentItem(), metodo);
            QCOMPARE(metodo->id_mod(), QStringLiteral("12"));
            QVERIFY(!metodo->modificheNonSalvate());
            QCOMPARE(b.app->session()->pagamenti().size(), 1);
            QVERIFY(b.app->nav()->avviso()->visibile());
        };
        verifica(b.rete, *b.app, p);
    }

    // The billing profile's load: a fault shows the retry and no form, whose save would blank the
    // stored profile; the retry loads it.
    void billingProfileLoad_data() { tabella(); }
    void billingProfileLoad()
    {
        BancoSchermi b;
        b.conSchermi();
        QVERIFY(b.accesso());
        QPointer<ProfiloFatturazioneView> vista;
        Prova p;
        p.riuscita = profiloFatturazione(Config::ACTION_UT_LOAD, QStringLiteral("Studio Neri"));
        p.avvia = [&] {
            QVERIFY(b.nav->push(QStringLiteral("ProfiloFatturazioneView"), {}, true));
            vista = qobject_cast<ProfiloFatturazioneView*>(b.nav->currentItem());
            QVERIFY(vista);
        };
        p.inAttesa = [&] { return b.waiter() && vista && vista->state() == Schermata::STATO_ATTESA; };
        p.riprova = [&] { vista->init(); }; // "Riprova"
        p.dopoGuasto = [&] {
            QCOMPARE(vista->state(), ProfiloFatturazioneView::STATO_GUASTO);
            QCOMPARE(vista->campo(QStringLiteral("ragSociale")), QString());
            const qsizetype invii = b.rete.inviate().size();
            vista->salva(); // no form, nothing to save
            QCOMPARE(b.rete.inviate().size(), invii);
        };
        p.dopoRiuscita = [&] {
            QCOMPARE(vista->state(), ProfiloFatturazioneView::STATO_FORM);
            QCOMPARE(vista->campo(QStringLiteral("ragSociale")), QStringLiteral("Studio Neri"));
            QCOMPARE(vista->campo(QStringLiteral("piva")), QStringLiteral("01234567890"));
            QVERIFY(!vista->modificheNonSalvate());
        };
        verifica(b.rete, *b.app, p);
    }

    void billingProfileSave_data() { tabella(); }
    void billingProfileSave()
    {
        BancoSchermi b;
        b.conSchermi();
        QVERIFY(b.accesso());
        b.rete.accoda(profiloFatturazione(Config::ACTION_UT_LOAD, QStringLiteral("Studio Neri")));
        QVERIFY(b.nav->push(QStringLiteral("ProfiloFatturazioneView"), {}, true));
        QPointer<ProfiloFatturazioneView> vista = qobject_cast<ProfiloFatturazioneView*>(b.nav->currentItem());
        QVERIFY(vista);
        QTRY_COMPARE(vista->state(), ProfiloFatturazioneView::STATO_FORM);
        QVERIFY(b.inQuiete());
        vista->setProperty("ragSociale", QStringLiteral("Studio Neri & Associati"));
        vista->setProperty("ufficioCitta", QStringLiteral("Bologna"));
        Prova p;
        p.riuscita = profiloFatturazione(Config::ACTION_UT_SAVE_PF, QStringLiteral("Studio Neri &amp; Associati"));
        p.avvia = [&vista] { vista->salva(); };
        p.inAttesa = [&b] { return b.waiter(); };
        p.modulo = [&vista] {
            return QStringList { vista->campo(QStringLiteral("ragSociale")), vista->campo(QStringLiteral("piva")),
                vista->campo(QStringLiteral("ufficioCitta")) };
        };
        p.dopoGuasto = [&b, &vista] {
            QCOMPARE(b.nav->currentItem(), vista.data());
            QCOMPARE(vista->state(), ProfiloFatturazioneView::STATO_FORM);
            QVERIFY(vista->modificheNonSalvate());
            QCOMPARE(b.app->utente()->getRagSociale(), QStringLiteral("Studio Neri"));
        };
        p.dopoRiuscita = [&b] {
            QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
            QCOMPARE(b.app->utente()->getRagSociale(), QStringLiteral("Studio Neri & Associati"));
            QVERIFY(b.app->nav()->avviso()->visibile());
        };
        verifica(b.rete, *b.app, p);
    }

    // The e-mail of a document: the send button is off while the send is under way and back on
    // after it, the fields as typed.
    void emailSend_data() { tabella(); }
    void emailSend()
    {
        BancoSchermi::Profilo profilo;
        profilo.profiloExtra = QStringLiteral("<email>anna@studio-neri.example</email>");
        BancoSchermi b(profilo);
        b.conSchermi();
        QVERIFY(b.accesso());
        QVERIFY(b.nav->push(QStringLiteral("EmailDettaglio"),
            { { "idPDF", "41" }, { "idContatto", "12" }, { "nomePDF", "Fattura_3_2026.pdf" },
                { "emailContatto", "cliente@example.com" } },
            true));
        auto* email = qobject_cast<EmailDettaglio*>(b.nav->currentItem());
        QVERIFY(email);
        email->setCc(QStringLiteral("amministrazione@example.com"));
        email->setOggetto(QStringLiteral("La fattura di marzo"));
        email->setTesto(QStringLiteral("Buongiorno,\nin allegato."));
        Prova p;
        p.riuscita = FixtureServer::envelope(Config::ACTION_EM_SEND_FA);
        p.avvia = [email] { email->inviaEmail(); };
        p.inAttesa = [&b, email] { return b.waiter() && email->inInvio(); };
        p.unSoloInvio = true;
        p.modulo = [email] {
            return QStringList { email->mittente(), email->destinatario(), email->cc(), email->oggetto(),
                email->testo() };
        };
        p.avvisiRiuscita = { QStringLiteral("Info: ") + EmailDettaglio::MSG_INVIATA };
        p.dopoGuasto = [&b, email] {
            QCOMPARE(b.nav->currentItem(), email);
            QVERIFY(!email->inInvio());
        };
        p.dopoRiuscita = [&b, email] {
            QCOMPARE(b.nav->currentItem(), email);
            QVERIFY(!email->inInvio());
            QCOMPARE(email->oggetto(), QStringLiteral("La fattura di marzo"));
        };
        verifica(b.rete, *b.app, p);
    }

    // The dashboard, the first screen after the sign-in: a fault on its first load leaves the
    // figures empty beside the message; the next year chosen asks again.
    void dashboardLoad_data() { tabella(); }
    void dashboardLoad()
    {
        BancoSchermi b;
        b.conSchermi();
        QVERIFY(b.accesso());
        QPointer<Dashboard> vista;
        Prova p;
        QString mesi;
        for (int m = 1; m <= 12; ++m)
            mesi += QStringLiteral("<mese><numero>%1</numero><totImp>%2</totImp><totImpPassivo>0.00</totImpPassivo>"
                                   "</mese>")
                        .arg(m)
                        .arg(m == 1 ? QStringLiteral("3200.50") : QStringLiteral("0.00"));
        p.riuscita = FixtureServer::envelope(Config::ACTION_DI_DASHBOARD, {}, mesi);
        p.avvia = [&] {
            QVERIFY(b.nav->push(QStringLiteral("Dashboard"), {}, true));
            vista = qobject_cast<Dashboard*>(b.nav->currentItem());
            QVERIFY(vista);
        };
        p.inAttesa = [&b] { return b.waiter(); };
        p.riprova = [&b] { b.app->annoSelector()->scegli(1); };
        p.dopoGuasto = [&] { QCOMPARE(vista->imponibile(), QString()); };
        p.dopoRiuscita = [&] {
            QCOMPARE(vista->state(), Dashboard::STATO_MOSTRATO);
            QCOMPARE(vista->imponibile() + vista->imponibileCent(), QStringLiteral("3.200,50 "));
            QCOMPARE(b.inviate().constLast().valore(QStringLiteral("anno")), QString::number(b.app->annoContabile()));
        };
        verifica(b.rete, *b.app, p);
    }

    // A statistics chart's load on its activation; the year selector asks again.
    void statisticsLoad_data() { tabella(); }
    void statisticsLoad()
    {
        BancoSchermi b;
        QVERIFY(b.accesso());
        XMese grafico;
        grafico.setApp(b.app.get());
        bool attivato = false;
        Prova p;
        p.riuscita = totaliMensili();
        p.avvia = [&] {
            if (!std::exchange(attivato, true))
                grafico.init();
            else
                grafico.avviaRicerca();
        };
        p.inAttesa = [&b] { return b.waiter(); };
        p.dopoGuasto = [&] {
            QCOMPARE(grafico.anno(), QString());
            QVERIFY(grafico.serieRicavi().isEmpty());
        };
        p.dopoRiuscita = [&] {
            QCOMPARE(grafico.state(), Statistica::STATO_MOSTRATO);
            QCOMPARE(grafico.anno(), QString::number(b.app->annoContabile()));
            QCOMPARE(grafico.serieRicavi().value(2).toDouble(), 1200.5);
        };
        verifica(b.rete, *b.app, p);
    }
};

QTEST_MAIN(TestGuasti)
#include "tst_guasti.moc"
