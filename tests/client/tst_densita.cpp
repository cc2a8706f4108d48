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
// platform leaves unscaled: the content is drawn at the window's size in both, scaled once.
class TestDensita : public QObject {
    Q_OBJECT

private slots:
    void contentDrawnOnceScaled()
    {
        const QScreen* schermo = QGuiApplication::primaryScreen();
        QVERIFY(schermo);
        // What each screen of the ctest entries expects: the window is 390 logical pixels wide.
        int unita = 0;
        double scala = 0;
        if (qFuzzyCompare(schermo->devicePixelRatio(), 2.0)) {
            unita = 390; // the platform has scaled: one logical pixel is one layout unit
            scala = 1;
        } else if (qFuzzyCompare(schermo->logicalDotsPerInch(), 320.0)) {
            unita = 195; // the application scales: 390 pixels at 320 dpi are 195 units, drawn twice as big
            scala = 2;
        } else {
            QSKIP("Run by ctest with QT_SCALE_FACTOR=2 or on the 320 dpi offscreen screen");
        }

        QNetworkAccessManager rete;
        QuilloraSmartphone app(Settings(), &rete);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&app) } });
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->width(), 390);

        QCOMPARE(app.getWith(), unita);
        QCOMPARE(app.nav()->larghezza(), unita);
        QCOMPARE(app.nav()->scala(), scala);
        // The views' container, in layout units, scaled back to exactly the window's width.
        auto* contenitore = window->findChild<QQuickItem*>(QStringLiteral("contenitore"));
        QVERIFY(contenitore);
        QCOMPARE(contenitore->width(), double(unita));
        QCOMPARE(contenitore->scale(), scala);
        QCOMPARE(contenitore->mapRectToScene(QRectF(0, 0, contenitore->width(), 1)).width(), 390.0);
    }
};

QTEST_MAIN(TestDensita)
#include "tst_densita.moc"
