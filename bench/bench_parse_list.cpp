// Parsing a large list answer into row records, against pugixml's plain DOM parse of the same
// bytes in the same run. Prints both medians and their ratio (goal: within 2x).
#include "Risposta.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <vector>

namespace {
// About 1 000 "fattura" rows, about 2 MB, in the shape of a document list answer.
QByteArray listAnswer(int rows)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><return_cod>FA13</return_cod>"
                     "<return_mes></return_mes><pagina>1</pagina><pagine>1</pagine>";
    QRandomGenerator rng(42);
    for (int i = 0; i < rows; ++i) {
        out += "<fattura>";
        out += "<id>" + QByteArray::number(100000 + i) + "</id>";
        out += "<numero>" + QByteArray::number(i + 1) + "/2026</numero>";
        out += "<data>2026-" + QByteArray::number(1 + i % 12).rightJustified(2, '0') + "-15</data>";
        out += "<mittenteLiquidato>" + QByteArray(i % 3 ? "1" : "0") + "</mittenteLiquidato>";
        out += "<ragSociale>Studio Associato Rossi &amp; Bianchi S.r.l. n. " + QByteArray::number(i) + "</ragSociale>";
        out += "<oggetto><![CDATA[Consulenza tecnica <fase " + QByteArray::number(i % 7)
            + "> e assistenza alla direzione lavori, cantiere di via Garibaldi]]></oggetto>";
        out += "<totale>" + QByteArray::number(rng.bounded(100000, 9999999) / 100.0, 'f', 2) + "</totale>";
        for (int k = 0; k < 15; ++k) {
            out += "<campo" + QByteArray::number(k) + ">valore descrittivo del campo numero " + QByteArray::number(k)
                + " della riga, perché le righe reali ne hanno molti</campo" + QByteArray::number(k) + ">";
        }
        out += "</fattura>";
    }
    out += "</root>";
    return out;
}

double median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

template <typename F> double timeMs(F&& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray body = listAnswer(1000);
    const int rounds = 41;
    {
        QString errore;
        const Risposta check = Risposta::parse(body, &errore);
        if (check.lista("fattura").size() != 1000) {
            std::fprintf(stderr, "the answer did not parse: %s\n", qPrintable(errore));
            return 1;
        }
    }
    size_t sink = 0;

    auto baseline = [&] {
        pugi::xml_document doc;
        doc.load_buffer(body.constData(), size_t(body.size()));
        sink += size_t(doc.first_child().first_child().type());
    };
    // What a list view does with a page: parse, take the rows, and read each row's key and colour flag.
    auto ours = [&] {
        const Risposta r = Risposta::parse(body);
        const QList<Elemento> righe = r.lista("fattura");
        for (const Elemento& e : righe)
            sink += size_t(e.testo("id").size() + e.testo("mittenteLiquidato").size());
    };
    // Interleaved, after a warm-up, so both see the same state of caches and allocator.
    baseline();
    ours();
    std::vector<double> tb;
    std::vector<double> to;
    for (int i = 0; i < rounds; ++i) {
        tb.push_back(timeMs(baseline));
        to.push_back(timeMs(ours));
    }
    const double mb = median(tb);
    const double mo = median(to);

    std::printf("answer: %.2f MB, 1000 rows\n", double(body.size()) / 1e6);
    std::printf("pugixml DOM parse      : %8.3f ms (median of %d)\n", mb, rounds);
    std::printf("Risposta into row list : %8.3f ms (median of %d)\n", mo, rounds);
    std::printf("ratio (ours / pugixml) : %8.2f   goal <= 2.00\n", mo / mb);
    return sink == 0 ? 1 : 0;
}
