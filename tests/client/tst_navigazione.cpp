#include "AccessoDiProva.h"
#include "AnnoContabile.h"
#include "Densita.h"
#include "FixtureServer.h"
#include "Home.h"
#include "Menu.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Registro.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// A view as the content stack sees one, built in place of a registered screen: it records its
// activations and what it was handed, and returns what the test asks it to.
class VistaDiProva : public QObject {
    Q_OBJECT

public:
    VistaDiProva(QString nome, QVariantMap dati, QStringList* diario, QObject* parent = nullptr)
        : QObject(parent)
        , nome(std::move(nome))
        , dati(std::move(dati))
        , diario(diario)
    {
    }
    Q_INVOKABLE void init() { diario->append(nome + QStringLiteral(":init")); }
    Q_INVOKABLE QVariant createReturnObject() { return ritorno; }
    Q_INVOKABLE void gestioneRitornoVoceDettaglio(const QVariant& r)
    {
        ricevuto = r;
        diario->append(nome + QStringLiteral(":ritorno"));
    }
    // The query a list runs on a year change, and the year it would send.
    Q_INVOKABLE void avviaRicerca() { anniInterrogati.append(app ? app->annoContabile() : -1); }

    QString nome;
    QVariantMap dati;
    QStringList* diario;
    QVariant ritorno;
    QVariant ricevuto;
    QuilloraSmartphone* app = nullptr;
    QList<int> anniInterrogati;
};

// Whether the view is one of the screen's layout: its QML type carries the screen's name.
bool diTipo(const QObject* vista, const QString& nome)
{
    if (!vista)
        return false;
    const QString classe = QString::fromLatin1(vista->metaObject()->className());
    return classe == nome || classe.startsWith(nome + QLatin1String("_QMLTYPE_"));
}

class TestNavigazione : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    QStringList diario;

    // Asked only for the registry's names: the stack refuses every other one before asking.
    Navigatore::Fabbrica fabbrica(QObject* owner)
    {
        return [this, owner](const QString& nome, const QVariantMap& dati) -> QObject* {
            return new VistaDiProva(nome, dati, &diario, owner);
        };
    }

    static VistaDiProva* vista(const Navigatore& nav, int i) { return qobject_cast<VistaDiProva*>(nav.itemAt(i)); }

    // An application signed in on the loopback peer, its shell drawn offscreen before the sign-in
    // as in the window; the views are the registry's own. Requests nobody queued an answer for
    // fail, which the stack does not mind.
    struct Shell {
        FixtureServer peer;
        QNetworkAccessManager& rete;
        std::unique_ptr<QQuickView> view;
        std::unique_ptr<QuilloraSmartphone> app;
        Navigatore* nav = nullptr;
        Menu* menu = nullptr;

        Shell(QNetworkAccessManager& r, const QString& ragSociale = QStringLiteral("Studio Rossi"))
            : rete(r)
        {
            app = accediDiProva(
                peer, rete, QStringLiteral("7"), ragSociale, QStringLiteral("mario"), [this](QuilloraSmartphone& a) {
                    view = std::make_unique<QQuickView>();
                    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
                    view->setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&a) } });
                    view->setResizeMode(QQuickView::SizeRootObjectToView);
                    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
                    view->resize(390, 780);
                    view->show();
                });
            nav = app->nav()->rightNav();
            menu = app->nav()->menu();
        }
        ~Shell()
        {
            view.reset();
            rete.clearConnectionCache();
        }
        Shell(const Shell&) = delete;
        Shell& operator=(const Shell&) = delete;

        [[nodiscard]] bool pronto() const
        {
            return view->status() == QQuickView::Ready && QTest::qWaitForWindowExposed(view.get())
                && app->token() == QLatin1String("tok-7");
        }
        // By the item tree: a repeater's rows are not the QObject children of their layout.
        [[nodiscard]] QQuickItem* trova(const QString& nome, QQuickItem* da = nullptr) const
        {
            QQuickItem* radice = da ? da : view->rootObject();
            if (radice->objectName() == nome)
                return radice;
            for (QQuickItem* figlio : radice->childItems()) {
                if (QQuickItem* trovato = trova(nome, figlio))
                    return trovato;
            }
            return nullptr;
        }
        // The top view is the one drawn, at the container's size.
        [[nodiscard]] bool mostrata() const
        {
            auto* cima = qobject_cast<QQuickItem*>(nav->currentItem());
            QQuickItem* contenitore = trova(QStringLiteral("contenitore"));
            return cima && cima->isVisible() && cima->parentItem() == contenitore && contenitore
                && cima->width() == contenitore->width();
        }
    };

