#include "Config.h"
#include "FixtureServer.h"
#include "Home.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "PreviewDocumento.h"
#include "QuilloraSmartphone.h"
#include "Settings.h"
#include "TokenMask.h"

#include <QAccessible>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// A page picture as the service renders one: A4 at 144 dpi.
QByteArray pagina()
{
    QImage immagine(1190, 1684, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    immagine.save(&buffer, "PNG");
    return png;
}

// One wheel event at `punto` of the window: `gradi` eighths of a degree, 120 a notch.
void rotella(QQuickView& view, QPointF punto, int gradi, Qt::KeyboardModifiers tasti)
{
    QWheelEvent evento(
        punto, view.mapToGlobal(punto), QPoint(), QPoint(0, gradi), Qt::NoButton, tasti, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&view, &evento);
}

// A control found through the accessibility tree from the window down, by its role and name.
QAccessibleInterface* controllo(QAccessibleInterface* radice, QAccessible::Role ruolo, const QString& nome)
{
    if (!radice)
        return nullptr;
    if (radice->role() == ruolo && radice->text(QAccessible::Name) == nome)
        return radice;
    for (int i = 0; i < radice->childCount(); ++i) {
        if (QAccessibleInterface* trovato = controllo(radice->child(i), ruolo, nome))
            return trovato;
    }
    return nullptr;
}

// The control can be pressed: its item is enabled.
bool attivo(QAccessibleInterface* i)
{
    return i->object()->property("enabled").toBool();
}

// Within a pixel: a touch point's position arrives with a fraction of one.
bool vicini(QPointF a, QPointF b)
{
    return QLineF(a, b).length() < 1;
}
} // namespace

class TestPreviewDocumento : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    // One touch screen for the whole run: Qt keeps every device it was told of.
    QPointingDevice* schermo = nullptr;

    // A signed-in application and the shell drawn in a window: the preview is built by name from
    // the shell's registry and loads its picture from the peer, as in the app.
    struct Banco {
        FixtureServer peer;
        std::unique_ptr<QuilloraSmartphone> app;
        QNetworkAccessManager& rete;
        QQuickView view;
        Navigatore* nav = nullptr;

        explicit Banco(QNetworkAccessManager& r)
            : rete(r)
        {
            Settings s;
            s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
            s.set(QStringLiteral("probeUrl"), peer.baseUrl());
            app = std::make_unique<QuilloraSmartphone>(s, &rete);
            peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
            app->start();
            if (!QTest::qWaitFor([&] { return app->state() == QLatin1String("login"); }, 10000))
                return;
            peer.enqueue(FixtureServer::envelope(QStringLiteral("UT62"), {},
                QStringLiteral("<token>tok-7</token><profilo><id>7</id><idUtente>u7</idUtente>"
                               "<ragSociale>Studio Neri</ragSociale></profilo>")));
            app->accedi();
            if (!QTest::qWaitFor([&] { return app->token() == QLatin1String("tok-7"); }, 10000))
                return;
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(app.get()) } });
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
            if (view.status() != QQuickView::Ready)
                return;
            view.resize(360, 640);
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                return;
            nav = app->nav()->rightNav();
        }

        // Idle keep-alive connections would hold the peer's shutdown for their whole timeout.
        ~Banco()
        {
            rete.clearConnectionCache();
            view.engine()->networkAccessManager()->clearConnectionCache();
        }
        Banco(const Banco&) = delete;
        Banco& operator=(const Banco&) = delete;

        [[nodiscard]] bool pronto() const { return nav != nullptr; }

        // The preview of the document's PDF 900, pushed as the editor pushes it; its page item.
        QQuickItem* apri(const FixtureServer::Answer& immagine)
        {
            peer.enqueue(immagine);
            const QString indirizzo
                = app->session()->indirizzoFile(app->token(), app->idUtenteInLavorazione(), QStringLiteral("0"), "900");
            if (!nav->push(QStringLiteral("PreviewDocumento"), { { QStringLiteral("baseUrl"), indirizzo } }))
                return nullptr;
            return qobject_cast<QQuickItem*>(nav->currentItem());
        }
        [[nodiscard]] static PreviewDocumento* logica(QQuickItem* vista)
        {
            return vista ? vista->property("logica").value<PreviewDocumento*>() : nullptr;
        }
        // The preview open on the window at 360 units, its page shown and fitted.
        QQuickItem* mostrata()
        {
            app->setLarghezzaFinestra(360);
            QQuickItem* vista = apri({ 200, pagina(), 0 });
            if (!vista || !QTest::qWaitFor([&] { return vista->state() == QLatin1String("State1"); }, 10000))
                return nullptr;
            return vista;
        }
        [[nodiscard]] bool richiesta() const
        {
            return QTest::qWaitFor(
                [&] { return peer.received().constLast().path == QLatin1String("/GestioneAllegati.do"); }, 10000);
        }
    };

