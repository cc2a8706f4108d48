// The lists' searches and deep pages as the data grows, on SQLite as the service runs it: one user
// with 10 000 and with 100 000 sales invoices in one year, and with 1 000 and 10 000 price-list
// entries, each in a database of its own, measured alternately in the same run.
//
//   ours      DocumentStore::list and PriceListStore::search, what FA13 and LS01 run: the
//             substring index (FTS5 trigram), the count once a request, the page's ids from the
//             list's index and a page in the second half read from the end;
//   baseline  the plain statements the lists ran before on the same databases: LIKE '%x%' over the
//             year's rows, COUNT(*) for a search (the kept number without one), and LIMIT/OFFSET
//             over whole rows.
//
// The data grow the way a business grows: ten times the documents is ten times the clients (one
// client per 50 invoices), so that a search by one client's name finds that client's 50 invoices
// at either size; the price list's searched term is in 20 entries at either size. Each figure is
// one call's time in microseconds, min and median of the samples; the ratios are of the medians,
// the large database's against the small one's. Goals: searched page 1 at most 1.5x, last page at
// most 2x, unsearched page 1 at most 1.2x. A text that a fixed share of the rows hold, and a middle
// page, are shown without a goal: their cost follows the rows they find or skip. Exits 2 when a
// ratio misses its goal.

#include "accounts/AccountStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "pricelist/PriceListStore.h"
#include "store/SearchText.h"
#include "store/Sql.h"
#include "store/SqliteLibrary.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace quillora::service;

namespace {

constexpr int year = 2026;
constexpr int perClient = 50;
const char* const syllables[] = { "ro", "ssi", "bian", "chi", "co", "lom", "bo", "fer", "ra", "ri", "es", "po", "si",
    "to", "man", "ci", "ni", "ric", "ma", "gre", "bru", "no", "gal", "lo", "con", "ti", "cos", "ta", "gior", "da",
    "riz", "zo", "bar", "di", "mo", "ret", "za", "net", "vi", "qua", "glia", "be", "ne", "det", "tel", "pa", "gu",
    "ghi", "fa", "sca" };
const char* const kinds[] = { "Costruzioni S.r.l.", "Impianti S.n.c.", "Studio Associato", "Immobiliare S.p.A.",
    "Consulting S.r.l.", "Trasporti S.a.s." };

// Client n's name: a surname of three syllables (each client's own: n is spread over the 125 000
// combinations by a factor prime to their number) and a kind of business.
QString client(int n)
{
    const int spread = int((qint64(n) * 7919) % 125000);
    QString surname = QString::fromLatin1(syllables[spread % 50]) + QString::fromLatin1(syllables[spread / 50 % 50])
        + QString::fromLatin1(syllables[spread / 2500 % 50]);
    surname[0] = surname[0].toUpper();
    return surname + u' ' + QString::fromLatin1(kinds[n % 6]);
}

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    qint64 user = 0;
    int documents = 0;
    int entries = 0;
};

std::unique_ptr<Data> seed(int documents, int entries)
{
    auto d = std::make_unique<Data>();
    d->documents = documents;
    d->entries = entries;
    d->store = std::make_unique<Store>(DatabaseConfig::sqlite(d->dir.filePath(QStringLiteral("bench.sqlite"))));
    QString error;
    if (!d->store->open(&error)) {
        std::fprintf(stderr, "bench_search: %s\n", qPrintable(error));
        return nullptr;
    }
    d->store->transaction([&](const QSqlDatabase& tx) {
        NewAccount account;
        account.userName = QStringLiteral("bench");
        account.email = QStringLiteral("bench@example.com");
        account.idProfessione = 1;
        d->user = AccountStore::create(tx, account, 0);
        const int clients = documents / perClient;
        for (int i = 0; i < documents; ++i) {
            Document doc;
            doc.tipoDocumento = DocumentType::fattura;
            doc.progressivo = i + 1;
            doc.numero = QString::number(i + 1);
            doc.data = QDate(year, 1, 1).addDays(i * 365 / documents);
            doc.oggetto = QStringLiteral("Consulenza tecnica - commessa %1").arg(i);
            // Spread so that each client's invoices run through the year.
            doc.controparte.ragSociale = client((i * 7919) % clients);
            std::ignore = DocumentStore::insert(tx, d->user, doc, 0);
        }
        for (int i = 0; i < entries; ++i) {
            // 20 entries hold "sistemistica" at either size.
            const bool searched = i % (entries / 20) == 0;
            PriceListEntry e { 0,
                searched ? QStringLiteral("Assistenza sistemistica %1").arg(i)
                         : QStringLiteral("Servizio %1 %2").arg(client(i)).arg(i),
                QStringLiteral("Voce di listino numero %1").arg(i), 6500, 1 };
            std::ignore = PriceListStore::insert(tx, d->user, e, 0);
        }
        return true;
    });
    sql::execDirect(d->store->connection(), QStringLiteral("ANALYZE"));
    return d;
}

