#include "Avviso.h"
#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "Home.h"
#include "Menu.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Schermata.h"
#include "Trova.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
const QString kRubrica = QStringLiteral("RubricaDettaglio");
const QString kFattura = QStringLiteral("DettaglioFattAttiva");
const QString kProfilo = QStringLiteral("ProfiloFatturazioneView");
const QString kUtente = QStringLiteral("ProfiloUtenteDettaglio");
const QString kPagamento = QStringLiteral("PagamentoDettaglio");
const QString kSalvato = QStringLiteral("Salvataggio completato con successo");
const QString kDomanda = QStringLiteral("Ci sono modifiche non salvate. Vuoi uscire senza salvarle?");

const QString kContatto = QStringLiteral("<contatto><id>41</id><tipoId>1</tipoId><idGruppo>0</idGruppo>"
                                         "<ragSociale>Rossi S.r.l.</ragSociale><citta>Milano</citta>"
                                         "<telefono>02 1234567</telefono></contatto>");
const QString kDocumento = QStringLiteral(
    "<fattura><id>301</id><numero>2024/3</numero><data>02/02/2024</data><oggetto>Progetto Alfa</oggetto>"
    "<destinatarioIdRubrica>41</destinatarioIdRubrica><destinatario>Rossi S.r.l.</destinatario>"
    "<items><item><id>71</id><nota>Sviluppo</nota><idIva>22</idIva><desIva>IVA 22%</desIva>"
    "<imponibile>300.00</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
    "<quantita>3</quantita><sconto>0</sconto><importoUnitario>100</importoUnitario><idListino>-1</idListino>"
    "</item></items><cassaPercentuale>4</cassaPercentuale><raPercentuale>20</raPercentuale>"
    "<pdf><id>900</id><value>Fattura_2024_3</value></pdf></fattura>");
const QString kProfiloFatturazione = QStringLiteral(
    "<profilo><id>7</id><idUtente>u7</idUtente><ragSociale>Studio Neri</ragSociale><ufficioCitta>Milano</ufficioCitta>"
    "<raPercentuale>20</raPercentuale><bolloImporto>2.00</bolloImporto></profilo>");
const QVariantMap kMetodo { { "data", "4" }, { "label", "Contanti" }, { "testo", "Pagamento in contanti" },
    { "isDefault", "false" }, { "owner", "7" } };

// Each editor as the user meets it: the field typed into (a drawn one-line field whose logic
// property has the same name), what it was loaded with, and the answers of its load (none for an
// editor that has all it shows) and save.
struct Editore {
    QString campo;
    QString caricato;
    QByteArray carica;
    QByteArray salva;
};

Editore editore(const QString& nome)
{
    if (nome == kRubrica) {
        return { QStringLiteral("citta"), QStringLiteral("Milano"),
            FixtureServer::envelope(Config::ACTION_CO_LOAD, {}, kContatto),
            FixtureServer::envelope(Config::ACTION_CO_SAVE, {}, kContatto) };
    }
    if (nome == kProfilo) {
        return { QStringLiteral("ufficioCitta"), QStringLiteral("Milano"),
            FixtureServer::envelope(Config::ACTION_UT_LOAD, {}, kProfiloFatturazione),
            FixtureServer::envelope(Config::ACTION_UT_SAVE_PF, {}, kProfiloFatturazione) };
    }
    // The user profile is filled from the signed-in user's record, without a load.
    if (nome == kUtente)
        return { QStringLiteral("cognome"), QStringLiteral("Neri"), {},
            FixtureServer::envelope(Config::ACTION_UT_SAVE_PU) };
    if (nome == kPagamento) {
        return { QStringLiteral("descrizione"), QStringLiteral("Contanti"), {},
            FixtureServer::envelope(Config::ACTION_UT_MP_LIST, {},
                QStringLiteral("<idSaved>4</idSaved><modalitaPagamento><data>4</data><label>Contanti</label>"
                               "<testo>Pagamento in contanti</testo><isDefault>true</isDefault><owner>7</owner>"
                               "</modalitaPagamento>")) };
    }
    return { QStringLiteral("oggetto"), QStringLiteral("Progetto Alfa"),
        FixtureServer::envelope(Config::ACTION_FA_LOAD, {}, kDocumento),
        FixtureServer::envelope(Config::ACTION_FA_SAVE_GEN, {}, kDocumento) };
}
} // namespace

// The editors that save to the service, drawn in the real shell on the recording network: the
// notice after a save, and the question before the user's way out loses unsaved changes.
class TestModifiche : public QObject {
    Q_OBJECT

