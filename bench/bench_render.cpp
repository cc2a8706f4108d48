// One invoice's PDF and page picture from the document renderer, against wkhtmltopdf and
// wkhtmltoimage making the same invoice from its HTML equivalent written here, in the same run.
//
// Two comparisons:
//   warm   our renderer in this process, repeated, as the running service renders; printed beside
//          the baseline tools, which only run as one process per document;
//   cold   a fresh process per document on both sides: this program with --one (Qt started, fonts
//          found, one document rendered and written, exit) against one run of each tool, the runs
//          of the two sides interleaved.
// The tools run with --javascript-delay 0: their default waits 200 ms for scripts, and the page
// has none. The picture is the same on both sides: 1190 x 1684 pixels (A4 at 144 dpi), JPEG
// quality 85.
//
//   bench_render [--runs N] [--cold-runs N] [--keep DIR]
//   bench_render --one pdf|jpeg FILE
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

// The one invoice that both sides draw. It is built from constants, so a fresh --one process makes
// the same document without being handed any data. Amounts are whole cents.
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
    // The four empty strings are the tax code, e-mail, PEC and IBAN. They exercise the optional
    // lines, which html() leaves out when the text is empty.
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
        // The cents must match the unit price text above: 125.50 is 12550. Quantities run 2, 3, 1
        // and repeat, 24 units over the twelve lines, so competenze ends at 301200.
        r.importo = 12550 * (i % 3 + 1);
        competenze += r.importo;
        d.righe.push_back(r);
    }
    // Everything from here on follows from competenze, with integer divisions that drop fractions
    // of a cent. 301200 gives a contribution of 12048, a taxable sum of 313248, VAT of 68914 (from
    // 68914.56) and a total of 382162.
    const qint64 inps = competenze * 4 / 100;
    d.competenze = competenze;
    // 400 is 4 % in hundredths of a percent. It is only the printed rate; the amount beside it was
    // computed separately above, so both must change together.
    d.contributi = { { QStringLiteral("Rivalsa INPS"), 400, inps } };
    d.imponibile = competenze + inps;
    d.iva = d.imponibile * 22 / 100;
    d.riepilogoIva = { { QStringLiteral("22%"), QString(), QString(), d.imponibile, d.iva } };
    d.totale = d.imponibile + d.iva;
    // The withholding is a fifth of the fees without the contribution, 60240, matching the printed
    // rate of 2000 (20 %). It is taken off again in the next line, which leaves a net of 321922.
    d.ritenute = { { QStringLiteral("Ritenuta d'acconto"), 2000, competenze / 5 } };
    d.nettoAPagare = d.totale - competenze / 5;
    d.pagamento = QStringLiteral("Bonifico bancario");
    d.pagamentoTesto = QStringLiteral("30 giorni data fattura");
    d.nota = QStringLiteral("Grazie per la collaborazione.");
    return d;
}

// Escapes the characters that HTML would read as markup. Accented letters pass through as they
// are, which works because the page declares UTF-8 and main saves it with toUtf8().
QString h(const QString& s)
{
    return s.toHtmlEscaped();
}

// The same invoice as an HTML page laid out alike: A4, the same font, the same blocks.
QString html(const PrintedDocument& d)
{
    // Pieces are appended in page order. Those with CSS percentages, such as width:100%, are added
    // without arg(), so that their percent signs stay apart from the place markers.
    QString o;
    o += QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                        "body{font-family:'DejaVu Sans';font-size:9pt;margin:35pt;color:#1f1f1f}"
                        "table{border-collapse:collapse;width:100%}td,th{padding:4pt;vertical-align:top}"
                        "th{background:#ececec;text-align:left;font-size:7.5pt}.n{text-align:right}"
                        "tr.r td{border-bottom:0.5pt solid #b8b8b8}.box{border:0.75pt solid #b8b8b8;padding:6pt}"
                        "h1{font-size:17pt;margin:20pt 0 6pt}</style></head><body>");
    // Writes one party's block, for issuer and customer alike. It appends to o through the
    // reference, so it must be called exactly where the block belongs in the page.
    const auto soggetto = [&o](const PrintedParty& s) {
        // One arg() call with all the values replaces the markers in a single pass, so a percent
        // sign inside a value, such as the rate "22%" further down, is not taken for a marker.
        // Chained calls would not give that.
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
    // The cell under Sconto is written empty: the invoice sets no discount, but without the cell
    // the rate and the amount would move one column to the left.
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
    // Adds one row of totals. %1 and %3 occur twice, so the same pair of tags encloses both the
    // label and the amount; without forte they are empty strings.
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
    // The document holds withholdings as positive amounts, so the sign is turned here. The column
    // then adds up as printed: 382162 minus 60240 is the net of 321922.
    for (const PrintedAmount& r : d.ritenute)
        totale(r.descrizione + u' ' + MoneyText::percent(r.percentuale), -r.importo);
    totale(QStringLiteral("Netto a pagare"), d.nettoAPagare, true);
    // The page number is fixed text, so it is right only as long as the invoice fits on one page.
    o += QStringLiteral("</table></td></tr></table><p><b>Pagamento</b><br>%1<br>%2<br>IBAN %3</p>"
                        "<p><b>Note</b><br>%4</p><p style=\"text-align:right\">Pagina 1 di 1</p></body></html>")
             .arg(h(d.pagamento), h(d.pagamentoTesto), h(d.emittente.iban), h(d.nota));
    return o;
}