// The lists' former statements: a LIKE over the year's rows, COUNT(*), OFFSET over whole rows.
qint64 scanDocuments(const QSqlDatabase& db, qint64 user, const QString& text, qint64 offset)
{
    const QString where = QStringLiteral("WHERE idUtente = ? AND tipoDocumento = ? AND anno = ?")
        + (text.isEmpty() ? QString() : QStringLiteral(" AND ragSocialeChiave LIKE ? ESCAPE '!'"));
    QVariantList bound { user, DocumentType::fattura, year };
    if (!text.isEmpty())
        bound.append(SearchText::likeContaining(text));
    // Unsearched, the lists already read the number the database keeps.
    QSqlQuery count = sql::exec(db,
        text.isEmpty() ? QStringLiteral("SELECT quanti FROM conteggi_documenti ") + where
                       : QStringLiteral("SELECT COUNT(*) FROM documenti ") + where,
        bound);
    const qint64 total = count.next() ? count.value(0).toLongLong() : 0;
    bound << 20 << offset;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id, tipoDocumento, numero, data, ragSociale, oggetto, totale, mittenteLiquidato,"
                       " destinatarioLiquidato FROM documenti ")
            + where + QStringLiteral(" ORDER BY data DESC, progressivo DESC LIMIT ? OFFSET ?"),
        bound);
    qint64 rows = 0;
    while (q.next())
        ++rows;
    return total + rows;
}

qint64 scanEntries(const QSqlDatabase& db, qint64 user, const QString& text)
{
    const QString where = QStringLiteral("WHERE idUtente = ? AND (descrizioneChiave LIKE ? ESCAPE '!'"
                                         " OR testoChiave LIKE ? ESCAPE '!')");
    const QString pattern = SearchText::likeContaining(text);
    QVariantList bound { user, pattern, pattern };
    QSqlQuery count = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM listino ") + where, bound);
    const qint64 total = count.next() ? count.value(0).toLongLong() : 0;
    bound << 20 << 0;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id, descrizione, testo, importo, idIva FROM listino ") + where
            + QStringLiteral(" ORDER BY descrizioneChiave, id LIMIT ? OFFSET ?"),
        bound);
    qint64 rows = 0;
    while (q.next())
        ++rows;
    return total + rows;
}

struct Figures {
    double min = 0;
    double median = 0;
};

Figures figures(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return { samples.front(), samples[samples.size() / 2] };
}

// Times `run` on the small and on the large data alternately; each sample is one call.
std::pair<Figures, Figures> measure(Data& small, Data& large, const std::function<qint64(Data&)>& run)
{
    constexpr int warmUp = 5;
    constexpr int samples = 41;
    std::vector<double> a;
    std::vector<double> b;
    qint64 sink = 0;
    for (int i = 0; i < warmUp + samples; ++i) {
        for (Data* d : { &small, &large }) {
            QElapsedTimer t;
            t.start();
            sink += run(*d);
            const double us = double(t.nsecsElapsed()) / 1000.0;
            if (i >= warmUp)
                (d == &small ? a : b).push_back(us);
        }
    }
    if (sink == 42)
        std::puts("");
    return { figures(a), figures(b) };
}

bool g_withinGoals = true;

