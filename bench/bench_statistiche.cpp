// The statistics' answers against the number of documents: DI19, DI00, DI06 and DI03 for a user
// with 100 000 documents in the year against one with 10 000, in the same run and the same kind of
// database (SQLite, the default), by calling the handlers as the dispatcher does. The figures come
// from the sums the database keeps, so the goal is a ratio of at most 1.3. For reference it also
// times the scan of the year's documents that the dashboard used to run. With
// QUILLORA_TEST_POSTGRES_URL set (scripts/with-postgres.sh sets it) the same runs again on two
// scratch databases of that PostgreSQL server, dropped at the end.
//
//   bench_statistiche [ROUNDS]   each answer ROUNDS times per database (default 200); prints the
//                                minimum and the median of each, and their ratios

#include "Clock.h"
#include "ServiceEnvironment.h"
#include "SystemClock.h"
#include "accounts/AccountStore.h"
#include "accounts/FacebookVerifier.h"
#include "actions/Diagrammi.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "http/ActionRegistry.h"
#include "mail/MailQueue.h"
#include "mail/OutboxMailer.h"
#include "store/Sql.h"
#include "store/SqliteLibrary.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace quillora::service;

namespace {

constexpr double goal = 1.3;
constexpr int year = 2025;
const char* const clients[] = { "Rossi Costruzioni S.r.l.", "Bianchi & Figli S.n.c.", "Studio Associato Verdi",
    "Città Nuova Immobiliare S.p.A.", "Colombo Impianti Elettrici S.r.l.", "Ferrari Giulia", "Greco Trasporti",
    "Lombardi Arredamenti", "Moretti Software", "Conti & Associati", "Esposito Ristorazione", "Romano Edilizia" };

// One database with one user and `count` documents of `year` (sales invoices, with one in ten a
// purchase invoice and one in ten a proforma), plus a tenth as many in the year before: SQLite in a
// temporary folder, or a scratch database on the PostgreSQL server given.
struct Database {
    QTemporaryDir dir;
    std::optional<DatabaseConfig> server;
    DatabaseConfig config;
    std::unique_ptr<Store> store;
    qint64 user = 0;