    struct Banco : BancoSchermi {
        std::unique_ptr<QQuickView> view;

        Banco()
            : BancoSchermi(profilo())
        {
            if (!accesso())
                return;
            view = std::make_unique<QQuickView>();
            view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            view->setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(app.get()) } });
            view->setResizeMode(QQuickView::SizeRootObjectToView);
            view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
            view->resize(390, 900);
            view->show();
        }
        ~Banco() { view.reset(); }
        static Profilo profilo()
        {
            Profilo p;
            p.profiloExtra = QStringLiteral("<nome>Anna</nome><cognome>Neri</cognome><user>anna</user>");
            return p;
        }
        Banco(const Banco&) = delete;
        Banco& operator=(const Banco&) = delete;

        [[nodiscard]] bool pronto() const
        {
            return view && view->status() == QQuickView::Ready && QTest::qWaitForWindowExposed(view.get());
        }

        // The editor of that name over the placeholder, as a row of its list opens it, loaded; or
        // as the list's add button opens it, new (the document with the number the service gives).
        [[nodiscard]] QQuickItem* apri(const QString& nome, const Editore& e, bool nuovo = false)
        {
            QVariantMap dati;
            if (nome == kRubrica) {
                dati = nuovo ? QVariantMap { { "tipoId", "1" } }
                             : QVariantMap { { "id", "41" }, { "tipoId", "1" }, { "idGruppo", "0" } };
            } else if (nome == kPagamento) {
                dati = nuovo ? QVariantMap() : kMetodo;
            } else if (nome == kFattura) {
                dati = nuovo ? QVariantMap { { "isProforma", "false" } }
                             : QVariantMap { { "id", "301" }, { "isProforma", "false" } };
            }
            if (!nuovo && !e.carica.isEmpty())
                rete.accoda(e.carica);
            else if (nome == kFattura)
                rete.accoda(FixtureServer::envelope(Config::ACTION_FA_NUMERO, {},
                    QStringLiteral("<fattura><numero>8</numero><nota>Grazie</nota></fattura>")));
            if (!nav->push(nome, dati, true))
                return nullptr;
            auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
            const QString pronta = nome == kFattura ? QStringLiteral("fattura") : QStringLiteral("form");
            if (!vista || !QTest::qWaitFor([&] { return vista->state() == pronta && vista->isVisible(); }, 5000)
                || !inQuiete())
                return nullptr;
            return vista;
        }
        [[nodiscard]] Schermata* logica() const { return Navigatore::schermataDi(nav->currentItem()); }

        void clic(QQuickItem* item) const
        {
            QVERIFY(item && item->isVisible());
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        }
        // Replaces the drawn field's text with what the user types; the field is left editing.
        void scrivi(QQuickItem* vista, const QString& campo, const QString& testo) const
        {
            QQuickItem* field = trova(vista, campo);
            clic(field);
            QTRY_COMPARE(field->state(), QStringLiteral("edit"));
            QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
            for (const QChar c : testo)
                QTest::keyClick(view.get(), c.toLatin1());
        }
        // The user's way out: the bar's Back button or the Escape key.
        void esci(const QString& come) const
        {
            if (come == QLatin1String("bIndietro"))
                clic(trova(view->rootObject(), come));
            else
                QTest::keyClick(view.get(), Qt::Key_Escape);
        }
        // The question about unsaved changes, when it is the box on top.
        [[nodiscard]] MessageBox* domanda() const
        {
            MessageBox* b = box();
            return b && b->type() == MessageBox::MB_YESNO && b->title() == QLatin1String("Attenzione")
                    && b->message() == kDomanda
                ? b
                : nullptr;
        }
        [[nodiscard]] QQuickItem* avviso() const { return trova(view->rootObject(), QStringLiteral("avviso")); }
    };

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // A save the service accepted shows the shell's notice, announced as an alert, which goes by
    // itself; a refused one shows its failure box and no notice.
    void saveNotice_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("accettato");
        for (const QString& nome : { kRubrica, kFattura, kProfilo, kUtente, kPagamento }) {
            QTest::addRow("%s accepted", qPrintable(nome)) << nome << true;
            QTest::addRow("%s refused", qPrintable(nome)) << nome << false;
        }
    }
    void saveNotice()
    {
        QFETCH(QString, nome);
        QFETCH(bool, accettato);
        Banco b;
        QVERIFY(b.pronto());
        const Editore e = editore(nome);
        QVERIFY(b.apri(nome, e));
        QQuickItem* avviso = b.avviso();
        QVERIFY(avviso && !avviso->isVisible());

        b.rete.accoda(accettato ? e.salva : FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("Rifiutato")));
        QVERIFY(QMetaObject::invokeMethod(b.logica(), "salva"));
        QVERIFY(b.inQuiete());
        if (!accettato) {
            QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Attenzione: Rifiutato") });
            QTest::qWait(100);
            QVERIFY(!avviso->isVisible());
            QVERIFY(!b.app->nav()->avviso()->visibile());
            return;
        }
        QTRY_VERIFY(avviso->isVisible());
        QCOMPARE(b.messaggi(), QStringList());
        QAccessibleInterface* voce = QAccessible::queryAccessibleInterface(avviso);
        QVERIFY(voce);
        QCOMPARE(voce->role(), QAccessible::AlertMessage);
        QCOMPARE(voce->text(QAccessible::Name), kSalvato);
        QQuickItem* testo = avviso->childItems().value(0);
        QVERIFY(testo);
        QCOMPARE(testo->property("text").toString(), kSalvato);
        // The notice asks nothing: the contact's editor and the profiles have already gone back by
        // themselves, the document's and the payment method's stay.
        QCOMPARE(b.nav->currentName(), nome == kFattura || nome == kPagamento ? nome : QStringLiteral("Empty"));
        QTRY_VERIFY_WITH_TIMEOUT(!avviso->isVisible(), 3 * Avviso::DURATA);
    }

    // The user's Back with a changed field (still being typed in) asks first: "No" keeps the
    // editor with what was typed, "Sì" leaves it.
    void backAsksAboutChanges_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("come");
        for (const QString& nome : { kRubrica, kFattura, kProfilo, kUtente, kPagamento }) {
            QTest::addRow("%s, back button", qPrintable(nome)) << nome << "bIndietro";
            QTest::addRow("%s, Escape", qPrintable(nome)) << nome << "Escape";
        }
    }
    void backAsksAboutChanges()
    {
        QFETCH(QString, nome);
        QFETCH(QString, come);
        Banco b;
        QVERIFY(b.pronto());
        const Editore e = editore(nome);
        QQuickItem* vista = b.apri(nome, e);
        QVERIFY(vista);
        b.scrivi(vista, e.campo, QStringLiteral("Torino"));

        b.esci(come);
        QVERIFY(b.domanda());
        QCOMPARE(b.app->messageBoxes()->count(), 1);
        QCOMPARE(b.nav->currentItem(), vista);
        b.esci(come); // a second way out while the question is open asks nothing more
        QCOMPARE(b.app->messageBoxes()->count(), 1);
        b.domanda()->press(QStringLiteral("noBtn"));
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QCOMPARE(b.nav->currentItem(), vista);
        QCOMPARE(b.nav->depth(), 2);
        QCOMPARE(b.logica()->property(qPrintable(e.campo)).toString(), QStringLiteral("Torino"));
        QCOMPARE(trova(vista, e.campo)->property("text").toString(), QStringLiteral("Torino"));
        QVERIFY(b.logica()->modificheNonSalvate());

        b.esci(come);
        QVERIFY(b.domanda());
        const QPointer<QQuickItem> lasciata = vista;
        b.domanda()->press(QStringLiteral("yesBtn"));
        QCOMPARE(b.nav->depth(), 1);
        QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
        QTRY_VERIFY(lasciata.isNull());
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    // Nothing to lose, nothing asked: the form as loaded, the new form (with what the service
    // filled in), a value typed and then typed back, a form just saved (the contact's editor goes
    // back by itself after its save).
    void leavesAtOnceWithoutChanges_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("caso");
        for (const QString& nome : { kRubrica, kFattura, kProfilo, kUtente, kPagamento }) {
            for (const char* caso : { "untouched", "new", "typed back", "saved" }) {
                // The profiles are never new: there is one of each.
                if (qstrcmp(caso, "new") != 0 || nome == kRubrica || nome == kFattura || nome == kPagamento)
                    QTest::addRow("%s, %s", qPrintable(nome), caso) << nome << caso;
            }
        }
    }
    void leavesAtOnceWithoutChanges()
    {
        QFETCH(QString, nome);
        QFETCH(QString, caso);
        Banco b;
        QVERIFY(b.pronto());
        const Editore e = editore(nome);
        const bool nuovo = caso == QLatin1String("new");
        QQuickItem* vista = b.apri(nome, e, nuovo);
        QVERIFY(vista);
        if (nuovo && nome == kFattura) {
            QCOMPARE(b.logica()->property("numero").toString(), QStringLiteral("8"));
            QCOMPARE(b.logica()->property("nota").toString(), QStringLiteral("Grazie"));
        }
        if (caso != QLatin1String("untouched") && !nuovo)
            b.scrivi(vista, e.campo, QStringLiteral("Torino"));
        if (caso == QLatin1String("typed back")) {
            b.esci(QStringLiteral("Escape"));
            QVERIFY(b.domanda());
            b.domanda()->press(QStringLiteral("noBtn"));
            b.scrivi(vista, e.campo, e.caricato);
        } else if (caso == QLatin1String("saved")) {
            b.rete.accoda(e.salva);
            QMetaObject::invokeMethod(vista, "confermaCampi");
            QVERIFY(QMetaObject::invokeMethod(b.logica(), "salva"));
            QVERIFY(b.inQuiete());
            QTRY_VERIFY(b.avviso()->isVisible());
        }
        if (b.nav->depth() == 2) {
            QMetaObject::invokeMethod(vista, "confermaCampi");
            QVERIFY(!b.logica()->modificheNonSalvate());
            b.esci(QStringLiteral("bIndietro"));
        }
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QCOMPARE(b.nav->depth(), 1);
        QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
    }

    // A menu entry asks when it would discard the editor with its changes. The document editor
    // stays alive under the page the entry opens, with what was typed, so the entry asks nothing
    // there; signing out would lose it, and asks.
    void menuEntryAndSignOut()
    {
        Banco b;
        QVERIFY(b.pronto());
        Menu* menu = b.app->nav()->menu();
        const QString clienti = QStringLiteral("views.rubrica.RubricaClientiLista");

        // The contact's editor is discarded by the next page: the entry asks.
        Editore e = editore(kRubrica);
        QQuickItem* vista = b.apri(kRubrica, e);
        QVERIFY(vista);
        b.logica()->setProperty("telefono", QStringLiteral("011 999"));
        menu->visualizzaPagina(clienti);
        QVERIFY(b.domanda());
        b.domanda()->press(QStringLiteral("noBtn"));
        QCOMPARE(b.nav->currentItem(), vista);
        QCOMPARE(b.logica()->property("telefono").toString(), QStringLiteral("011 999"));
        b.rete.accoda(FixtureServer::envelope(
            Config::ACTION_CO_SHOW, {}, QStringLiteral("<pagina>1</pagina><pagine>1</pagine>") + kContatto));
        menu->visualizzaPagina(clienti);
        QVERIFY(b.domanda());
        b.domanda()->press(QStringLiteral("yesBtn"));
        QCOMPARE(b.nav->currentName(), QStringLiteral("RubricaClientiLista"));
        QVERIFY(b.inQuiete());
        QCOMPARE(b.app->messageBoxes()->count(), 0);

        // The document editor with a change, then a menu entry: no question, the editor waits
        // underneath with its change.
        b.nav->svuota();
        e = editore(kFattura);
        vista = b.apri(kFattura, e);
        QVERIFY(vista);
        b.logica()->setProperty("oggetto", QStringLiteral("Progetto Beta"));
        b.rete.accoda(FixtureServer::envelope(Config::ACTION_CO_SHOW, {}, "<pagina>1</pagina><pagine>1</pagine>"));
        menu->visualizzaPagina(clienti);
        QVERIFY(!b.domanda());
        QCOMPARE(b.nav->currentName(), QStringLiteral("RubricaClientiLista"));
        QCOMPARE(b.nav->itemAt(1), vista);
        QVERIFY(b.inQuiete());
        QCOMPARE(b.app->messageBoxes()->count(), 0);

        // Signing out would lose it: "No" stays signed in, "Sì" signs out.
        menu->visualizzaPagina(QString::fromLatin1(Menu::CHIAVE_USCITA));
        QVERIFY(b.domanda());
        b.domanda()->press(QStringLiteral("noBtn"));
        QCOMPARE(b.app->token(), QStringLiteral("tok-7"));
        QCOMPARE(b.nav->depth(), 3);
        QCOMPARE(
            Navigatore::schermataDi(b.nav->itemAt(1))->property("oggetto").toString(), QStringLiteral("Progetto Beta"));
        b.rete.accoda(FixtureServer::envelope(QStringLiteral("160")));
        menu->visualizzaPagina(QString::fromLatin1(Menu::CHIAVE_USCITA));
        QVERIFY(b.domanda());
        b.domanda()->press(QStringLiteral("yesBtn"));
        QVERIFY(b.app->token().isEmpty());
        QCOMPARE(b.nav->depth(), 1);
        QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
    }
};

QTEST_MAIN(TestModifiche)
#include "tst_modifiche.moc"