void report(const char* what, const std::pair<Figures, Figures>& f, double goal)
{
    const double ratio = f.second.median / f.first.median;
    const bool ok = goal <= 0 || ratio <= goal;
    if (!ok)
        g_withinGoals = false;
    std::printf("%-44s small min %9.1f med %9.1f | large min %9.1f med %9.1f | ratio %5.2fx%s\n", what, f.first.min,
        f.first.median, f.second.min, f.second.median, ratio,
        goal > 0 ? (ok ? "  (goal met)" : "  (GOAL MISSED)") : "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    SqliteLibrary::configure(); // as quillora-service does
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.*.info=false"));
    std::puts("bench_search: seeding 10 000 and 100 000 documents, 1 000 and 10 000 price-list entries...");
    auto small = seed(10000, 1000);
    auto large = seed(100000, 10000);
    if (!small || !large)
        return 1;
    const QString name = client(137); // a client of both sizes, with 50 invoices at either
    // The client sends the search text in every search parameter.
    const DocumentStore::Search byClient { name, name, name };
    // Both give the same rows as the former statements.
    for (Data* d : { small.get(), large.get() }) {
        const auto page
            = DocumentStore::list(d->store->connection(), d->user, DocumentType::fattura, year, byClient, 0, 20);
        if (page.total != perClient) {
            std::fprintf(stderr, "bench_search: the client search found %lld\n", qlonglong(page.total));
            return 1;
        }
    }
    const auto lastOffset = [](const Data& d) { return qint64((d.documents - 1) / 20) * 20; };
    const auto docs = [&](Data& d, const DocumentStore::Search& s, qint64 offset) {
        const auto page
            = DocumentStore::list(d.store->connection(), d.user, DocumentType::fattura, year, s, offset, 20);
        return page.total + qint64(page.rows.size());
    };

    std::puts("times in microseconds per call; small: 10 000 documents / 1 000 entries, large: 100 000 / 10 000");
    std::puts("-- ours");
    report("documents, unsearched page 1", measure(*small, *large, [&](Data& d) { return docs(d, {}, 0); }), 1.2);
    report("documents, searched by client, page 1",
        measure(*small, *large, [&](Data& d) { return docs(d, byClient, 0); }), 1.5);
    report("documents, unsearched last page",
        measure(*small, *large, [&](Data& d) { return docs(d, {}, lastOffset(d)); }), 2.0);
    // No goal: a text a third of the documents hold finds ten times the rows at ten times the data.
    const QString common = QStringLiteral("s.r.l.");
    report("documents, searched by \"s.r.l.\" (a third), page 1",
        measure(*small, *large,
            [&](Data& d) {
                return docs(d, { common, common, common }, 0);
            }),
        0);
    report("documents, unsearched middle page",
        measure(*small, *large, [&](Data& d) { return docs(d, {}, lastOffset(d) / 2); }), 0);
    report("price list, searched, page 1",
        measure(*small, *large,
            [&](Data& d) {
                const auto page = PriceListStore::search(d.store->connection(), d.user,
                    { QStringLiteral("sistemistica"), QStringLiteral("sistemistica") }, 0, 20);
                return page.total + qint64(page.rows.size());
            }),
        1.5);
    report("price list, unsearched last page",
        measure(*small, *large,
            [&](Data& d) {
                const auto page
                    = PriceListStore::search(d.store->connection(), d.user, {}, qint64((d.entries - 1) / 20) * 20, 20);
                return page.total + qint64(page.rows.size());
            }),
        2.0);
    std::puts("-- baseline: the former plain statements");
    report("documents, unsearched page 1",
        measure(*small, *large, [&](Data& d) { return scanDocuments(d.store->connection(), d.user, {}, 0); }), 0);
    report("documents, searched by client, page 1",
        measure(*small, *large,
            [&](Data& d) { return scanDocuments(d.store->connection(), d.user, byClient.controparte, 0); }),
        0);
    report("documents, unsearched last page",
        measure(
            *small, *large, [&](Data& d) { return scanDocuments(d.store->connection(), d.user, {}, lastOffset(d)); }),
        0);
    report("price list, searched, page 1",
        measure(*small, *large,
            [&](Data& d) { return scanEntries(d.store->connection(), d.user, QStringLiteral("sistemistica")); }),
        0);
    std::puts(g_withinGoals ? "bench_search: every ratio within its goal" : "bench_search: a ratio missed its goal");
    return g_withinGoals ? 0 : 2;
}
