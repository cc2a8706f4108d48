// One invoice's PDF and page picture from the document renderer, against wkhtmltopdf (and
// wkhtmltoimage for the picture) making the same invoice from an HTML file written here, timed in
// the same run. Prints the medians and the ratios.
//
//   bench_render [--runs N] [--baseline-runs N] [--keep DIR]
//
// --keep writes the inputs and outputs of both into DIR, to look at them side by side.

#include "render/DocumentRenderer.h"
#include "render/MoneyText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillora::service;

namespace {

PrintedDocument fattura()
{
    PrintedDocument d;
    d.numero = QStringLiteral("127/2025");
    d.data = QDate(2025, 3, 15);
    d.scadenza = QDate(2025, 4, 14);
    d.oggetto = QStringLiteral("Progettazione e direzione lavori, marzo");
    d.emittente = { QStringLiteral("Studio Tecnico Niccolò Ferri"), QStringLiteral("Via Garibaldi 12"),
        QStringLiteral("20121"), QStringLiteral("Milano"), QStringLiteral("MI"), QStringLiteral("01234567897"),
        QStringLiteral("FRRNCL80A01F205X"), QStringLiteral("studio@ferri.example"), QStringLiteral("ferri@pec.example"),
        QStringLiteral("IT60X0542811101000000123456") };
    d.destinatario = { QStringLiteral("Società Agricola Perù S.r.l."), QStringLiteral("Piazza Duomo 1"),
        QStringLiteral("50122"), QStringLiteral("Firenze"), QStringLiteral("FI"), QStringLiteral("09876543217"),
        QString(), QString(), QString(), QString() };
    qint64 competenze = 0;
    for (int i = 1; i <= 12; ++i) {
        PrintedLine r;
        r.descrizione = QStringLiteral("Voce %1: sopralluogo e relazione tecnica").arg(i);
        if (i % 4 == 0)
            r.descrizione += QStringLiteral(", con elaborati grafici per l'impianto del capannone");
        r.quantita = QString::number(i % 3 + 1);
        r.prezzoUnitario = QStringLiteral("125.50");
        r.aliquota = QStringLiteral("22%");
        r.importo = 12550 * (i % 3 + 1);
        competenze += r.importo;
        d.righe.push_back(r);
    }
    const qint64 inps = competenze * 4 / 100;
    d.competenze = competenze;
    d.contributi = { { QStringLiteral("Rivalsa INPS"), 400, inps } };
    d.imponibile = competenze + inps;
    d.iva = d.imponibile * 22 / 100;
    d.riepilogoIva = { { QStringLiteral("22%"), QString(), QString(), d.imponibile, d.iva } };
    d.totale = d.imponibile + d.iva;
    d.ritenute = { { QStringLiteral("Ritenuta d'acconto"), 2000, competenze / 5 } };
    d.nettoAPagare = d.totale - competenze / 5;
    d.pagamento = QStringLiteral("Bonifico bancario");
    d.pagamentoTesto = QStringLiteral("30 giorni data fattura");
    d.nota = QStringLiteral("Grazie per la collaborazione.");
    return d;
}

QString h(const QString& s)
{
    return s.toHtmlEscaped();
}

// The same invoice as an HTML page laid out alike: A4, the same font, the same blocks.
QString html(const PrintedDocument& d)
{
    QString o;
    o += QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                        "body{font-family:'DejaVu Sans';font-size:9pt;margin:35pt;color:#1f1f1f}"
                        "table{border-collapse:collapse;width:100%}td,th{padding:4pt;vertical-align:top}"
                        "th{background:#ececec;text-align:left;font-size:7.5pt}.n{text-align:right}"
                        "tr.r td{border-bottom:0.5pt solid #b8b8b8}.box{border:0.75pt solid #b8b8b8;padding:6pt}"
                        "h1{font-size:17pt;margin:20pt 0 6pt}</style></head><body>");
    const auto soggetto = [&o](const PrintedParty& s) {
        o += QStringLiteral("<b>%1</b><br>%2<br>%3 %4 (%5)<br>P.IVA %6")
                 .arg(h(s.denominazione), h(s.indirizzo), h(s.cap), h(s.citta), h(s.provincia), h(s.partitaIva));
        if (!s.codiceFiscale.isEmpty())
            o += QStringLiteral("<br>C.F. ") + h(s.codiceFiscale);
        if (!s.email.isEmpty())
            o += QStringLiteral("<br>E-mail ") + h(s.email);
        if (!s.pec.isEmpty())
            o += QStringLiteral("<br>PEC ") + h(s.pec);
    };
    o += QStringLiteral("<table><tr><td style=\"width:50%\">");
    soggetto(d.emittente);
    o += QStringLiteral("</td><td><div class=\"box\">Cliente<br>");
    soggetto(d.destinatario);
    o += QStringLiteral("</div></td></tr></table>");
    o += QStringLiteral("<h1>%1 n. %2 del %3</h1><p>Scadenza %4 &nbsp; Oggetto: %5</p>")
             .arg(h(d.printedTitle()), h(d.numero), d.data.toString(QStringLiteral("dd/MM/yyyy")),
                 d.scadenza.toString(QStringLiteral("dd/MM/yyyy")), h(d.oggetto));
    o += QStringLiteral("<table><tr><th>Descrizione</th><th class=\"n\">Q.tà</th><th class=\"n\">Prezzo</th>"
                        "<th class=\"n\">Sconto</th><th>IVA</th><th class=\"n\">Importo</th></tr>");
    for (const PrintedLine& r : d.righe)
        o += QStringLiteral("<tr class=\"r\"><td>%1</td><td class=\"n\">%2</td><td class=\"n\">%3 €</td>"
                            "<td class=\"n\"></td><td>%4</td><td class=\"n\">%5</td></tr>")
                 .arg(h(r.descrizione), MoneyText::decimal(r.quantita, 0, 4),
                     MoneyText::decimal(r.prezzoUnitario, 2, 4), h(r.aliquota), MoneyText::euro(r.importo));
    o += QStringLiteral("</table><table style=\"margin-top:15pt\"><tr><td style=\"width:45%\"><b>Riepilogo IVA</b>"
                        "<table><tr><td>Aliquota</td><td>Natura</td><td class=\"n\">Imponibile</td>"
                        "<td class=\"n\">Imposta</td></tr>");
    for (const PrintedVatRate& a : d.riepilogoIva)
        o += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=\"n\">%3</td><td class=\"n\">%4</td></tr>")
                 .arg(h(a.aliquota), h(a.natura), MoneyText::euro(a.imponibile), MoneyText::euro(a.imposta));
    o += QStringLiteral("</table></td><td><table>");
    const auto totale = [&o](const QString& etichetta, qint64 importo, bool forte = false) {
        o += QStringLiteral("<tr><td>%1%2%3</td><td class=\"n\">%1%4%3</td></tr>")
                 .arg(forte ? QStringLiteral("<b>") : QString(), h(etichetta),
                     forte ? QStringLiteral("</b>") : QString(), MoneyText::euro(importo));
    };
    totale(QStringLiteral("Totale competenze"), d.competenze);
    for (const PrintedAmount& c : d.contributi)
        totale(c.descrizione + u' ' + MoneyText::percent(c.percentuale), c.importo);
    totale(QStringLiteral("Imponibile"), d.imponibile);
    totale(QStringLiteral("IVA"), d.iva);
    totale(QStringLiteral("Totale documento"), d.totale, true);
    for (const PrintedAmount& r : d.ritenute)
        totale(r.descrizione + u' ' + MoneyText::percent(r.percentuale), -r.importo);
    totale(QStringLiteral("Netto a pagare"), d.nettoAPagare, true);
    o += QStringLiteral("</table></td></tr></table><p><b>Pagamento</b><br>%1<br>%2<br>IBAN %3</p>"
                        "<p><b>Note</b><br>%4</p><p style=\"text-align:right\">Pagina 1 di 1</p></body></html>")
             .arg(h(d.pagamento), h(d.pagamentoTesto), h(d.emittente.iban), h(d.nota));
    return o;
}

