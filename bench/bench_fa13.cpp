// Four answers of the service under load, against nginx serving the same answers' bytes, measured
// with wrk in the same run by bench/fa13_vs_nginx.sh: the first page of the document list "FA13",
// a searched page, a deep page, and the dashboard "DI19", for a user with 10 000 documents.
//
//   bench_fa13               runs that script with this program and quillora-service (scripts/bench.sh
//                            runs every benchmark without arguments)
//   bench_fa13 --seed DIR    prepares DIR/service, the data folder the script then serves with
//                            quillora-service: registers a user, gives it 10 000 sales invoices of
//                            this year, signs in, checks each of the four answers, and writes
//                            DIR/requests (mode 600, it holds the session's token): one line per
//                            answer, its name and its path with the query.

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
#include <QProcess>
#include <QStringList>

#include <httplib.h>
#include <pugixml.hpp>

#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

using namespace quillora::service;

namespace {

// At 20 rows a page this makes 500 pages, so page 400, asked for in seedFolder, exists. It also
// divides the year into dates in seed.
constexpr int documents = 10000;

// The source holds UTF-8 bytes ("Città"), hence QString::fromUtf8 in seed. The searched page looks
// for "rossi", which only the first name contains, so that entry has to stay for the search to
// find rows. seed picks with i % 6, so a change in length must be made there too.
const char* const clients[] = { "Rossi Costruzioni S.r.l.", "Bianchi & Figli S.n.c.", "Studio Associato Verdi",
    "Città Nuova Immobiliare S.p.A.", "Colombo Impianti Elettrici S.r.l.", "Ferrari Giulia" };
const char* const subjects[] = { "Consulenza tecnica", "Progettazione sito web", "Manutenzione sito web",
    "Assistenza sistemistica", "Formazione del personale", "Sviluppo applicazione mobile" };

// Returns false so that a caller can report and give up in one statement; main turns that into
// exit code 1.
bool fail(const char* what)
{
    std::fprintf(stderr, "bench_fa13: %s\n", what);
    return false;
}

// Writes straight into the store rather than through the service's requests, for the user that
// idUtente names. A single transaction covers the whole loop, so there is one commit instead of 10
// 000.
void seed(Store& store, qint64 idUtente, int year)
{
    store.transaction([&](const QSqlDatabase& tx) {
        for (int i = 0; i < documents; ++i) {
            Document d;
            d.tipoDocumento = DocumentType::fattura;
            d.progressivo = i + 1;
            d.numero = QString::number(i + 1);
            // Integer division spreads the dates evenly and in order: i = 0 gives 1 January, and i
            // = 9999 adds 364 days, which is still inside the year. The list is asked for by that
            // year, so no document may fall outside it.
            d.data = QDate(year, 1, 1).addDays(i * 365 / documents);
            d.mittenteDataScadenza = d.data.addDays(30);
            d.oggetto = QStringLiteral("%1 - commessa %2").arg(QString::fromUtf8(subjects[i % 6])).arg(i);
            d.controparte.ragSociale = QString::fromUtf8(clients[i % 6]);
            d.mittenteLiquidato = i % 3 != 0;
            // Rates are in hundredths of a percent: 400 is the 4 % and 2000 the fifth computed
            // below. Rate and amount are set separately and must change together.
            d.inpsPercentuale = 400;
            d.raPercentuale = 2000;
            // 7919 shares no factor with 900000, so the amounts are all different, between 10000
            // and 909999. For i = 1 the amount is 17919, and with the divisions truncating, the
            // contribution is 716, the taxable sum 18635, the VAT 4099, the withholding 3727, the
            // total 22734 and the net 19007.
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

// Runs the real service inside this process. The user is registered and signed in over HTTP,
// because the session token comes from the sign-in answer; the documents then go in through the
// store the same service reads from.
bool seedFolder(const QString& dir)
{
    SqliteLibrary::configure(); // as quillora-service does
    // The first entry stands for the program name, as in a command line. Port 0 lets the system
    // pick a free port, which service.port() gives afterwards.
    const QStringList arguments { QStringLiteral("bench_fa13"), QStringLiteral("--port"), QStringLiteral("0"),
        QStringLiteral("--data-dir"), QDir(dir).filePath(QStringLiteral("service")) };
    const ParsedServiceOptions parsed = ServiceOptions::parse(arguments);
    if (parsed.outcome != ParsedServiceOptions::Outcome::Run)
        return fail("bad service options");
    QuilloraService service(parsed.options);
    QString error;
    if (!service.start(&error))
        return fail(qPrintable(error));
    // serve() runs until stop(), so it needs its own thread. From here on the function must not
    // return before join(): destroying a std::thread that is still joinable ends the program.
    std::thread server([&] { service.serve(); });

    // The steps sit in a lambda so that each early return leaves only the lambda, and stop() and
    // join() below still run.
    const bool ok = [&] {
        httplib::Client client("127.0.0.1", service.port());
        const httplib::Params registration { { "action", "UT66" }, { "user", "bench" },
            { "password", "bench-password" }, { "nome", "Mario" }, { "cognome", "Rossi" }, { "idProfessione", "1" },
            { "email", "bench@example.com" } };
        const auto registered = client.Post("/GestioneUtente.do", registration);
        if (!registered || registered->body.find("<return_cod>1</return_cod>") == std::string::npos)
            return fail("registration failed");
        const auto signedIn = client.Post("/GestioneUtente.do",
            httplib::Params { { "action", "UT62" }, { "user", "bench" }, { "password", "bench-password" } });
        pugi::xml_document answer;
        if (!signedIn || !answer.load_string(signedIn->body.c_str()))
            return fail("sign-in failed");
        // pugixml gives an empty string for a missing element, so the one check below covers both
        // an incomplete answer and a refused sign-in.
        const std::string token = answer.child("root").child("token").text().get();
        const std::string idUtente = answer.child("root").child("profilo").child("idUtente").text().get();
        if (token.empty() || idUtente.empty())
            return fail("sign-in gave no session");

        // Read once, so that the seeded dates and the requested year agree even if the run passes
        // midnight on 31 December.
        const int year = QDate::currentDate().year();
        seed(service.store(), QString::fromStdString(idUtente).toLongLong(), year);
        const std::string session = "token=" + token + "&idUtenteInLavorazione=" + idUtente;
        const std::string list
            = "/GestioneDocumenti.do?action=FA13&" + session + "&annoContabile=" + std::to_string(year);
        // The client sends the search text in all three search parameters.
        const std::vector<std::pair<std::string, std::string>> requests {
            { "fa13-first-page", list + "&pagina=1" },
            { "fa13-searched-page", list + "&oggetto=rossi&destinatario=rossi&numFattura=rossi&pagina=1" },
            { "fa13-page-400", list + "&pagina=400" },
            { "di19-dashboard", "/GestioneDiagrammi.do?action=DI19&" + session + "&anno=" + std::to_string(year) },
        };
        QFile out(QDir(dir).filePath(QStringLiteral("requests")));
        if (!out.open(QIODevice::WriteOnly))
            return fail("cannot write into the folder");
        // Narrowed to the owner before the first line is written, since each line carries the
        // token.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (const auto& [name, path] : requests) {
            const auto page = client.Get(path);
            pugi::xml_document parsedPage;
            // rfind with position 0 is a prefix test: the three list answers must hold a fattura
            // element, the dashboard a mese element.
            const char* const rows = name.rfind("fa13", 0) == 0 ? "fattura" : "mese";
            // A code that is text, such as FA13, reads as 0 and passes; a negative number is a
            // failure. An answer without rows is refused too, as an empty page would make the load
            // test measure nothing.
            if (!page || page->status != 200 || !parsedPage.load_string(page->body.c_str())
                || parsedPage.child("root").child("return_cod").text().as_int() < 0
                || !parsedPage.child("root").child(rows))
                return fail(("no rows in " + name).c_str());
            std::printf("bench_fa13: %s, %zu bytes\n", name.c_str(), page->body.size());
            out.write(QByteArray::fromStdString(name + ' ' + path + '\n'));
        }
        return true;
    }();
    // stop() has to come first: join() waits for serve() to return.
    service.stop();
    server.join();
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == u"--seed")
        return seedFolder(args[2]) ? 0 : 1;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: bench_fa13 [--seed DIR]\n");
        return 2;
    }
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(QUILLORA_FA13_SCRIPT),
        { QCoreApplication::applicationFilePath(), QStringLiteral(QUILLORA_SERVICE_BINARY) });
    // -1 removes QProcess's default limit of 30 seconds, which a load test can exceed. fail() is
    // false, so the result here is 1.
    if (!script.waitForStarted() || !script.waitForFinished(-1))
        return fail("cannot run the script") ? 0 : 1;
    // After a crash exitCode() means nothing, so that case is reported as 1.
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : 1;
}
