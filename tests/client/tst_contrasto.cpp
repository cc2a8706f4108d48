#include "Config.h"
#include "FixtureServer.h"
#include "Home.h"
#include "Menu.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Settings.h"

#include <QColor>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// Relative luminance and contrast ratio of two opaque colours, as the accessibility guidelines
// define them.
double luminanza(const QColor& c)
{
    const auto lineare = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
}

double contrasto(const QColor& a, const QColor& b)
{
    const double la = luminanza(a);
    const double lb = luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double opacitaEffettiva(const QQuickItem* item)
{
    double o = 1;
    for (; item; item = item->parentItem())
        o *= item->opacity();
    return o;
}

// The part of an item the window really shows: cut by every clipping ancestor and the window.
QRect areaVisibile(const QQuickItem* item, const QSize& finestra)
{
    QRectF area = item->mapRectToScene(item->boundingRect());
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip())
            area &= p->mapRectToScene(p->boundingRect());
    }
    return area.toAlignedRect() & QRect(QPoint(0, 0), finestra);
}

// The ground a text is drawn on: the pixels of a thin ring just outside its box, which the
// glyphs do not reach; their median by luminance, so that a gradient gives its middle and a stray
// line or border crossing the ring does not count.
QColor sfondo(const QImage& quadro, const QRect& area)
{
    const QRect fuori = area.adjusted(-2, -2, 2, 2) & quadro.rect();
    QList<QColor> anello;
    for (int y = fuori.top(); y <= fuori.bottom(); ++y) {
        for (int x = fuori.left(); x <= fuori.right(); ++x) {
            if (!area.adjusted(-1, -1, 1, 1).contains(x, y))
                anello.append(QColor::fromRgb(quadro.pixel(x, y)));
        }
    }
    if (anello.isEmpty())
        return {};
    std::sort(
        anello.begin(), anello.end(), [](const QColor& a, const QColor& b) { return luminanza(a) < luminanza(b); });
    return anello.at(anello.size() / 2);
}

// The Material style draws a raised control's ground through a shader effect, which the
// software renderer here leaves out: for a text on such a control the ground is the colour the
// control gives its background.
QColor sopra(const QColor& c, const QColor& fondo)
{
    const double a = c.alphaF();
    return QColor::fromRgbF(c.redF() * a + fondo.redF() * (1 - a), c.greenF() * a + fondo.greenF() * (1 - a),
        c.blueF() * a + fondo.blueF() * (1 - a));
}

std::optional<QColor> sfondoDisegnabile(const QQuickItem* testo)
{
    QList<QColor> veli; // translucent grounds on the way up, nearest first
    for (const QQuickItem* p = testo->parentItem(); p; p = p->parentItem()) {
        const auto* fondo = p->property("background").value<QQuickItem*>();
        if (!fondo || !fondo->isVisible())
            continue;
        const QColor colore = fondo->property("color").value<QColor>();
        if (!colore.isValid() || colore.alpha() == 0)
            continue; // a clear ground: the one beneath shows
        if (colore.alpha() < 255) {
            veli.prepend(colore);
            continue;
        }
        const QObject* strato = fondo->property("layer").value<QObject*>();
        if (!strato || !strato->property("enabled").toBool())
            return std::nullopt; // drawn here: measured on the picture
        QColor risultato = colore;
        for (const QColor& velo : veli)
            risultato = sopra(velo, risultato);
        return risultato;
    }
    return std::nullopt;
}

void testi(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        out.append(item);
    for (QQuickItem* figlio : item->childItems())
        testi(figlio, out);
}
} // namespace