private slots:
    void initTestCase()
    {
        // The image's load warnings name the picture's address, token included.
        TokenMask::install();
        schermo = QTest::createTouchDevice();
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // The page, 1190 units wide between two margins of 40, is scaled down to the application's
    // width less 40 when it is wider than that, in both directions.
    void fitsTheWidth_data()
    {
        QTest::addColumn<int>("pixel");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("scala");
        QTest::newRow("360 units") << 360 << 160.0 << 320.0 / 1270;
        QTest::newRow("720 pixels at 320 dpi are 360 units") << 720 << 320.0 << 320.0 / 1270;
        QTest::newRow("one unit short of the page") << 1309 << 160.0 << 1269.0 / 1270;
        QTest::newRow("exactly the page and its margins") << 1310 << 160.0 << 1.0;
        QTest::newRow("wider than the page") << 2000 << 160.0 << 1.0;
        QTest::newRow("not on screen yet") << 0 << 160.0 << 1.0;
    }
    void fitsTheWidth()
    {
        QFETCH(int, pixel);
        QFETCH(double, dpi);
        QFETCH(double, scala);
        Banco b(rete);
        QVERIFY(b.pronto());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        b.app->setDpi(dpi);
        b.app->setLarghezzaFinestra(pixel);
        QQuickItem* vista = b.apri({ 200, pagina(), 300 });
        PreviewDocumento* logica = Banco::logica(vista);
        QVERIFY(logica);
        QCOMPARE(vista->property("titolo").toString(), QStringLiteral("Anteprima"));
        auto* attesa = vista->findChild<QQuickItem*>(QStringLiteral("attesa"));
        auto* scorrimento = vista->findChild<QQuickItem*>(QStringLiteral("scorrimento"));
        auto* page = vista->findChild<QQuickItem*>(QStringLiteral("page"));
        QVERIFY(attesa && scorrimento && page);
        QCOMPARE(vista->state(), QStringLiteral("wait"));
        QTRY_VERIFY(attesa->isVisible());
        QVERIFY(!scorrimento->isVisible());

        QVERIFY(b.richiesta());
        QTRY_COMPARE(vista->state(), QStringLiteral("State1"));
        QVERIFY(!attesa->isVisible());
        QVERIFY(scorrimento->isVisible());
        QCOMPARE(logica->myScaleX(), scala);
        QCOMPARE(logica->myScaleY(), scala);
        QCOMPARE(page->width(), 1270.0);
        QCOMPARE(page->height(), 1684.0 + 80);
        // What can be panned is the page as drawn.
        QCOMPARE(scorrimento->property("contentWidth").toDouble(), 1270 * scala);
        QCOMPARE(scorrimento->property("contentHeight").toDouble(), (1684 + 80) * scala);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    void zoomsWithTwoFingers()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        b.app->setLarghezzaFinestra(360);
        QQuickItem* vista = b.apri({ 200, pagina(), 0 });
        PreviewDocumento* logica = Banco::logica(vista);
        QVERIFY(logica);
        QTRY_COMPARE(vista->state(), QStringLiteral("State1"));
        const double adattata = 320.0 / 1270;

        // Two gestures of factor 2 make the fitted page four times as large; there is no bound.
        logica->onZoom(2, 2);
        logica->onZoom(2, 2);
        QCOMPARE(logica->myScaleX(), 4 * adattata);
        QCOMPARE(logica->myScaleY(), 4 * adattata);
        // A step that reports no factor leaves the page as it is.
        logica->onZoom(qQNaN(), 1);
        logica->onZoom(0, 0);
        QCOMPARE(logica->myScaleX(), 4 * adattata);

        // A real pinch on the screen: the fingers move from 100 to 200 pixels apart.
        logica->onZoom(0.25, 0.25);
        QCOMPARE(logica->myScaleX(), adattata);
        const QPoint centro(180, 300);
        QTest::touchEvent(&b.view, schermo).press(0, centro - QPoint(50, 0)).press(1, centro + QPoint(50, 0));
        for (int passo = 1; passo <= 10; ++passo) {
            const QPoint d(50 + 5 * passo, 0);
            QTest::touchEvent(&b.view, schermo).move(0, centro - d).move(1, centro + d);
            QTest::qWait(10);
        }
        QTest::touchEvent(&b.view, schermo).release(0, centro - QPoint(100, 0)).release(1, centro + QPoint(100, 0));
        QTRY_VERIFY(logica->myScaleX() > 1.5 * adattata);
        QVERIFY(logica->myScaleX() < 2.5 * adattata);
        QCOMPARE(logica->myScaleY(), logica->myScaleX());
    }

    // Ctrl and the wheel zoom about the pointer: the point of the page under it stays there. A
    // plain wheel scrolls the page and leaves its scale.
    void zoomsWithCtrlAndTheWheel()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        QQuickItem* vista = b.mostrata();
        PreviewDocumento* logica = Banco::logica(vista);
        QVERIFY(logica);
        auto* page = vista->findChild<QQuickItem*>(QStringLiteral("page"));
        auto* scorrimento = vista->findChild<QQuickItem*>(QStringLiteral("scorrimento"));
        QVERIFY(page && scorrimento);
        const double adattata = 320.0 / 1270;
        QCOMPARE(logica->myScaleX(), adattata);

        const QPointF puntatore = scorrimento->mapToScene(QPointF(200, 330));
        const QPointF sullaPagina = page->mapFromScene(puntatore);
        rotella(b.view, puntatore, 120, Qt::ControlModifier);
        QCOMPARE(logica->myScaleX(), adattata * PreviewDocumento::PASSO);
        QCOMPARE(logica->myScaleY(), logica->myScaleX());
        QVERIFY2(vicini(page->mapToScene(sullaPagina), puntatore), "the point under the pointer moved");
        rotella(b.view, puntatore, 240, Qt::ControlModifier);
        QCOMPARE(
            logica->myScaleX(), adattata * PreviewDocumento::PASSO * PreviewDocumento::PASSO * PreviewDocumento::PASSO);
        QVERIFY(vicini(page->mapToScene(sullaPagina), puntatore));
        rotella(b.view, puntatore, -120, Qt::ControlModifier);
        QCOMPARE(logica->myScaleX(), adattata * PreviewDocumento::PASSO * PreviewDocumento::PASSO);
        QVERIFY(vicini(page->mapToScene(sullaPagina), puntatore));

        // Without Ctrl the wheel goes to the view: down scrolls down, the scale stays.
        const double scala = logica->myScaleX();
        const double y = scorrimento->property("contentY").toDouble();
        rotella(b.view, puntatore, -120, Qt::NoModifier);
        QTRY_VERIFY(scorrimento->property("contentY").toDouble() > y + 10);
        QCOMPARE(logica->myScaleX(), scala);
        QTRY_VERIFY(!scorrimento->property("moving").toBool());
        QCOMPARE(logica->posizioneY(), scorrimento->property("contentY").toDouble());

        // Zooming out stops at the fitted width, with the page back in the middle.
        for (int tacca = 0; tacca < 6; ++tacca)
            rotella(b.view, puntatore, -120, Qt::ControlModifier);
        QCOMPARE(logica->myScaleX(), adattata);
        QCOMPARE(page->mapToScene(QPointF(0, 0)).x(), scorrimento->mapToScene(QPointF(20, 0)).x());
    }

    // A double click or a double tap on the fitted page zooms to twice the fitted width with that
    // point in the middle of the view; another one fits the page again.
    void doubleClickToggles_data()
    {
        QTest::addColumn<bool>("dito");
        QTest::newRow("mouse") << false;
        QTest::newRow("finger") << true;
    }
    void doubleClickToggles()
    {
        QFETCH(bool, dito);
        Banco b(rete);
        QVERIFY(b.pronto());
        QQuickItem* vista = b.mostrata();
        PreviewDocumento* logica = Banco::logica(vista);
        QVERIFY(logica);
        auto* page = vista->findChild<QQuickItem*>(QStringLiteral("page"));
        auto* scorrimento = vista->findChild<QQuickItem*>(QStringLiteral("scorrimento"));
        QVERIFY(page && scorrimento);
        const double adattata = 320.0 / 1270;
        const QPointF centro = scorrimento->mapToScene(QPointF(scorrimento->width() / 2, scorrimento->height() / 2));

        const auto doppio = [&](QPoint punto) {
            if (!dito) {
                QTest::mouseDClick(&b.view, Qt::LeftButton, {}, punto);
                return;
            }
            for (int tocco = 0; tocco < 2; ++tocco) {
                QTest::touchEvent(&b.view, schermo).press(0, punto);
                QTest::touchEvent(&b.view, schermo).release(0, punto);
                QTest::qWait(20);
            }
        };

        const QPoint punto = (centro + QPointF(40, 60)).toPoint();
        const QPointF sullaPagina = page->mapFromScene(punto);
        doppio(punto);
        QTRY_COMPARE(logica->myScaleX(), 2 * adattata);
        QCOMPARE(logica->myScaleY(), 2 * adattata);
        QVERIFY(!logica->adattata());
        QVERIFY2(vicini(page->mapToScene(sullaPagina), centro), "the clicked point is not in the middle");

        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        doppio(centro.toPoint());
        QTRY_COMPARE(logica->myScaleX(), adattata);
        QVERIFY(logica->adattata());
        QCOMPARE(scorrimento->property("contentX").toDouble(), 0.0);
    }

    // The three buttons, pressed through the accessibility tree by their names: each one can be
    // pressed only while it does something. The buttons' range runs from the fitted width to four
    // times it; a page pinched beyond it is stepped down from where it is.
    void zoomButtons()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        QQuickItem* vista = b.mostrata();
        PreviewDocumento* logica = Banco::logica(vista);
        QVERIFY(logica);
        const double adattata = 320.0 / 1270;
        QAccessibleInterface* finestra = QAccessible::queryAccessibleInterface(&b.view);
        QAccessibleInterface* ingrandisci = controllo(finestra, QAccessible::Button, QStringLiteral("Ingrandisci"));
        QAccessibleInterface* riduci = controllo(finestra, QAccessible::Button, QStringLiteral("Riduci"));
        QAccessibleInterface* adatta
            = controllo(finestra, QAccessible::Button, QStringLiteral("Adatta alla larghezza"));
        QVERIFY(ingrandisci && riduci && adatta);
        const auto premi = [](QAccessibleInterface* i) {
            i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        QVERIFY(attivo(ingrandisci));
        QVERIFY(!attivo(riduci));
        QVERIFY(!attivo(adatta));

        premi(ingrandisci);
        QCOMPARE(logica->myScaleX(), adattata * PreviewDocumento::PASSO);
        QVERIFY(attivo(riduci));
        QVERIFY(attivo(adatta));
        premi(riduci);
        QCOMPARE(logica->myScaleX(), adattata);
        QVERIFY(!attivo(riduci));

        for (int volta = 0; volta < 7; ++volta)
            premi(ingrandisci);
        QCOMPARE(logica->myScaleX(), 4 * adattata);
        QCOMPARE(logica->myScaleY(), 4 * adattata);
        QVERIFY(!attivo(ingrandisci));
        premi(adatta);
        QCOMPARE(logica->myScaleX(), adattata);
        QCOMPARE(logica->myScaleY(), adattata);
        QVERIFY(!attivo(adatta));
        QVERIFY(attivo(ingrandisci));

        logica->onZoom(8, 8);
        QVERIFY(!attivo(ingrandisci));
        premi(riduci);
        QCOMPARE(logica->myScaleX(), 8 * adattata / PreviewDocumento::PASSO);
    }

    // A zoomed page pans with the mouse to its far corner, which then shows clear of the buttons.
    void zoomedPagePansToItsFarCorner()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        QQuickItem* vista = b.mostrata();
        PreviewDocumento* logica = Banco::logica(vista);
        QVERIFY(logica);
        auto* page = vista->findChild<QQuickItem*>(QStringLiteral("page"));
        auto* scorrimento = vista->findChild<QQuickItem*>(QStringLiteral("scorrimento"));
        auto* comandi = vista->findChild<QQuickItem*>(QStringLiteral("comandiZoom"));
        QVERIFY(page && scorrimento && comandi);
        for (int volta = 0; volta < 7; ++volta)
            logica->ingrandisci();
        QVERIFY(!logica->puoIngrandire());

        const QPointF angolo(page->width(), page->height());
        const QRectF finestra(scorrimento->mapToScene(QPointF(0, 0)), scorrimento->size());
        QVERIFY(!finestra.contains(page->mapToScene(angolo)));
        // From the page's lower right, clear of the buttons, up to the upper left.
        const QPoint da = finestra.center().toPoint() + QPoint(80, 100);
        for (int trascinamento = 0; trascinamento < 30 && !finestra.contains(page->mapToScene(angolo));
             ++trascinamento) {
            QTest::mousePress(&b.view, Qt::LeftButton, {}, da);
            for (int passo = 1; passo <= 8; ++passo) {
                QTest::mouseMove(&b.view, da - passo * QPoint(25, 45));
                QTest::qWait(10);
            }
            QTest::mouseRelease(&b.view, Qt::LeftButton, {}, da - QPoint(200, 360));
            QTRY_VERIFY(!scorrimento->property("moving").toBool());
        }
        const QPointF fondo = page->mapToScene(angolo);
        QVERIFY2(finestra.contains(fondo), "the page's far corner cannot be reached");
        QCOMPARE(scorrimento->property("contentX").toDouble(),
            scorrimento->property("contentWidth").toDouble() - scorrimento->width());
        QVERIFY(fondo.y() <= comandi->mapToScene(QPointF(0, 0)).y());
        QCOMPARE(logica->posizioneX(), scorrimento->property("contentX").toDouble());
        QCOMPARE(logica->posizioneY(), scorrimento->property("contentY").toDouble());
    }

    // A picture that cannot be loaded leaves the view waiting, with no message; back still closes it.
    void failedPictureKeepsWaiting_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("HTTP error") << 404 << QByteArray("not found");
        QTest::newRow("not a picture") << 200 << FixtureServer::envelope(QStringLiteral("-1"));
    }
    void failedPictureKeepsWaiting()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        Banco b(rete);
        QVERIFY(b.pronto());
        b.app->setLarghezzaFinestra(360);
        QQuickItem* vista = b.apri({ status, corpo, 0 });
        PreviewDocumento* logica = Banco::logica(vista);
        QVERIFY(logica);
        auto* image = vista->findChild<QQuickItem*>(QStringLiteral("image"));
        QVERIFY(image);
        QVERIFY(b.richiesta());
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
        QTest::qWait(100);
        QCOMPARE(vista->state(), QStringLiteral("wait"));
        QVERIFY(vista->findChild<QQuickItem*>(QStringLiteral("attesa"))->isVisible());
        QVERIFY(!vista->findChild<QQuickItem*>(QStringLiteral("scorrimento"))->isVisible());
        QCOMPARE(logica->myScaleX(), 1.0);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        const int profondita = b.nav->depth();
        b.nav->popView();
        QCOMPARE(b.nav->depth(), profondita - 1);
    }
};

QTEST_MAIN(TestPreviewDocumento)
#include "tst_previewdocumento.moc"
