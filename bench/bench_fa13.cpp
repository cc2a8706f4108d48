// The document list "FA13" under load, against nginx serving the same answer's bytes, measured
// with wrk in the same run by bench/fa13_vs_nginx.sh.
//
//   bench_fa13               runs that script, with this program as its helper (scripts/bench.sh
//                            runs every benchmark without arguments)
//   bench_fa13 --serve DIR   the helper: starts the service on a free loopback port with its
//                            database in DIR, registers a user, gives it 10 000 sales invoices of
//                            this year, signs in, saves the first page's answer as DIR/www/fa13.xml
//                            and writes DIR/ready (the port, then the request's path and query,
//                            token included); serves until SIGINT or SIGTERM.

#include "QuilloraService.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "store/SqliteLibrary.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringList>

#include <httplib.h>
#include <pthread.h>
#include <pugixml.hpp>
#include <signal.h>

#include <cstdio>
#include <thread>

using namespace quillora::service;

namespace {

constexpr int documents = 10000;
// Every one of wrk's 64 keep-alive connections holds a worker thread.
constexpr int threads = 96;

const char* const clients[] = { "Rossi Costruzioni S.r.l.", "Bianchi & Figli S.n.c.", "Studio Associato Verdi",
    "Città Nuova Immobiliare S.p.A.", "Colombo Impianti Elettrici S.r.l.", "Ferrari Giulia" };
const char* const subjects[] = { "Consulenza tecnica", "Progettazione sito web", "Manutenzione sito web",
    "Assistenza sistemistica", "Formazione del personale", "Sviluppo applicazione mobile" };

bool fail(const char* what)
{
    std::fprintf(stderr, "bench_fa13: %s\n", what);
    return false;
}

void seed(Store& store, qint64 idUtente, int year)
{
    store.transaction([&](const QSqlDatabase& tx) {
        for (int i = 0; i < documents; ++i) {
            Document d;
            d.tipoDocumento = DocumentType::fattura;
            d.progressivo = i + 1;
            d.numero = QString::number(i + 1);
            d.data = QDate(year, 1, 1).addDays(i * 365 / documents);
            d.mittenteDataScadenza = d.data.addDays(30);
            d.oggetto = QStringLiteral("%1 - commessa %2").arg(QString::fromUtf8(subjects[i % 6])).arg(i);
            d.controparte.ragSociale = QString::fromUtf8(clients[i % 6]);
            d.mittenteLiquidato = i % 3 != 0;
            d.inpsPercentuale = 400;
            d.raPercentuale = 2000;
            d.totali.competenzeTotale = 10000 + (i * 7919) % 900000;
            d.totali.inpsPrevidenziale = d.totali.competenzeTotale * 4 / 100;
            d.totali.imponibile = d.totali.competenzeTotale + d.totali.inpsPrevidenziale;
            d.totali.importoIva = d.totali.imponibile * 22 / 100;
            d.totali.ritAcconto = d.totali.imponibile / 5;
            d.totali.totale = d.totali.imponibile + d.totali.importoIva;
            d.totali.nettoAPagare = d.totali.totale - d.totali.ritAcconto;
            for (int l = 0; l < 2; ++l) {
                DocumentLine line;
                line.nota = d.oggetto;
                line.importoUnitario = QStringLiteral("65.00");
                line.quantita = QStringLiteral("8");
                line.importo = d.totali.competenzeTotale / 2;
                d.righe.push_back(line);
            }
            std::ignore = DocumentStore::insert(tx, idUtente, d, QDateTime::currentMSecsSinceEpoch());
        }
    });
}

bool serve(const QString& dir)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SqliteLibrary::configure(); // as quillora-service does
    // One log line per request would measure the log, not the list.
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.service.http.info=false"));
    const QStringList arguments { QStringLiteral("bench_fa13"), QStringLiteral("--port"), QStringLiteral("0"),
        QStringLiteral("--threads"), QString::number(threads), QStringLiteral("--data-dir"),
        QDir(dir).filePath(QStringLiteral("service")) };
    const ParsedServiceOptions parsed = ServiceOptions::parse(arguments);
    if (parsed.outcome != ParsedServiceOptions::Outcome::Run)
        return fail("bad service options");
    QuilloraService service(parsed.options);
    QString error;
    if (!service.start(&error))
        return fail(qPrintable(error));
    std::thread server([&] { service.serve(); });

    bool ok = false;
    [&] {
        httplib::Client client("127.0.0.1", service.port());
        const httplib::Params registration { { "action", "UT66" }, { "user", "bench" },
            { "password", "bench-password" }, { "nome", "Mario" }, { "cognome", "Rossi" }, { "idProfessione", "1" },
            { "email", "bench@example.com" } };
        const auto registered = client.Post("/GestioneUtente.do", registration);
        if (!registered || registered->body.find("<return_cod>1</return_cod>") == std::string::npos)
            return void(fail("registration failed"));
        const auto signedIn = client.Post("/GestioneUtente.do",
            httplib::Params { { "action", "UT62" }, { "user", "bench" }, { "password", "bench-password" } });
        pugi::xml_document answer;
        if (!signedIn || !answer.load_string(signedIn->body.c_str()))
            return void(fail("sign-in failed"));
        const std::string token = answer.child("root").child("token").text().get();
        const std::string idUtente = answer.child("root").child("profilo").child("idUtente").text().get();
        if (token.empty() || idUtente.empty())
            return void(fail("sign-in gave no session"));

        const int year = QDate::currentDate().year();
        seed(service.store(), QString::fromStdString(idUtente).toLongLong(), year);
        const std::string path = "/GestioneDocumenti.do?action=FA13&token=" + token
            + "&idUtenteInLavorazione=" + idUtente + "&annoContabile=" + std::to_string(year) + "&pagina=1";
        const auto page = client.Get(path);
        if (!page || page->status != 200 || page->body.find("<return_cod>FA13</return_cod>") == std::string::npos)
            return void(fail("FA13 failed"));

        QDir(dir).mkpath(QStringLiteral("www"));
        QFile saved(QDir(dir).filePath(QStringLiteral("www/fa13.xml")));
        QFile ready(QDir(dir).filePath(QStringLiteral("ready.tmp")));
        if (!saved.open(QIODevice::WriteOnly) || saved.write(page->body.data(), qint64(page->body.size())) < 0
            || !ready.open(QIODevice::WriteOnly))
            return void(fail("cannot write into the folder"));
        saved.close();
        ready.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // it holds the token
        ready.write(QByteArray::number(service.port()) + '\n' + QByteArray::fromStdString(path) + '\n');
        ready.close();
        if (!ready.rename(QDir(dir).filePath(QStringLiteral("ready"))))
            return void(fail("cannot write into the folder"));
        std::printf("bench_fa13: serving %d documents on port %d, a page of %zu bytes\n", documents, service.port(),
            page->body.size());
        std::fflush(stdout);
        ok = true;
    }();

    if (ok) {
        int signal = 0;
        sigwait(&stopSignals, &signal);
    }
    service.stop();
    server.join();
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == u"--serve")
        return serve(args[2]) ? 0 : 1;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: bench_fa13 [--serve DIR]\n");
        return 2;
    }
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(QUILLORA_FA13_SCRIPT), { QCoreApplication::applicationFilePath() });
    if (!script.waitForStarted() || !script.waitForFinished(-1))
        return fail("cannot run the script") ? 0 : 1;
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : 1;
}