    Database(int count, const std::optional<DatabaseConfig>& postgres)
        : server(postgres)
        , config(postgres ? *postgres : DatabaseConfig::sqlite(dir.filePath(QStringLiteral("bench.sqlite"))))
    {
        if (server) {
            // The name is the bench's own digits, never outside text.
            config.databaseName = QStringLiteral("quillora_bench_%1")
                                      .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
            Store admin(*server);
            sql::execDirect(admin.connection(), QStringLiteral("CREATE DATABASE ") + config.databaseName);
        }
        store = std::make_unique<Store>(config);
        QString error;
        if (!store->open(&error))
            qFatal("bench_statistiche: %s", qPrintable(error));
        NewAccount account;
        account.userName = QStringLiteral("bench");
        account.email = QStringLiteral("bench@example.com");
        account.nome = QStringLiteral("Mario");
        account.cognome = QStringLiteral("Rossi");
        account.idProfessione = 1;
        user = store->transaction([&](const QSqlDatabase& tx) {
            return AccountStore::create(tx, account, QDateTime::currentMSecsSinceEpoch());
        });
        seed(count, year);
        seed(count / 10, year - 1);
    }
    ~Database()
    {
        store.reset(); // its connections first
        if (!server)
            return;
        try {
            Store admin(*server);
            sql::execDirect(
                admin.connection(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(config.databaseName));
        } catch (const std::exception& e) {
            qWarning("bench_statistiche: %s not dropped: %s", qPrintable(config.databaseName), e.what());
        }
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void seed(int count, int anno) const
    {
        store->transaction([&](const QSqlDatabase& tx) {
            for (int i = 0; i < count; ++i) {
                Document d;
                d.tipoDocumento = i % 10 == 3 ? DocumentType::fatturaAcquisto
                    : i % 10 == 7             ? DocumentType::proforma
                                              : DocumentType::fattura;
                d.progressivo = i + 1;
                d.numero = QString::number(i + 1);
                d.data = QDate(anno, 1, 1).addDays(int(qint64(i) * 365 / count));
                if (d.tipoDocumento == DocumentType::fatturaAcquisto)
                    d.destinatarioDataProtocollo = d.data;
                d.oggetto = QStringLiteral("Commessa %1").arg(i);
                d.controparte.ragSociale = QString::fromUtf8(clients[i % std::size(clients)]);
                d.totali.imponibile = 10000 + (qint64(i) * 7919) % 900000;
                d.totali.importoIva = d.totali.imponibile * 22 / 100;
                d.totali.totale = d.totali.imponibile + d.totali.importoIva;
                DocumentLine line;
                line.nota = d.oggetto;
                line.importo = d.totali.imponibile;
                d.righe.push_back(line);
                std::ignore = DocumentStore::insert(tx, user, d, 1);
            }
        });
    }
};

struct Timing {
    double min = 0;
    double median = 0;
};

Timing summary(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return { ms.front(), ms[ms.size() / 2] };
}

// Both sides interleaved, round by round, so that a busy moment of the machine falls on both.
template <typename F> std::pair<Timing, Timing> time(int rounds, F&& run)
{
    run(0); // warm: prepared statements and pages in the cache
    run(1);
    std::vector<double> ms[2];
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            QElapsedTimer t;
            t.start();
            run(side);
            ms[side].push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    return { summary(ms[0]), summary(ms[1]) };
}

// Both databases of one kind, each answer timed on both; false when a ratio of medians is above the goal.
bool run(const std::optional<DatabaseConfig>& postgres, int rounds, ServiceEnvironment& environment)
{
    std::printf("bench_statistiche: %s, seeding 10 000 and 100 000 documents...\n", postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    Database small(10000, postgres);
    Database large(100000, postgres);

    const struct {
        const char* name;
        Answer (*handler)(const Parameters&, ActionContext&);
    } actions[] = { { "DI19", &Diagrammi::dashboard }, { "DI00", &Diagrammi::total }, { "DI06", &Diagrammi::vat },
        { "DI03", &Diagrammi::byClient } };
    const Parameters parameters { { QStringLiteral("anno"), QString::number(year) } };
    bool within = true;
    std::printf("%-28s %12s %12s %12s %12s %8s %8s\n", "answer", "10k min ms", "10k median", "100k min ms",
        "100k median", "min x", "median x");
    const auto report = [&](const char* name, Timing a, Timing b, bool counts) {
        const double rMin = b.min / a.min;
        const double rMedian = b.median / a.median;
        std::printf("%-28s %12.4f %12.4f %12.4f %12.4f %8.2f %8.2f%s\n", name, a.min, a.median, b.min, b.median, rMin,
            rMedian, counts ? (rMedian <= goal ? "  within the goal" : "  ABOVE THE GOAL") : "  (reference)");
        if (counts && rMedian > goal)
            within = false;
    };
    Database* const databases[] = { &small, &large };
    const Session sessions[] = { { QString(), QString::number(small.user), small.user, 1, QString() },
        { QString(), QString::number(large.user), large.user, 1, QString() } };
    for (const auto& action : actions) {
        const auto [a, b] = time(rounds, [&](int side) {
            ActionContext context { *databases[side]->store, &sessions[side], &environment };
            const Answer answer = action.handler(parameters, context);
            if (answer.code() != QString::fromLatin1(action.name))
                qFatal("bench_statistiche: %s answered %s", action.name, qPrintable(answer.code()));
        });
        report(action.name, a, b, true);
    }
    // What the dashboard did before the kept sums: one pass over the year's documents.
    const auto [a, b] = time(std::max(1, rounds / 10), [&](int side) {
        QSqlQuery q = sql::exec(databases[side]->store->connection(),
            QStringLiteral("SELECT tipoDocumento, SUBSTR(COALESCE(destinatarioDataProtocollo, data), 6, 2),"
                           " SUM(imponibile), SUM(importoIva) FROM documenti WHERE idUtente = ? AND anno = ?"
                           " GROUP BY 1, 2"),
            { databases[side]->user, year });
        while (q.next()) { }
    });
    report("scan of the year (before)", a, b, false);
    return within;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    SqliteLibrary::configure();
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    SystemClock clock;
    QTemporaryDir outbox;
    // The outbox lives in a store of its own; no action measured here sends mail.
    Store mailStore(DatabaseConfig::sqlite(QDir(outbox.path()).filePath(QStringLiteral("mail.sqlite"))));
    QString error;
    if (!mailStore.open(&error)) {
        std::printf("bench_statistiche: the outbox store did not open: %s\n", qPrintable(error));
        return 1;
    }
    MailQueue mail(mailStore, std::make_unique<OutboxMailer>(outbox.path(), clock),
        MailAddress::Mailbox { QStringLiteral("Quillora"), QStringLiteral("noreply@example.com") }, clock);
    FacebookVerifier facebook { QString() };
    ServiceEnvironment environment { clock, mail, facebook, AccountSettings {}, QString() };

    bool within = true;
    std::vector<std::optional<DatabaseConfig>> kinds { std::nullopt };
    const QString url = qEnvironmentVariable("QUILLORA_TEST_POSTGRES_URL");
    if (!url.isEmpty()) {
        if (const auto postgres = DatabaseConfig::parse(url, nullptr))
            kinds.push_back(postgres);
    }
    for (const auto& kind : kinds)
        within = run(kind, rounds, environment) && within;
    std::printf("bench_statistiche: %s (ratios of medians, goal <= %.1f)\n",
        within ? "every ratio within the goal" : "some ratio above the goal", goal);
    return within ? 0 : 1;
}