// The times of one kind of run, in milliseconds, in the order they were taken. min() and median()
// need at least one entry, which main ensures by making at least one run of each kind.
struct Figures {
    std::vector<double> ms;

    [[nodiscard]] double min() const { return *std::min_element(ms.begin(), ms.end()); }
    [[nodiscard]] double median() const
    {
        // Sorts a copy, so that the method stays const and the times keep their order.
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        // With an even count the median is the mean of the two middle values: 1, 2, 4, 9 gives 3.
        // The default 60 warm runs take this path, while the 15 cold runs take the eighth value.
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

// Times one run; false when it failed.
bool timed(Figures& into, const std::function<bool()>& run)
{
    // The clock covers the whole of run, including its check of the result and, for a tool,
    // starting the process and waiting for its end. The time is stored only after success, so a
    // run that fails early cannot pass for a fast one.
    QElapsedTimer t;
    t.start();
    if (!run())
        return false;
    into.ms.push_back(double(t.nsecsElapsed()) / 1e6);
    return true;
}

// Runs a program to its end, with its output held back and shown only if it fails, which keeps the
// printed tables readable.
bool runProcess(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // waitForFinished() is also false when the program could not start, so that needs no check of
    // its own. The limit is two minutes; on a timeout the QProcess destructor kills the program.
    // The exit status is tested before the code, which means nothing after a crash.
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "bench_render: %s failed: %s\n", qPrintable(program), p.readAll().constData());
    return ok;
}

// Replaces an existing file, and treats a short write as a failure. Empty bytes would count as
// saved, so renderOne() tests for them first.
bool save(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void row(const char* what, const Figures& f)
{
    std::printf("  %-46s %9.2f %9.2f   (%zu runs)\n", what, f.min(), f.median(), f.ms.size());
}

// The baseline comes first, and swapping the two would invert the figure. A baseline median of 300
// ms against 60 ms of ours prints 5.00x; above 1 means our side is faster.
void ratio(const char* what, const Figures& baseline, const Figures& ours)
{
    std::printf("  %-46s %9.2fx   (baseline median / our median)\n", what, baseline.median() / ours.median());
}

// --one: what a fresh renderer process does for one document.
int renderOne(const QString& kind, const QString& file)
{
    const PrintedDocument documento = fattura();
    // An unknown kind gives empty bytes, as a failed rendering does, and both end in exit code 1
    // without touching the file. Quality 85 must stay equal to the --quality given to
    // wkhtmltoimage in main.
    const QByteArray bytes = kind == u"pdf" ? DocumentRenderer::renderPdf(documento)
        : kind == u"jpeg"                   ? DocumentRenderer::renderPagesJpeg(documento, 85)
                                            : QByteArray();
    return !bytes.isEmpty() && save(file, bytes) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Both sides draw offscreen; the tools started from here inherit it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it.
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Warm runs of our renderer."),
        QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption coldOption(QStringLiteral("cold-runs"),
        QStringLiteral("Fresh processes per side and output."), QStringLiteral("N"), QStringLiteral("15"));
    const QCommandLineOption keepOption(
        QStringLiteral("keep"), QStringLiteral("Keep inputs and outputs in DIR."), QStringLiteral("DIR"));
    // The option takes only the kind as its value; FILE is left over as a positional argument.
    const QCommandLineOption oneOption(QStringLiteral("one"),
        QStringLiteral("Render one document (pdf or jpeg) into FILE and end."), QStringLiteral("kind"));
    parser.addOptions({ runsOption, coldOption, keepOption, oneOption });
    // Ends the program by itself on --help, an unknown option or a missing value.
    parser.process(app);
    // Handled before the tools are looked up, so a child process neither needs them nor goes on to
    // start benchmarks of its own. Without exactly one FILE the exit code is 2.
    if (parser.isSet(oneOption))
        return parser.positionalArguments().size() == 1
            ? renderOne(parser.value(oneOption), parser.positionalArguments().constFirst())
            : 2;
    // toInt() gives 0 for text that is no number, and the lower bound makes that one run, not the
    // default. It also keeps every Figures non-empty.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int coldRuns = std::max(1, parser.value(coldOption).toInt());

    const QString wkPdf = QStandardPaths::findExecutable(QStringLiteral("wkhtmltopdf"));
    const QString wkImage = QStandardPaths::findExecutable(QStringLiteral("wkhtmltoimage"));
    if (wkPdf.isEmpty() || wkImage.isEmpty()) {
        std::fprintf(stderr, "bench_render: wkhtmltopdf missing; run scripts/install-deps.sh --bench\n");
        return 1;
    }

    // Lives until main returns and then removes its folder with everything in it, so it has to be
    // declared here and not in a narrower scope. With --keep it stays empty.
    QTemporaryDir temporary;
    const QString dir = parser.isSet(keepOption) ? parser.value(keepOption) : temporary.path();
    // The result is not tested, because a folder that could not be made shows up at once when the
    // HTML file is saved.
    QDir().mkpath(dir);
    const PrintedDocument documento = fattura();
    const QString htmlFile = dir + QStringLiteral("/fattura.html");
    if (!save(htmlFile, html(documento).toUtf8())) {
        std::fprintf(stderr, "bench_render: cannot write %s\n", qPrintable(htmlFile));
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList oursPdfArguments { QStringLiteral("--one"), QStringLiteral("pdf"), dir + "/quillora.pdf" };
    const QStringList oursJpegArguments { QStringLiteral("--one"), QStringLiteral("jpeg"), dir + "/quillora.jpg" };
    // The four margins are set to 0 because the page brings its own 35pt body margin; the tool's
    // default margins would be added to it and narrow the text.
    const QStringList pdfArguments { QStringLiteral("-q"), QStringLiteral("--javascript-delay"), QStringLiteral("0"),
        QStringLiteral("--page-size"), QStringLiteral("A4"), QStringLiteral("-T"), QStringLiteral("0"),
        QStringLiteral("-B"), QStringLiteral("0"), QStringLiteral("-L"), QStringLiteral("0"), QStringLiteral("-R"),
        QStringLiteral("0"), htmlFile, dir + QStringLiteral("/wk.pdf") };
    // Zoom 1.5 lays the page out at A4's width (793 CSS pixels) and draws it 1190 pixels wide.
    const QStringList imageArguments { QStringLiteral("-q"), QStringLiteral("--javascript-delay"), QStringLiteral("0"),
        QStringLiteral("--zoom"), QStringLiteral("1.5"), QStringLiteral("--width"),
        QString::number(DocumentRenderer::pageWidth), QStringLiteral("--height"),
        QString::number(DocumentRenderer::pageHeight), QStringLiteral("--disable-smart-width"),
        QStringLiteral("--quality"), QStringLiteral("85"), QStringLiteral("-f"), QStringLiteral("jpg"), htmlFile,
        dir + QStringLiteral("/wk.jpg") };

    // Warm-up of both sides: fonts found and loaded, code and libraries paged in.
    if (DocumentRenderer::renderPdf(documento).isEmpty() || DocumentRenderer::renderPagesJpeg(documento).isEmpty()
        || !runProcess(self, oursPdfArguments) || !runProcess(self, oursJpegArguments)
        || !runProcess(wkPdf, pdfArguments) || !runProcess(wkImage, imageArguments)) {
        // The chain above stops at its first failure. If that was a process, runProcess() has
        // already printed its output.
        std::fprintf(stderr, "bench_render: a warm-up run failed\n");
        return 1;
    }

    // PDF and picture take turns within each round, so a slow spell of the machine falls on both.
    Figures warmPdf;
    Figures warmJpeg;
    for (int i = 0; i < runs; ++i) {
        if (!timed(warmPdf, [&] { return !DocumentRenderer::renderPdf(documento).isEmpty(); })
            || !timed(warmJpeg, [&] { return !DocumentRenderer::renderPagesJpeg(documento, 85).isEmpty(); }))
            return 1;
    }

    // Interleaved, so that both sides see the same load of the machine.
    Figures coldPdf;
    Figures coldJpeg;
    Figures basePdf;
    Figures baseImage;
    for (int i = 0; i < coldRuns; ++i) {
        // Each of our runs is followed directly by the tool's run for the same output. The
        // programs write to the same file names every round, so --keep leaves the files of the
        // last one.
        if (!timed(coldPdf, [&] { return runProcess(self, oursPdfArguments); })
            || !timed(basePdf, [&] { return runProcess(wkPdf, pdfArguments); })
            || !timed(coldJpeg, [&] { return runProcess(self, oursJpegArguments); })
            || !timed(baseImage, [&] { return runProcess(wkImage, imageArguments); }))
            return 1;
    }

    std::printf("one invoice of %zu lines, the same content on both sides (the baseline reads its HTML equivalent);\n"
                "milliseconds per document\n",
        documento.righe.size());
    std::printf("  %-46s %9s %9s\n", "", "min", "median");
    std::printf("warm: our renderer in this process, repeated\n");
    row("ours PDF", warmPdf);
    row("ours page picture (JPEG)", warmJpeg);
    std::printf("cold: a fresh process per document, both sides interleaved\n");
    row("ours PDF (bench_render --one pdf)", coldPdf);
    row("wkhtmltopdf --javascript-delay 0", basePdf);
    row("ours page picture (bench_render --one jpeg)", coldJpeg);
    row("wkhtmltoimage --javascript-delay 0", baseImage);
    std::printf("ratios\n");
    ratio("PDF, cold against cold", basePdf, coldPdf);
    ratio("picture, cold against cold", baseImage, coldJpeg);
    // These two set a rendering without process start or file writing against a whole tool run, so
    // they show the gain of a running service, not of the drawing alone.
    ratio("PDF, warm ours against a tool run", basePdf, warmPdf);
    ratio("picture, warm ours against a tool run", baseImage, warmJpeg);
    return 0;
}
