#include "Densita.h"
#include "Home.h"
#include "QuilloraSmartphone.h"
#include "Settings.h"

#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The layout units of the real window on the screen it runs on. ctest runs this once on a screen
// whose platform doubles every length (QT_SCALE_FACTOR=2) and once on a 320 dpi screen that the
// platform leaves unscaled: the views are drawn at their width in both, scaled once, and a wide
// window keeps them at a small tablet's width, centred.
class TestDensita : public QObject {
    Q_OBJECT

private slots:
    void contentDrawnOnceScaled_data()
    {
        QTest::addColumn<int>("finestra");
        QTest::addColumn<int>("contenuto"); // logical pixels the views take, centred
        QTest::newRow("phone") << 390 << 390;
        QTest::newRow("wide window: the views keep a small tablet's width") << 1600 << 600;
    }
    void contentDrawnOnceScaled()
    {
        QFETCH(int, finestra);
        QFETCH(int, contenuto);
        const QScreen* schermo = QGuiApplication::primaryScreen();
        QVERIFY(schermo);
        // What each screen of the ctest entries expects of the views' width in layout units.
        int classe = 0;
        if (qFuzzyCompare(schermo->devicePixelRatio(), 2.0))
            classe = 160; // the platform has scaled: one logical pixel is one layout unit
        else if (qFuzzyCompare(schermo->logicalDotsPerInch(), 320.0))
            classe = 320; // the application scales: layout units are drawn twice as big
        else
            QSKIP("Run by ctest with QT_SCALE_FACTOR=2 or on the 320 dpi offscreen screen");
        const int unita = contenuto * 160 / classe;
        const double scala = classe / 160.0;

        QNetworkAccessManager rete;
        QuilloraSmartphone app(Settings(), &rete);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&app) } });
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        window->resize(finestra, 780);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->width(), finestra);

        QTRY_COMPARE(app.getWith(), unita);
        QCOMPARE(app.nav()->larghezza(), unita);
        QCOMPARE(app.nav()->scala(), scala);
        // The views' container, in layout units, scaled back to exactly the content's width.
        auto* contenitore = window->findChild<QQuickItem*>(QStringLiteral("contenitore"));
        QVERIFY(contenitore);
        QCOMPARE(contenitore->width(), double(unita));
        QCOMPARE(contenitore->scale(), scala);
        const QRectF area = contenitore->mapRectToScene(QRectF(0, 0, contenitore->width(), 1));
        QCOMPARE(area.width(), double(contenuto));
        QCOMPARE(area.left(), (finestra - contenuto) / 2.0);

        // The menu still pushes the whole content aside.
        app.nav()->apri();
        auto* menuStack = window->findChild<QQuickItem*>(QStringLiteral("menuStack"));
        QVERIFY(menuStack);
        QTRY_COMPARE(menuStack->width(), 280.0);
        QTRY_COMPARE(contenitore->mapRectToScene(QRectF(0, 0, 1, 1)).left(), 280 + (finestra - contenuto) / 2.0);
    }
};

QTEST_MAIN(TestDensita)
#include "tst_densita.moc"
