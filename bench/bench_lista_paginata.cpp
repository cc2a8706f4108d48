// The cost of one more page at the end of a long list, as the user sees it: a real ListView in an
// offscreen window, the document list's own row (ListaItem) as its delegate, bound to a RigheModel.
// 500 pages of 20 rows go in one at a time; after each, the view moves to the end of the list, and
// the delegates of the rows now in view are created. What is timed per page: RigheModel::append
// of the page (parsed beforehand from answer bytes of the list's shape) plus the view's layout at
// the end, delegates included. Between pages the event loop runs untimed, as it would between two
// answers (released delegates are deleted there).
//
// Rows already in the list should cost nothing when a page comes: the last pages should cost what
// the first ones cost. Prints mean, median and min per page range, over every page of the range in
// every run, and the ratio of the last range's median to the first's.
#include "Config.h"
#include "RigheModel.h"
#include "Risposta.h"
#include "Settings.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
constexpr int kPagine = 500;
constexpr int kRighe = 20;
constexpr int kGiri = 5;
constexpr int kFinestra = 50; // pages in each range

QByteArray paginaRisposta(int numero, QRandomGenerator& rng)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><return_cod>FA13</return_cod>"
                     "<return_mes></return_mes><pagina>"
        + QByteArray::number(numero) + "</pagina><pagine>" + QByteArray::number(kPagine) + "</pagine>";
    for (int i = 0; i < kRighe; ++i) {
        const int n = (numero - 1) * kRighe + i;
        out += "<fattura>";
        out += "<id>" + QByteArray::number(100000 + n) + "</id>";
        out += "<numero>" + QByteArray::number(n + 1) + "</numero>";
        out += "<data>" + QByteArray::number(1 + n % 28).rightJustified(2, '0') + '/'
            + QByteArray::number(1 + n % 12).rightJustified(2, '0') + "/2026</data>";
        out += "<ragSociale>Studio Associato Rossi &amp; Bianchi S.r.l. n. " + QByteArray::number(n) + "</ragSociale>";
        out += "<oggetto>Consulenza tecnica e assistenza alla direzione lavori, fase " + QByteArray::number(n % 7)
            + "</oggetto>";
        out += "<totale>" + QByteArray::number(rng.bounded(10000, 9999999) / 100.0, 'f', 2) + "</totale>";
        out += "<mittenteLiquidato>" + QByteArray(n % 3 ? "1" : "0") + "</mittenteLiquidato>";
        out += "<tipoDocumento>1</tipoDocumento>";
        out += "</fattura>";
    }
    out += "</root>";
    return out;
}

// The document list's row renderer, as ListaDocumenti gives it to its list.
const char* const vista = R"(
import QtQuick
import Quillora

ListView {
    id: lista

    required property RigheModel righe
    required property Config config

    width: 390
    height: 780
    model: righe
    delegate: ListaItem {
        required property int index
        required record

        cicloAttivo: true
        config: lista.config
    }
}
)";

void riga(const char* cosa, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const double media = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    std::printf("  %-16s %10.2f %10.2f %10.2f\n", cosa, media / 1e6, v[v.size() / 2] / 1e6, v.front() / 1e6);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QRandomGenerator rng(7);
    std::vector<QList<Elemento>> pagine;
    pagine.reserve(kPagine);
    for (int p = 1; p <= kPagine; ++p) {
        const Risposta r = Risposta::parse(paginaRisposta(p, rng));
        pagine.push_back(r.lista("fattura"));
        if (pagine.back().size() != kRighe) {
            std::fprintf(stderr, "bench_lista_paginata: page %d did not parse\n", p);
            return 1;
        }
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(vista, QUrl(QStringLiteral("bench_lista_paginata.qml")));
    if (!component.isReady()) {
        std::fprintf(stderr, "bench_lista_paginata: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    Config config { Settings() };

    // tempi[p]: nanoseconds of page p, one entry per run.
    std::vector<std::vector<double>> tempi(kPagine);
    for (int giro = 0; giro < kGiri; ++giro) {
        QQuickWindow window;
        window.resize(390, 780);
        RigheModel model;
        std::unique_ptr<QObject> oggetto(
            component.createWithInitialProperties({ { QStringLiteral("righe"), QVariant::fromValue(&model) },
                { QStringLiteral("config"), QVariant::fromValue(&config) } }));
        auto* lista = qobject_cast<QQuickItem*>(oggetto.get());
        if (!lista) {
            std::fprintf(stderr, "bench_lista_paginata: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        lista->setParentItem(window.contentItem());
        window.show();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        for (int p = 0; p < kPagine; ++p) {
            timer.start();
            model.append(pagine[size_t(p)]);
            QMetaObject::invokeMethod(lista, "positionViewAtEnd");
            tempi[size_t(p)].push_back(double(timer.nsecsElapsed()));

            QQuickItem* ultima = nullptr;
            QMetaObject::invokeMethod(
                lista, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, ultima), Q_ARG(int, model.count() - 1));
            if (!ultima) {
                std::fprintf(stderr, "bench_lista_paginata: no delegate for the last row after page %d\n", p + 1);
                return 1;
            }
            if (giro == 0 && p == 0) { // the row draws its record: name and amount
                const QObject* nome = ultima->findChild<QObject*>(QStringLiteral("ragSociale"));
                const QObject* importo = ultima->findChild<QObject*>(QStringLiteral("a"));
                if (!nome || !importo || nome->property("text").toString() != pagine[0].last().testo("ragSociale")
                    || importo->property("text").toString().isEmpty()) {
                    std::fprintf(stderr, "bench_lista_paginata: the row does not show its record\n");
                    return 1;
                }
            }
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (model.count() != kPagine * kRighe) {
            std::fprintf(stderr, "bench_lista_paginata: the list holds %d rows\n", model.count());
            return 1;
        }
    }

    std::printf("one page of %d rows appended at the end of a ListView of ListaItem rows, and the view moved to\n"
                "the end (delegates created); milliseconds per page, every page of the range in %d runs:\n",
        kRighe, kGiri);
    std::printf("  %-16s %10s %10s %10s\n", "pages", "mean", "median", "min");
    const int inizi[] = { 0, kPagine / 2 - kFinestra / 2, kPagine - kFinestra };
    std::vector<double> mediane;
    for (const int inizio : inizi) {
        std::vector<double> v;
        for (int p = inizio; p < inizio + kFinestra; ++p)
            v.insert(v.end(), tempi[size_t(p)].begin(), tempi[size_t(p)].end());
        char nome[32];
        std::snprintf(nome, sizeof nome, "%d-%d", inizio + 1, inizio + kFinestra);
        riga(nome, v);
        std::sort(v.begin(), v.end());
        mediane.push_back(v[v.size() / 2]);
    }
    std::printf("  ratio of medians, pages %d-%d / pages 1-%d: %.2f\n", kPagine - kFinestra + 1, kPagine, kFinestra,
        mediane.back() / mediane.front());
    return 0;
}
