/*
 * Runs one test body over a table of charts, each row naming a menu key, a drawn item and the
 * properties to read from the item and from its logic. Every row builds a new app and window on
 * the shared service, signs in, opens the page through the menu and waits for the logic to reach
 * its shown state. The logic is asked for the figures and the drawn item for what it painted, both
 * by property name, which lets one body serve different charts. The year is then changed through
 * the app's selector, and the figures must differ from those kept before.
 */
#include "AnnoContabile.h"
#include "Home.h"
#include "Menu.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "ServiceProcess.h"
#include "Statistica.h"
#include "Strada.h"
#include "Trova.h"

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be imported by name, or its module is not registered and
// the shell's types cannot be found.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using strada::kAttesa;
using strada::logicaInCima;

// The five statistics charts end to end: the app in its drawn shell against the real service with
// the demo account's five years of documents. Each menu entry shows its chart with the account's
// figures, drawn within a phone's width and a tablet's, and a change of year brings that year's.
class TestStatisticsRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;
    QString utente;
    QString password;

private slots:
    // Hands over the addresses of utente and password, the pair each row later signs in with.
    void initTestCase() { strada::avvia(service, keystore, &utente, &password); }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row. Values follow the column order: the first row opens views.graph.XMese, finds the item
    // "area", counts its puntiSopra and compares the logic's serieRicavi. The client and supplier
    // rows differ only in the key.
    void eachEntryShowsItsChartAndFollowsTheYear_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("grafico"); // the drawn chart's objectName
        QTest::addColumn<QString>("disegnati"); // its property that counts what it drew
        QTest::addColumn<QString>("figure"); // the logic's property that holds the figures
        QTest::newRow("revenue by month") << "views.graph.XMese"
                                          << "area"
                                          << "puntiSopra"
                                          << "serieRicavi";
        QTest::newRow("VAT summary") << "views.graph.XIva"
                                     << "colonne"
                                     << "colonne"
                                     << "dati";
        QTest::newRow("revenue by client") << "views.graph.XCliente"
                                           << "torta"
                                           << "fette"
                                           << "voci";
        QTest::newRow("costs by supplier") << "views.graph.XFornitore"
                                           << "torta"
                                           << "fette"
                                           << "voci";
        QTest::newRow("last three years") << "views.graph.UltimiTreAnni"
                                          << "linee"
                                          << "punti"
                                          << "serie";
    }
    void eachEntryShowsItsChartAndFollowsTheYear()
    {
        QFETCH(QString, chiave);
        QFETCH(QString, grafico);
        QFETCH(QString, disegnati);
        QFETCH(QString, figure);

        strada::App app(service.baseUrl(), keystore, cartella.path(), rete);
        // Declared after the app, so the window is destroyed before the objects it shows.
        QQuickView view;
        strada::apriShell(view, app.get());
        // A failed check inside a helper returns from the helper only, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        strada::accedi(app.get(), utente, password);
        if (QTest::currentTestFailed())
            return;

        // The menu offers the entry now that its screen exists.
        bool nelMenu = false;
        for (const QVariant& v : app->nav()->menu()->voci())
            nelMenu = nelMenu || v.toMap().value(QStringLiteral("chiave")).toString() == chiave;
        QVERIFY(nelMenu);

        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(chiave);
        auto* logica = logicaInCima<Statistica>(nav);
        QVERIFY(logica);
        // The figures arrive asynchronously; reading them before this state could see an empty
        // chart.
        QTRY_COMPARE_WITH_TIMEOUT(logica->state(), Statistica::STATO_MOSTRATO, kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(strada::messaggi(app.get()), QStringList());
        QCOMPARE(logica->anno(), QString::number(app->annoContabile()));
        QVERIFY(!logica->senzaDati());

        auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
        QVERIFY(vista);
        QQuickItem* disegno = trova(vista, grafico);
        QVERIFY(disegno);
        // Read anew at each retry. A property name the item lacks gives an invalid QVariant, which
        // converts to 0, so a wrong table entry times out instead of passing.
        const auto quanti = [&] { return disegno->property(qPrintable(disegnati)).toInt(); };
        QTRY_VERIFY_WITH_TIMEOUT(quanti() > 0, kAttesa);
        // Drawn within the window on a phone and on a tablet.
        for (const QSize size : { QSize(360, 720), QSize(800, 1100) }) {
            view.resize(size);
            QTRY_COMPARE(view.size(), size);
            const auto riquadro
                = [&] { return disegno->mapRectToScene(QRectF(0, 0, disegno->width(), disegno->height())); };
            // Scene coordinates include the offsets of all parents. At 360 wide, a chart 340 wide
            // placed at 10 ends at 350 and passes; placed at 30 it ends at 370 and fails. The
            // minimum width rejects a chart that fits only because it collapsed. Layout follows
            // the resize later, hence the retry.
            QTRY_VERIFY2(disegno->width() > 200 && riquadro().left() >= 0 && riquadro().right() <= size.width(),
                qPrintable(
                    QStringLiteral("%1 to %2 at %3").arg(riquadro().left()).arg(riquadro().right()).arg(size.width())));
        }

        // The year before: that year's figures replace the current ones.
        const QVariant prima = logica->property(qPrintable(figure));
        const QVariantList anni = app->annoSelector()->lista();
        int indice = -1;
        // Searches by label, so the order of the years does not matter: with 2024 current, it
        // looks for 2023. The selector takes the position in the list, not the year, and -1 means
        // the year is not offered.
        for (int i = 0; i < anni.size(); ++i) {
            if (anni[i].toMap().value(QStringLiteral("label")).toInt() == app->annoContabile() - 1)
                indice = i;
        }
        QVERIFY(indice >= 0);
        app->annoSelector()->scegli(indice);
        QTRY_COMPARE_WITH_TIMEOUT(logica->anno(), QString::number(app->annoContabile()), kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QVERIFY(!logica->senzaDati());
        // A changed year label is not enough: the figures themselves must differ, so a page that
        // kept the old data fails here.
        QVERIFY(logica->property(qPrintable(figure)) != prima);
        QTRY_VERIFY_WITH_TIMEOUT(quanti() > 0, kAttesa);
        QCOMPARE(strada::messaggi(app.get()), QStringList());
    }
};

QTEST_MAIN(TestStatisticsRoad)
#include "e2e_statistics_road.moc"