double medianMs(int runs, const std::function<bool()>& run)
{
    std::vector<double> ms;
    ms.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run())
            return -1;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "%s", p.readAll().constData());
    return ok;
}

bool save(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(
        QStringLiteral("runs"), QStringLiteral("Runs of our renderer."), QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption baselineOption(QStringLiteral("baseline-runs"), QStringLiteral("Runs of the baseline."),
        QStringLiteral("N"), QStringLiteral("7"));
    const QCommandLineOption keepOption(
        QStringLiteral("keep"), QStringLiteral("Keep inputs and outputs in DIR."), QStringLiteral("DIR"));
    parser.addOptions({ runsOption, baselineOption, keepOption });
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int baselineRuns = std::max(1, parser.value(baselineOption).toInt());

    QTemporaryDir temporary;
    const QString dir = parser.isSet(keepOption) ? parser.value(keepOption) : temporary.path();
    QDir().mkpath(dir);
    const PrintedDocument documento = fattura();
    const QString htmlFile = dir + QStringLiteral("/fattura.html");
    if (!save(htmlFile, html(documento).toUtf8())) {
        std::fprintf(stderr, "bench_render: cannot write %s\n", qPrintable(htmlFile));
        return 1;
    }

    // Warm up: fonts found and loaded, code paged in.
    QByteArray pdf = DocumentRenderer::renderPdf(documento);
    QByteArray jpeg = DocumentRenderer::renderPagesJpeg(documento);
    if (pdf.isEmpty() || jpeg.isEmpty()) {
        std::fprintf(stderr, "bench_render: the renderer produced nothing\n");
        return 1;
    }
    save(dir + QStringLiteral("/quillora.pdf"), pdf);
    save(dir + QStringLiteral("/quillora.jpg"), jpeg);

    const double oursPdf = medianMs(runs, [&] { return !DocumentRenderer::renderPdf(documento).isEmpty(); });
    const double oursJpeg = medianMs(runs, [&] { return !DocumentRenderer::renderPagesJpeg(documento).isEmpty(); });
    const double oursBoth = medianMs(runs, [&] {
        return !DocumentRenderer::renderPdf(documento).isEmpty()
            && !DocumentRenderer::renderPagesJpeg(documento).isEmpty();
    });

    const QString wkPdf = QStandardPaths::findExecutable(QStringLiteral("wkhtmltopdf"));
    const QString wkImage = QStandardPaths::findExecutable(QStringLiteral("wkhtmltoimage"));
    if (wkPdf.isEmpty() || wkImage.isEmpty()) {
        std::fprintf(stderr, "bench_render: wkhtmltopdf missing; run scripts/install-deps.sh --bench\n");
        return 1;
    }
    const QStringList pdfArguments { QStringLiteral("-q"), QStringLiteral("--page-size"), QStringLiteral("A4"),
        QStringLiteral("-T"), QStringLiteral("0"), QStringLiteral("-B"), QStringLiteral("0"), QStringLiteral("-L"),
        QStringLiteral("0"), QStringLiteral("-R"), QStringLiteral("0"), htmlFile, dir + QStringLiteral("/wk.pdf") };
    const QStringList imageArguments { QStringLiteral("-q"), QStringLiteral("--width"), QStringLiteral("1190"),
        QStringLiteral("-f"), QStringLiteral("jpg"), htmlFile, dir + QStringLiteral("/wk.jpg") };
    if (!runTool(wkPdf, pdfArguments) || !runTool(wkImage, imageArguments)) {
        std::fprintf(stderr, "bench_render: the baseline failed\n");
        return 1;
    }
    const double basePdf = medianMs(baselineRuns, [&] { return runTool(wkPdf, pdfArguments); });
    const double baseImage = medianMs(baselineRuns, [&] { return runTool(wkImage, imageArguments); });

    std::printf("one invoice, %zu lines; medians of %d runs (ours) and %d runs (baseline)\n", documento.righe.size(),
        runs, baselineRuns);
    std::printf(
        "  ours      PDF %8.2f ms   page picture (JPEG) %8.2f ms   both %8.2f ms\n", oursPdf, oursJpeg, oursBoth);
    std::printf("  baseline  wkhtmltopdf %8.2f ms   wkhtmltoimage %8.2f ms   both %8.2f ms\n", basePdf, baseImage,
        basePdf + baseImage);
    std::printf("  ratio     PDF alone %.1fx   PDF and picture %.1fx   our both against wkhtmltopdf alone %.1fx\n",
        basePdf / oursPdf, (basePdf + baseImage) / oursBoth, basePdf / oursBoth);
    return 0;
}