private slots:
    void init() { diario.clear(); }

    void densityClasses_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("classe");
        QTest::addColumn<int>("unita"); // of a 780-pixel width
        QTest::newRow("reference") << 160.0 << 160 << 780;
        QTest::newRow("200 ties to the lower class") << 200.0 << 160 << 780;
        QTest::newRow("201") << 201.0 << 240 << 520;
        QTest::newRow("240") << 240.0 << 240 << 520;
        QTest::newRow("280 ties to the lower class") << 280.0 << 240 << 520;
        QTest::newRow("281") << 281.0 << 320 << 390;
        QTest::newRow("480") << 480.0 << 320 << 390;
        QTest::newRow("desktop 96") << 96.0 << 160 << 780;
    }
    void densityClasses()
    {
        QFETCH(double, dpi);
        QTEST(Densita::classe(dpi), "classe");
        QTEST(Densita::inUnita(780, dpi), "unita");
    }

    void keptAndDiscardedViews()
    {
        Navigatore nav;
        nav.setFabbrica(fabbrica(&nav));
        QVERIFY(nav.push(QStringLiteral("Empty")));
        QVERIFY(!nav.push(QStringLiteral("Sconosciuta"))); // no such screen: nothing changes
        QVERIFY(!nav.radice(QStringLiteral("Sconosciuta")));
        QCOMPARE(nav.depth(), 1);

        // A list that is discarded when covered, and an editor that stays alive.
        nav.push(QStringLiteral("ListaDocumenti"), { { QStringLiteral("tipoDoc"), QStringLiteral("proforma") } });
        QPointer<QObject> lista = nav.currentItem();
        nav.push(QStringLiteral("DettaglioFattAttiva"), { { QStringLiteral("id"), QStringLiteral("4") } });
        QPointer<QObject> editor = nav.currentItem();
        QTRY_VERIFY(lista.isNull()); // discarded once covered
        nav.push(QStringLiteral("RubricaClientiLista"), { { QStringLiteral("isSelectedEvent"), true } });
        QCOMPARE(nav.depth(), 4);
        QVERIFY(editor); // kept while covered

        // The picker hands back the touched entry; the kept editor gets it before its init.
        const QVariantMap scelto { { QStringLiteral("id"), QStringLiteral("12") },
            { QStringLiteral("ragSociale"), QStringLiteral("Rossi Srl") },
            { QStringLiteral("tipologiaDati"), QStringLiteral("rubricaClienti") } };
        vista(nav, 3)->ritorno = scelto;
        diario.clear();
        QCOMPARE(nav.popView().toMap(), scelto);
        QCOMPARE(nav.currentItem(), editor.data());
        QCOMPARE(vista(nav, 2)->ricevuto.toMap(), scelto);
        QCOMPARE(diario, (QStringList { "DettaglioFattAttiva:ritorno", "DettaglioFattAttiva:init" }));

        // A picker popped by its back button hands back an empty object.
        nav.push(QStringLiteral("RubricaClientiLista"), { { QStringLiteral("isSelectedEvent"), true } });
        vista(nav, 3)->ritorno = QVariantMap();
        nav.popView();
        QVERIFY(vista(nav, 2)->ricevuto.toMap().isEmpty());

        // Uncovering the discarded list builds it again from its data object, and it prepares itself.
        diario.clear();
        nav.popView();
        QCOMPARE(nav.currentName(), QStringLiteral("ListaDocumenti"));
        QCOMPARE(vista(nav, 1)->dati.value(QStringLiteral("tipoDoc")).toString(), QStringLiteral("proforma"));
        QCOMPARE(diario, QStringList { "ListaDocumenti:init" });
        QVERIFY(vista(nav, 1)->ricevuto.isNull()); // a rebuilt view starts afresh

        // The bottom view is never popped; emptying leaves a fresh bottom view.
        nav.popView();
        QCOMPARE(nav.popView(), QVariant());
        QCOMPARE(nav.depth(), 1);
        nav.push(QStringLiteral("Dashboard"));
        nav.svuota();
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.currentName(), QStringLiteral("Empty"));
    }

    void theSameEntryTwice()
    {
        Shell b(rete);
        QVERIFY(b.pronto());
        b.menu->visualizzaPagina(QStringLiteral("views.rubrica.RubricaClientiLista"));
        b.menu->visualizzaPagina(QStringLiteral("views.graph.Dashboard"));
        QPointer<QObject> primo = b.nav->currentItem();
        QVERIFY(diTipo(primo, QStringLiteral("Dashboard")));
        b.menu->visualizzaPagina(QStringLiteral("views.graph.Dashboard"));
        QCOMPARE(b.nav->depth(), 4);
        // A second copy above the first, which is discarded while covered.
        QVERIFY(diTipo(b.nav->currentItem(), QStringLiteral("Dashboard")));
        QVERIFY(b.nav->currentItem() != primo);
        QTRY_VERIFY(primo.isNull());
        QVERIFY(!b.nav->itemAt(2));
        // Back uncovers the first copy, built again; Back once more the list below it.
        b.nav->popView();
        QCOMPARE(b.nav->depth(), 3);
        QVERIFY(diTipo(b.nav->currentItem(), QStringLiteral("Dashboard")));
        QVERIFY(b.mostrata());
        b.nav->popView();
        QVERIFY(diTipo(b.nav->currentItem(), QStringLiteral("RubricaClientiLista")));
    }

    // Every entry the menu shows opens its screen in the real shell, and the entries it hides are
    // exactly those whose screen does not exist; a section with no entry shown has no header.
    void everyMenuEntryShownOpensItsScreen()
    {
        Shell b(rete);
        QVERIFY(b.pronto());
        QSet<QString> mostrate;
        const QVariantList voci = b.menu->voci();
        for (int i = 0; i < voci.size(); ++i) {
            const QVariantMap voce = voci.at(i).toMap();
            const QString chiave = voce.value(QStringLiteral("chiave")).toString();
            mostrate.insert(chiave);
            const QString vista = voce.value(QStringLiteral("vista")).toString();
            if (vista.isEmpty())
                continue; // the contact and sign-out entries open no screen
            b.app->nav()->apri();
            QQuickItem* item = b.trova(QStringLiteral("voce%1").arg(i));
            QVERIFY2(item && item->isVisible(), qPrintable(chiave));
            const int prima = b.nav->depth();
            QMetaObject::invokeMethod(item, "clicked");
            QCOMPARE(b.app->nav()->state(), QStringLiteral("normal"));
            QVERIFY2(b.nav->depth() == prima + 1, qPrintable(chiave));
            QCOMPARE(b.nav->currentName(), vista);
            QVERIFY2(diTipo(b.nav->currentItem(), vista), qPrintable(chiave));
            QVERIFY(b.mostrata());
            b.nav->popView();
        }
        QCOMPARE(b.nav->depth(), 1);

        QStringList sezioniAttese;
        for (const QVariant& v : Menu::tutteLeVoci()) {
            const QVariantMap voce = v.toMap();
            const QString chiave = voce.value(QStringLiteral("chiave")).toString();
            const QString vista = voce.value(QStringLiteral("vista")).toString();
            const bool esiste = vista.isEmpty() ? voce.value(QStringLiteral("tipo")) != QLatin1String("pagina")
                                                : Registro::trova(vista) != nullptr;
            QVERIFY2(mostrate.contains(chiave) == esiste, qPrintable(voce.value(QStringLiteral("titolo")).toString()));
            if (!esiste) {
                QVERIFY(!b.nav->push(vista));
                QCOMPARE(b.nav->depth(), 1);
            } else if (!sezioniAttese.contains(voce.value(QStringLiteral("sezione")).toString()))
                sezioniAttese.append(voce.value(QStringLiteral("sezione")).toString());
        }
        // The headers drawn, below the year's own.
        QStringList sezioni;
        const std::function<void(QQuickItem*)> intestazioni = [&](QQuickItem* item) {
            if (diTipo(item, QStringLiteral("MenuHeader")) && item->isVisible() && item->height() > 0)
                sezioni.append(item->property("titolo").toString());
            for (QQuickItem* figlio : item->childItems())
                intestazioni(figlio);
        };
        intestazioni(b.trova(QStringLiteral("menuStack")));
        QCOMPARE(sezioni.takeFirst(), QStringLiteral("Anno contabile"));
        QCOMPARE(sezioni, sezioniAttese);
    }

    // Each screen of the registry is built from its type into the shell's container, and it stays
    // alive while covered exactly when the registry says so.
    void everyScreenOfTheRegistry()
    {
        Shell b(rete);
        QVERIFY(b.pronto());
        const QStringList nomi = Registro::nomi();
        QVERIFY(nomi.contains(QStringLiteral("Dashboard")));
        for (const QString& nome : nomi) {
            QVERIFY2(b.nav->push(nome), qPrintable(nome));
            QPointer<QObject> istanza = b.nav->currentItem();
            QVERIFY2(diTipo(istanza, nome), qPrintable(nome));
            QVERIFY(b.mostrata());
            QVERIFY(b.nav->push(QStringLiteral("Empty")));
            if (Navigatore::restaViva(nome))
                QVERIFY2(istanza, qPrintable(nome));
            else
                QTRY_VERIFY2(istanza.isNull(), qPrintable(nome));
            b.nav->popView();
            QCOMPARE(b.nav->currentItem() == istanza.data(), Navigatore::restaViva(nome));
            QVERIFY(diTipo(b.nav->currentItem(), nome));
            QVERIFY(b.mostrata());
            b.nav->popView();
        }
        QCOMPARE(b.nav->depth(), 1);
    }

    // A screen's control that opens another screen shows exactly when that screen exists.
    void controlsFollowTheRegistry_data()
    {
        QTest::addColumn<QString>("schermo");
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("destinazione");
        QTest::newRow("invoice: e-mail") << "DettaglioFattAttiva"
                                         << ""
                                         << "bEmail"
                                         << "EmailDettaglio";
        QTest::newRow("invoice: attachments") << "DettaglioFattAttiva"
                                              << ""
                                              << "bAllegati"
                                              << "AllegatiLista";
        QTest::newRow("invoice: preview") << "DettaglioFattAttiva"
                                          << ""
                                          << "bAnteprima"
                                          << "PreviewDocumento";
        QTest::newRow("line: price list") << "ItemDetail"
                                          << ""
                                          << "bListino"
                                          << "ListinoLista";
        QTest::newRow("sales invoices: add") << "ListaDocumenti"
                                             << "fatturaAttiva"
                                             << "bAggiungi"
                                             << "DettaglioFattAttiva";
        QTest::newRow("quotes: add") << "ListaDocumenti"
                                     << "preventivi"
                                     << "bAggiungi"
                                     << "DettaglioPreventivo";
        QTest::newRow("purchase invoices: add") << "ListaDocumenti"
                                                << "fatturaPassiva"
                                                << "bAggiungi"
                                                << "DettaglioFattPassiva";
    }
    void controlsFollowTheRegistry()
    {
        QFETCH(QString, schermo);
        QFETCH(QString, tipoDoc);
        QFETCH(QString, controllo);
        QFETCH(QString, destinazione);
        Shell b(rete);
        QVERIFY(b.pronto());
        QVariantMap dati;
        if (!tipoDoc.isEmpty())
            dati.insert(QStringLiteral("tipoDoc"), tipoDoc);
        QVERIFY(b.nav->push(schermo, dati, true));
        auto* vista = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(vista);
        QQuickItem* item = b.trova(controllo, vista);
        // The editor's actions are in a drop-down: they are drawn once it opens.
        if (QObject* azioni = vista->findChild<QObject*>(QStringLiteral("azioni"))) {
            QVERIFY(QMetaObject::invokeMethod(azioni, "open"));
            item = b.trova(controllo, azioni->property("contentItem").value<QQuickItem*>());
        }
        QVERIFY(item);
        QCOMPARE(item->isVisible(), Registro::trova(destinazione) != nullptr);
    }

    // After sign-in the dashboard is the bottom of the stack: Back (the device's key, Escape or the
    // bar's button, which shows only above it) comes back to it and never goes below it.
    void backStopsAtTheDashboard()
    {
        Shell b(rete);
        QVERIFY(b.pronto());
        QCOMPARE(b.nav->depth(), 1);
        QCOMPARE(b.nav->currentName(), QStringLiteral("Dashboard"));
        QPointer<QObject> dashboard = b.nav->currentItem();
        QVERIFY(diTipo(dashboard, QStringLiteral("Dashboard")));
        QQuickItem* indietro = b.trova(QStringLiteral("bIndietro"));
        QVERIFY(indietro && !indietro->isVisible());

        b.menu->visualizzaPagina(QStringLiteral("views.rubrica.RubricaClientiLista"));
        QCOMPARE(b.nav->depth(), 2);
        QVERIFY(indietro->isVisible());
        b.view->rootObject()->forceActiveFocus();
        QTest::keyClick(b.view.get(), Qt::Key_Escape);
        QCOMPARE(b.nav->depth(), 1);
        QVERIFY(diTipo(b.nav->currentItem(), QStringLiteral("Dashboard")));
        QVERIFY(!indietro->isVisible());
        QPointer<QObject> ricostruita = b.nav->currentItem();
        for (const int tasto : { Qt::Key_Escape, Qt::Key_Back }) {
            QTest::keyClick(b.view.get(), Qt::Key(tasto));
            QCOMPARE(b.nav->depth(), 1);
            QCOMPARE(b.nav->currentItem(), ricostruita.data());
            QVERIFY(b.mostrata());
        }
        QVERIFY(b.nav->popView().isNull());
        QCOMPARE(b.nav->currentItem(), ricostruita.data());

        // Signing out leaves the placeholder alone on the stack; signing in again puts the
        // dashboard in its place, not above it.
        b.menu->visualizzaPagina(QString::fromLatin1(Menu::CHIAVE_USCITA));
        QCOMPARE(b.nav->depth(), 1);
        QCOMPARE(b.nav->currentName(), QStringLiteral("Empty"));
    }

    void menuEntries()
    {
        QList<QUrl> aperti;
        int uscite = 0;
        Home home(
            [&] { ++uscite; }, [&](const QUrl& u) { aperti.append(u); }, QStringLiteral("https://social.example/q"));
        Navigatore* nav = home.rightNav();
        nav->setFabbrica(fabbrica(&home));
        nav->push(QStringLiteral("Empty"));
        Menu* menu = home.menu();

        const QVariantList voci = menu->voci();
        QCOMPARE(voci.first().toMap().value(QStringLiteral("chiave")).toString(),
            QStringLiteral("views.fatturaAttiva.ListaPreventivi"));
        QCOMPARE(voci.last().toMap().value(QStringLiteral("tipo")).toString(), QStringLiteral("uscita"));

        // Opening a page closes the menu and pushes with the table's data and the instant transition.
        home.apri();
        QCOMPARE(home.state(), QStringLiteral("menu"));
        menu->visualizzaPagina(QStringLiteral("views.fatturaPassiva.ListaFatturePassive"));
        QCOMPARE(home.state(), QStringLiteral("normal"));
        QCOMPARE(nav->currentName(), QStringLiteral("ListaDocumenti"));
        QCOMPARE(nav->dataAt(1).value(QStringLiteral("tipoDoc")).toString(), QStringLiteral("fatturaPassiva"));
        QVERIFY(nav->immediata());
        home.apri();
        menu->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaProforma"));
        QCOMPARE(nav->dataAt(2).value(QStringLiteral("tipoDoc")).toString(), QStringLiteral("proforma"));

        // An unknown key, and the key of a page whose screen does not exist (yet), open nothing but
        // still close the menu.
        QStringList chiavi { QStringLiteral("views.nonEsiste") };
        const std::pair<const char*, const char*> forseAssenti[]
            = { { "views.graph.XMese", "XMese" }, { "views.configurazione.listino.ListinoLista", "ListinoLista" } };
        for (const auto& [chiave, schermo] : forseAssenti) {
            if (!Registro::trova(QString::fromLatin1(schermo)))
                chiavi.append(QString::fromLatin1(chiave));
        }
        for (const QString& chiave : chiavi) {
            home.apri();
            menu->visualizzaPagina(chiave);
            QCOMPARE(home.state(), QStringLiteral("normal"));
            QCOMPARE(nav->depth(), 3);
        }
        // The quote templates' entry opens the template list of kind "6".
        home.apri();
        menu->visualizzaPagina(QStringLiteral("views.configurazione.template.TemplatePreventivo"));
        QCOMPARE(nav->currentName(), QStringLiteral("TemplateLista"));
        QCOMPARE(nav->dataAt(3).value(QStringLiteral("tipoDoc")).toString(), QStringLiteral("6"));
        nav->popView();

        // The contact entry opens the social page and leaves the menu open.
        home.apri();
        menu->apriContatti();
        QCOMPARE(home.state(), QStringLiteral("menu"));
        QCOMPARE(aperti, QList<QUrl> { QUrl(QStringLiteral("https://social.example/q")) });

        // Sign-out.
        menu->visualizzaPagina(QString::fromLatin1(Menu::CHIAVE_USCITA));
        QCOMPARE(uscite, 1);
        QCOMPARE(home.state(), QStringLiteral("normal"));

        // Hiding the rating and contact entries moves their section's header onto the next entry shown.
        auto conTipo = [menu](const QString& tipo) {
            for (const QVariant& v : menu->voci()) {
                if (v.toMap().value(QStringLiteral("tipo")) == tipo)
                    return v.toMap();
            }
            return QVariantMap();
        };
        QCOMPARE(
            conTipo(QStringLiteral("rating")).value(QStringLiteral("sezione")).toString(), QStringLiteral("Quillora"));
        QCOMPARE(conTipo(QStringLiteral("contact")).value(QStringLiteral("sezione")).toString(), QString());
        QCOMPARE(conTipo(QStringLiteral("uscita")).value(QStringLiteral("sezione")).toString(), QString());
        QSignalSpy nascoste(menu, &Menu::vociNascosteChanged);
        menu->nascondiItem(true);
        menu->nascondiItem(true);
        QCOMPARE(nascoste.size(), 1);
        QVERIFY(menu->vociNascoste());
        QVERIFY(conTipo(QStringLiteral("contact")).isEmpty());
        QVERIFY(conTipo(QStringLiteral("rating")).isEmpty());
        QCOMPARE(
            conTipo(QStringLiteral("uscita")).value(QStringLiteral("sezione")).toString(), QStringLiteral("Quillora"));

        // Without a social page the contact entry would open nothing: it is not shown.
        Home senzaPagina([] {}, [](const QUrl&) {}, QString());
        QVERIFY(!senzaPagina.menu()->voci().isEmpty());
        for (const QVariant& v : senzaPagina.menu()->voci())
            QVERIFY(v.toMap().value(QStringLiteral("tipo")) != QLatin1String("contact"));
    }

    void yearSelector()
    {
        AnnoContabile anno(2026);
        QCOMPARE(anno.lista().size(), 5);
        QCOMPARE(anno.lista().first().toMap().value(QStringLiteral("label")).toInt(), 2026);
        QCOMPARE(anno.lista().last().toMap().value(QStringLiteral("label")).toInt(), 2022);
        QCOMPARE(anno.selectedIndex(), 0);
        QSignalSpy eventi(&anno, &AnnoContabile::yearChangeEvent);
        QSignalSpy chiusure(&anno, &AnnoContabile::chiudiCallout);
        anno.scegli(0); // the selected year: nothing, the callout stays open
        QCOMPARE(eventi.size(), 0);
        QCOMPARE(chiusure.size(), 0);
        anno.scegli(2);
        QCOMPARE(chiusure.size(), 1);
        QCOMPARE(eventi.size(), 1);
        QCOMPARE(eventi.first().first().toInt(), 2024);
        QCOMPARE(anno.anno(), 2024);
    }

    void viewsQueryWithTheNewYear()
    {
        QuilloraSmartphone::Piattaforma p;
        p.orologio = [] { return QDateTime(QDate(2031, 3, 9), QTime(10, 0)); };
        QuilloraSmartphone app(Settings(), &rete, p);
        app.setAnnoContabile(2031);
        Navigatore* nav = app.nav()->rightNav();
        nav->setFabbrica(fabbrica(&app));
        nav->push(QStringLiteral("Empty"));
        QCOMPARE(app.annoSelector()->anno(), 2031);

        // A kept view covered by a discarded one; both subscribed, twice over.
        nav->push(QStringLiteral("RubricaClientiLista"));
        auto* coperta = vista(*nav, 1);
        coperta->app = &app;
        app.annoSelector()->iscrivi(coperta, "avviaRicerca");
        app.annoSelector()->iscrivi(coperta, "avviaRicerca");
        nav->push(QStringLiteral("ListaDocumenti"));
        auto* lista = vista(*nav, 2);
        lista->app = &app;
        app.annoSelector()->iscrivi(lista, "avviaRicerca");
        QCOMPARE(app.annoSelector()->iscritti(), 3); // the menu and the two views

        app.nav()->apri();
        app.annoSelector()->scegli(1);
        QCOMPARE(app.nav()->state(), QStringLiteral("normal"));
        QCOMPARE(app.annoContabile(), 2030);
        QCOMPARE(coperta->anniInterrogati, QList<int> { 2030 }); // once, and with the new year
        QCOMPARE(lista->anniInterrogati, QList<int> { 2030 });

        // A discarded view drops out and never queries again.
        nav->push(QStringLiteral("Dashboard"));
        QPointer<VistaDiProva> scartata = lista;
        QTRY_VERIFY(scartata.isNull());
        app.annoSelector()->scegli(3);
        QCOMPARE(app.annoContabile(), 2028);
        QCOMPARE(app.annoSelector()->iscritti(), 2);
        QCOMPARE(coperta->anniInterrogati, (QList<int> { 2030, 2028 }));
    }

    void shellLayout()
    {
        QuilloraSmartphone app(Settings(), &rete);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&app) } });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(390, 780);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* root = view.rootObject();
        auto* menuStack = root->findChild<QQuickItem*>(QStringLiteral("menuStack"));
        auto* contentStack = root->findChild<QQuickItem*>(QStringLiteral("contentStack"));
        QVERIFY(menuStack && contentStack);
        QCOMPARE(app.nav()->rightNav()->currentName(), QStringLiteral("Empty"));
        QCOMPARE(app.nav()->larghezza(), Densita::inUnita(390, app.dpi()));
        QCOMPARE(menuStack->width(), 0.0);

        // The menu pushes the content to the right; the content keeps the full width.
        app.nav()->apri();
        QTRY_VERIFY(menuStack->width() > 200);
        QTRY_COMPARE(contentStack->x(), menuStack->width());
        QCOMPARE(contentStack->width(), 390.0);
        app.nav()->apri();
        QTRY_COMPARE(menuStack->width(), 0.0);

        // Escape pops like the back button; the bottom view stays.
        root->forceActiveFocus();
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(app.nav()->rightNav()->depth(), 1);
    }
};

QTEST_MAIN(TestNavigazione)
#include "tst_navigazione.moc"
