// What a document list does with a page of its answer, against pugixml doing the same work by hand,
// in the same run.
//
//   ours      Risposta::parse, the rows (Risposta::lista), and each row's record as the delegates
//             read it (the model's `record` role: Elemento::toVariantMap);
//   baseline  pugixml's DOM parse of the same bytes, and for each row the same record built
//             directly: a QVariantMap from each child's name to its text.
// Both records are checked equal before timing. Two sizes: a page as the service sends it (20 rows)
// and a long answer of 1000 rows. The two sides alternate, after a warm-up; each sample times a
// batch of parses, and the figures are per answer. Prints min and median of both and the ratio of
// the medians.
#include "Risposta.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <vector>

namespace {

// An FA13 answer of `rows` rows, every child the list row carries, in the service's order.
QByteArray listAnswer(int rows)
{
    const char* const clienti[] = { "Rossi Costruzioni S.r.l.", "Bianchi &amp; Figli S.n.c.", "Studio Associato Verdi",
        "Città Nuova Immobiliare S.p.A.", "Colombo Impianti Elettrici S.r.l.", "Ferrari Giulia" };
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><return_cod>FA13</return_cod>"
                     "<return_mes></return_mes><pagina>1</pagina><pagine>500</pagine>";
    QRandomGenerator rng(42);
    for (int i = 0; i < rows; ++i) {
        out += "<fattura>";
        out += "<id>" + QByteArray::number(100000 + i) + "</id>";
        out += "<numero>" + QByteArray::number(i + 1) + "</numero>";
        out += "<data>" + QByteArray::number(1 + i % 28).rightJustified(2, '0') + '/'
            + QByteArray::number(1 + i % 12).rightJustified(2, '0') + "/2026</data>";
        out += "<ragSociale>" + QByteArray(clienti[i % 6]) + "</ragSociale>";
        out += "<oggetto>Consulenza tecnica - commessa " + QByteArray::number(i) + " &lt;fase "
            + QByteArray::number(i % 7) + "&gt;</oggetto>";
        out += "<totale>" + QByteArray::number(rng.bounded(10000, 9999999) / 100.0, 'f', 2) + "</totale>";
        out += "<mittenteLiquidato>" + QByteArray(i % 3 ? "1" : "0") + "</mittenteLiquidato>";
        out += "<tipoDocumento>1</tipoDocumento>";
        out += "</fattura>";
    }
    out += "</root>";
    return out;
}

QList<QVariantMap> ours(const QByteArray& body)
{
    const Risposta r = Risposta::parse(body);
    const QList<Elemento> righe = r.lista("fattura");
    QList<QVariantMap> records;
    records.reserve(righe.size());
    for (const Elemento& e : righe)
        records.push_back(e.toVariantMap());
    return records;
}

QList<QVariantMap> baseline(const QByteArray& body)
{
    pugi::xml_document doc;
    doc.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default, pugi::encoding_utf8);
    QList<QVariantMap> records;
    for (pugi::xml_node row : doc.child("root").children("fattura")) {
        QVariantMap record;
        for (pugi::xml_node field : row.children())
            record.insert(QString::fromUtf8(field.name()), QString::fromUtf8(field.child_value()));
        records.push_back(std::move(record));
    }
    return records;
}

struct Figures {
    std::vector<double> us;

    [[nodiscard]] double min() const { return *std::min_element(us.begin(), us.end()); }
    [[nodiscard]] double median() const
    {
        std::vector<double> v = us;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// One sample: `batch` conversions, in microseconds per conversion.
template <typename F> double sample(F&& convert, const QByteArray& body, int batch, qsizetype& sink)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < batch; ++i)
        sink += convert(body).size();
    return double(timer.nsecsElapsed()) / 1e3 / batch;
}

bool compare(int rows, int batch, int rounds)
{
    const QByteArray body = listAnswer(rows);
    const QList<QVariantMap> a = ours(body);
    const QList<QVariantMap> b = baseline(body);
    if (a.size() != rows || a != b) {
        std::fprintf(stderr, "bench_parse_list: the two sides built different records\n");
        return false;
    }
    qsizetype sink = 0;
    sample(ours, body, batch, sink);
    sample(baseline, body, batch, sink);
    Figures fo;
    Figures fb;
    for (int i = 0; i < rounds; ++i) {
        fb.us.push_back(sample(baseline, body, batch, sink));
        fo.us.push_back(sample(ours, body, batch, sink));
    }
    std::printf("%d rows (%lld bytes), microseconds per answer, %d samples of %d:\n", rows,
        static_cast<long long>(body.size()), rounds, batch);
    std::printf("  %-44s %10s %10s\n", "", "min", "median");
    std::printf("  %-44s %10.1f %10.1f\n", "pugixml parse + records by hand", fb.min(), fb.median());
    std::printf("  %-44s %10.1f %10.1f\n", "Risposta + rows + each row's record", fo.min(), fo.median());
    std::printf("  ratio of medians, ours / baseline: %.2f\n", fo.median() / fb.median());
    return sink > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("a list answer into the records its delegates read, against pugixml doing the same\n");
    return compare(20, 200, 41) && compare(1000, 8, 41) ? 0 : 1;
}
