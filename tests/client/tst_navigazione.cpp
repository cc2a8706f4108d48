#include "AnnoContabile.h"
#include "Densita.h"
#include "Home.h"
#include "Menu.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// A view as the content stack sees one: it records its activations and what it was handed, and
// returns what the test asks it to.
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

class TestNavigazione : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    QStringList diario;

    Navigatore::Fabbrica fabbrica(QObject* owner)
    {
        return [this, owner](const QString& nome, const QVariantMap& dati) -> QObject* {
            if (nome == QLatin1String("Sconosciuta"))
                return nullptr;
            return new VistaDiProva(nome, dati, &diario, owner);
        };
    }

    static VistaDiProva* vista(const Navigatore& nav, int i) { return qobject_cast<VistaDiProva*>(nav.itemAt(i)); }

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
        QVERIFY(!nav.push(QStringLiteral("Sconosciuta"))); // no such view: nothing changes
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
        Home home([] {}, {}, {});
        home.rightNav()->setFabbrica(fabbrica(&home));
        home.rightNav()->push(QStringLiteral("Empty"));
        home.menu()->visualizzaPagina(QStringLiteral("views.graph.Dashboard"));
        QObject* primo = home.rightNav()->currentItem();
        home.menu()->visualizzaPagina(QStringLiteral("views.graph.Dashboard"));
        QCOMPARE(home.rightNav()->depth(), 3);
        home.rightNav()->popView();
        QCOMPARE(home.rightNav()->currentName(), QStringLiteral("Dashboard"));
        QCOMPARE(home.rightNav()->depth(), 2);
        Q_UNUSED(primo);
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
        QCOMPARE(voci.size(), 21);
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
        menu->visualizzaPagina(QStringLiteral("views.configurazione.template.TemplatePreventivo"));
        QCOMPARE(nav->dataAt(2).value(QStringLiteral("tipoDoc")).toString(), QStringLiteral("6"));

        // An unknown key opens nothing but still closes the menu.
        home.apri();
        menu->visualizzaPagina(QStringLiteral("views.nonEsiste"));
        QCOMPARE(home.state(), QStringLiteral("normal"));
        QCOMPARE(nav->depth(), 3);

        // The contact entry opens the social page and leaves the menu open.
        home.apri();
        menu->apriContatti();
        QCOMPARE(home.state(), QStringLiteral("menu"));
        QCOMPARE(aperti, QList<QUrl> { QUrl(QStringLiteral("https://social.example/q")) });

        // Sign-out.
        menu->visualizzaPagina(QString::fromLatin1(Menu::CHIAVE_USCITA));
        QCOMPARE(uscite, 1);
        QCOMPARE(home.state(), QStringLiteral("normal"));

        QSignalSpy nascoste(menu, &Menu::vociNascosteChanged);
        menu->nascondiItem(true);
        menu->nascondiItem(true);
        QCOMPARE(nascoste.size(), 1);
        QVERIFY(menu->vociNascoste());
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
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/views/Home.qml")));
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
