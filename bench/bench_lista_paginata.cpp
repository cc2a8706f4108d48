// The cost of appending one page to a long paged list, as a list does when the user pulls for
// the next page: 500 pages of 20 "fattura" rows go into one RigheModel, one page at a time.
// The pages are parsed once from answer bytes in the shape of a document list page, before any
// timing; what is timed is RigheModel::append of one page (the insertion signals included), with
// a listener on rowsInserted as a view would have. Rows already in the list must cost nothing
// when a page is added, so the append of page 500 should cost what the append of page 1 costs.
// The whole run is repeated; for each page the median over the runs is taken, then the median of
// the first pages and of the pages near 500. Prints both and their ratio (goal: within 1.2x).
#include "RigheModel.h"
#include "Risposta.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kPagine = 500;
constexpr int kRighe = 20;
constexpr int kGiri = 31;
constexpr int kFinestra = 50; // pages at each end whose medians are compared

QByteArray paginaRisposta(int numero, QRandomGenerator& rng)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><return_cod>FA13</return_cod>"
                     "<return_mes></return_mes><pagina>"
        + QByteArray::number(numero) + "</pagina><pagine>" + QByteArray::number(kPagine) + "</pagine>";
    for (int i = 0; i < kRighe; ++i) {
        const int n = (numero - 1) * kRighe + i;
        out += "<fattura>";
        out += "<id>" + QByteArray::number(100000 + n) + "</id>";
        out += "<numero>" + QByteArray::number(n + 1) + "/2025</numero>";
        out += "<data>2025-" + QByteArray::number(1 + n % 12).rightJustified(2, '0') + "-15</data>";
        out += "<ragSociale>Studio Associato Rossi &amp; Bianchi S.r.l. n. " + QByteArray::number(n) + "</ragSociale>";
        out += "<oggetto>Consulenza tecnica e assistenza alla direzione lavori, fase " + QByteArray::number(n % 7)
            + "</oggetto>";
        out += "<mittenteLiquidato>" + QByteArray(n % 3 ? "1" : "0") + "</mittenteLiquidato>";
        out += "<destinatarioLiquidato>0</destinatarioLiquidato>";
        out += "<imponibile>" + QByteArray::number(rng.bounded(10000, 999999) / 100.0, 'f', 2) + "</imponibile>";
        out += "<totale>" + QByteArray::number(rng.bounded(10000, 999999) / 100.0, 'f', 2) + "</totale>";
        out += "</fattura>";
    }
    out += "</root>";
    return out;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    QRandomGenerator rng(7);
    std::vector<QList<Elemento>> pagine;
    pagine.reserve(kPagine);
    for (int p = 1; p <= kPagine; ++p) {
        const Risposta r = Risposta::parse(paginaRisposta(p, rng));
        pagine.push_back(r.lista("fattura"));
        if (pagine.back().size() != kRighe) {
            std::fprintf(stderr, "page %d did not parse\n", p);
            return 1;
        }
    }

    // tempi[p][giro]: nanoseconds of appending page p in that run.
    std::vector<std::vector<double>> tempi(kPagine, std::vector<double>(kGiri));
    qint64 inserite = 0;
    for (int giro = 0; giro < kGiri; ++giro) {
        RigheModel model;
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
            [&inserite](const QModelIndex&, int primo, int ultimo) { inserite += ultimo - primo + 1; });
        QElapsedTimer timer;
        for (int p = 0; p < kPagine; ++p) {
            timer.start();
            model.append(pagine[size_t(p)]);
            tempi[size_t(p)][size_t(giro)] = double(timer.nsecsElapsed());
        }
        if (model.count() != kPagine * kRighe) {
            std::fprintf(stderr, "the list holds %d rows\n", model.count());
            return 1;
        }
    }

    std::vector<double> prime;
    std::vector<double> ultime;
    for (int p = 0; p < kFinestra; ++p) {
        prime.push_back(mediana(tempi[size_t(p)]));
        ultime.push_back(mediana(tempi[size_t(kPagine - kFinestra + p)]));
    }
    const double inizio = mediana(prime) / 1000.0;
    const double fine = mediana(ultime) / 1000.0;
    std::printf("append of one page of %d rows, median over %d runs:\n", kRighe, kGiri);
    std::printf("  pages 1-%d:     %.2f us\n", kFinestra, inizio);
    std::printf("  pages %d-%d:  %.2f us\n", kPagine - kFinestra + 1, kPagine, fine);
    std::printf("  ratio:          %.2f (goal <= 1.20)\n", fine / inizio);
    std::printf("  rows inserted:  %lld\n", static_cast<long long>(inserite));
    return 0;
}