// Every text the shell and the way in draw meets a contrast of 4.5:1 with the ground it is drawn
// on, measured on the drawn window: the text's colour against the colour beneath its box.
class TestContrasto : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;

    // The texts of the window that fail, as "text: ratio" lines; `quanti` counts those measured.
    static QStringList illeggibili(QQuickWindow& finestra, QQuickItem* radice, int& quanti)
    {
        const QImage quadro = finestra.grabWindow().convertToFormat(QImage::Format_RGB32);
        const QSize dimensione = quadro.size() / finestra.devicePixelRatio();
        QList<QQuickItem*> trovati;
        testi(radice, trovati);
        QStringList out;
        quanti = 0;
        for (QQuickItem* t : trovati) {
            const QString testo = t->property("text").toString().trimmed();
            // A drop shadow is a dim copy beneath its text, no text of its own.
            if (testo.isEmpty() || t->objectName() == QLatin1String("shadow") || opacitaEffettiva(t) < 0.99)
                continue;
            const QRect area = areaVisibile(t, dimensione);
            if (area.width() < 4 || area.height() < 4)
                continue;
            ++quanti;
            const QColor terreno = sfondoDisegnabile(t).value_or(sfondo(quadro, area));
            // A text drawn with some transparency (a placeholder) shows mixed with its ground.
            const QColor colore = sopra(t->property("color").value<QColor>(), terreno);
            const double r = contrasto(colore, terreno);
            if (r < 4.5)
                out.append(
                    QStringLiteral("%1: %2 on %3, %4:1").arg(testo, colore.name(), terreno.name()).arg(r, 0, 'f', 2));
        }
        return out;
    }

    // The real window over an application that has loaded its lists and shows the sign-in screen.
    struct Finestra {
        FixtureServer peer;
        std::unique_ptr<QuilloraSmartphone> app;
        QQmlApplicationEngine engine;
        QQuickWindow* window = nullptr;

        explicit Finestra(QNetworkAccessManager& rete)
        {
            Settings s;
            s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
            app = std::make_unique<QuilloraSmartphone>(s, &rete);
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(app.get()) } });
            engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
            if (engine.rootObjects().isEmpty())
                return;
            window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
            peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
            app->start();
        }
        [[nodiscard]] bool pronta() const
        {
            return window && QTest::qWaitForWindowExposed(window)
                && QTest::qWaitFor([&] { return app->state() == QLatin1String("login"); }, 10000);
        }
    };

    // No text under `radice` fails in the window as it is now, and some were measured.
    static void verifica(QQuickWindow* window, const QString& dove, int almeno, const char* radice = nullptr)
    {
        QTest::qWait(400); // transitions and animations
        int quanti = 0;
        QQuickItem* da = radice ? window->findChild<QQuickItem*>(QString::fromLatin1(radice)) : window->contentItem();
        QVERIFY(da);
        const QStringList male = illeggibili(*window, da, quanti);
        QVERIFY2(male.isEmpty(), qPrintable(dove + u'\n' + male.join(u'\n')));
        QVERIFY2(quanti >= almeno, qPrintable(dove + QStringLiteral(": %1 texts").arg(quanti)));
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void signInForms()
    {
        Finestra f(rete);
        QVERIFY(f.pronta());
        verifica(f.window, QStringLiteral("login"), 4, "accesso");
        for (const char* stato : { "remind", "subscribe" }) {
            f.app->vaiA(QString::fromLatin1(stato));
            verifica(f.window, QString::fromLatin1(stato), 3, "accesso");
            f.app->vaiA(QStringLiteral("login"));
        }
        rete.clearConnectionCache();
    }

    void menuAndYearSelector()
    {
        Finestra f(rete);
        QVERIFY(f.pronta());
        f.peer.enqueue(FixtureServer::envelope(QStringLiteral("UT62"), {},
            QStringLiteral("<token>tok-1</token><profilo><id>1</id><idUtente>u1</idUtente>"
                           "<ragSociale>Studio Neri</ragSociale></profilo>")));
        f.peer.enqueue(FixtureServer::envelope(Config::ACTION_DI_DASHBOARD));
        f.app->accedi();
        QTRY_COMPARE(f.app->state(), QStringLiteral("application"));
        QTRY_VERIFY(f.peer.received().size() >= 3 && !f.app->msgWait());
        f.app->nav()->apri();
        auto* menuStack = f.window->findChild<QQuickItem*>(QStringLiteral("menuStack"));
        QVERIFY(menuStack);
        QTRY_VERIFY(menuStack->width() >= 280);
        verifica(f.window, QStringLiteral("menu"), 10); // the year, the headers and the entries

        auto* anno = f.window->findChild<QQuickItem*>(QStringLiteral("anno"));
        QVERIFY(anno);
        QTest::mouseClick(f.window, Qt::LeftButton, {}, anno->mapToScene(QPointF(20, 20)).toPoint());
        auto* lista = f.window->findChild<QQuickItem*>(QStringLiteral("listaAnni"));
        QTRY_VERIFY(lista && lista->isVisible() && lista->height() > 100);
        verifica(f.window, QStringLiteral("year list"), 15);
        QTest::mouseClick(f.window, Qt::LeftButton, {}, QPoint(340, 740)); // outside the list: it closes
        QTRY_VERIFY(!lista->isVisible());

        // The sales invoices, paid and unpaid, under the action bar.
        QString righe;
        for (const char* pagata : { "1", "0" })
            righe += QStringLiteral("<fattura><id>%1</id><numero>7</numero><data>28/05/2025</data>"
                                    "<ragSociale>Studio Rossi</ragSociale><oggetto>Consulenza</oggetto>"
                                    "<totale>1220.00</totale><mittenteLiquidato>%1</mittenteLiquidato>"
                                    "<tipoDocumento>1</tipoDocumento></fattura>")
                         .arg(QLatin1String(pagata));
        f.peer.enqueue(FixtureServer::envelope(
            QStringLiteral("FA13"), {}, QStringLiteral("<pagina>1</pagina><pagine>1</pagine>") + righe));
        f.app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        QTRY_COMPARE(f.app->nav()->state(), QStringLiteral("normal"));
        QTRY_COMPARE(f.app->nav()->rightNav()->currentName(), QStringLiteral("ListaDocumenti"));
        QTRY_VERIFY(!f.app->msgWait() && f.peer.received().size() >= 4);
        verifica(f.window, QStringLiteral("sales invoices"), 9, "contentStack");
        rete.clearConnectionCache();
    }
};

QTEST_MAIN(TestContrasto)
#include "tst_contrasto.moc"
