// The document renderer: a valid A4 PDF whose text the standard PDF tools read back (parties,
// number, lines, VAT summary with its natures, contributions, withholdings, stamp duty, totals,
// payment, note, accents and the euro sign), several pages with header, "segue" and page numbers
// when the lines do not fit, a page picture that matches the PDF's own rendering, nothing drawn
// outside its box, and Italian money text.

#include "render/DocumentRenderer.h"
#include "render/MoneyText.h"
#include "render/PageGeometry.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace quillora::service;

// The data-driven tests keep a PrintedDocument in a QTest column, which stores its values through
// Qt's metatype system. The macro has to stand outside any namespace and before the first
// addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(quillora::service::PrintedDocument)

namespace {

// What an external tool left behind. A `codice` of -1 stands for a tool that did not start or that
// crashed, so a test comparing with 0 fails in both cases and can print `testo` as the reason.
struct Uscita {
    int codice = -1;
    QString testo;
};

// Runs a command-line tool and blocks until it ends, with up to 10 seconds to start and 60 to
// finish. Arguments go as a list with no shell between, so paths with spaces need no quoting.
Uscita esegui(const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForStarted(10000))
        return { -1, programma + QStringLiteral(" did not start (install poppler-utils)") };
    p.waitForFinished(60000);
    // The exit code means something only after a normal exit, so a crash is mapped to -1. Standard
    // error is appended because pdftotext prints its version and its complaints there.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError()) };
}

// pdftotext keeps each printed line's words in order; runs of white space become one space.
QString compatto(const QString& testo)
{
    return testo.simplified();
}

// The issuer shared by the sample documents. The values are the exact strings that
// textReadBack_data() looks for, accents included, so a change here needs the same change in the
// rows there.
PrintedParty studio()
{
    PrintedParty s;
    s.denominazione = QStringLiteral("Studio Tecnico Niccolò Ferri");
    s.indirizzo = QStringLiteral("Via Garibaldi 12");
    s.cap = QStringLiteral("20121");
    s.citta = QStringLiteral("Milano");
    s.provincia = QStringLiteral("MI");
    s.partitaIva = QStringLiteral("01234567897");
    s.codiceFiscale = QStringLiteral("FRRNCL80A01F205X");
    s.email = QStringLiteral("studio@ferri.example");
    s.pec = QStringLiteral("ferri@pec.example");
    s.iban = QStringLiteral("IT60X0542811101000000123456");
    return s;
}

PrintedParty cliente()
{
    PrintedParty s;
    s.denominazione = QStringLiteral("Società Agricola Perù S.r.l.");
    s.indirizzo = QStringLiteral("Piazza Duomo 1");
    s.cap = QStringLiteral("50122");
    s.citta = QStringLiteral("Firenze");
    s.provincia = QStringLiteral("FI");
    s.partitaIva = QStringLiteral("09876543217");
    return s;
}

// Builds a line with the fields the samples have in common; quantity, discount and the non-taxable
// mark stay at their defaults for the caller to set. The price is text with a dot for decimals,
// the amount is in cents, and nothing here checks one against the other.
PrintedLine riga(const QString& descrizione, const QString& prezzo, const QString& aliquota, qint64 importo)
{
    PrintedLine r;
    r.descrizione = descrizione;
    r.prezzoUnitario = prezzo;
    r.aliquota = aliquota;
    r.importo = importo;
    return r;
}

// A professional's invoice: 4 % INPS rivalsa, 22 % VAT, an expense outside the VAT base (N1),
// 20 % withholding tax. No stamp duty: the amount outside VAT is below the threshold.
PrintedDocument ordinaria()
{
    PrintedDocument d;
    d.numero = QStringLiteral("12/2025");
    d.data = QDate(2025, 3, 15);
    d.scadenza = QDate(2025, 4, 14);
    d.oggetto = QStringLiteral("Consulenza tecnica di marzo");
    d.emittente = studio();
    d.destinatario = cliente();
    // Two units at 500 make 1,000.00, given as 100000 cents. The quantity is set on the next line
    // because riga() does not take one.
    PrintedLine progetto = riga(
        QStringLiteral("Progettazione impianto elettrico"), QStringLiteral("500"), QStringLiteral("22%"), 100000);
    progetto.quantita = QStringLiteral("2");
    d.righe.push_back(progetto);
    PrintedLine spese = riga(QStringLiteral("Spese di trasferta anticipate in nome e per conto del cliente"),
        QStringLiteral("34.5"), QStringLiteral("0% N1"), 3450);
    // This mark is what the "Non imponibile" row reads back. The label "Importi non imponibili" in
    // the totals ends differently, so it cannot satisfy that row by itself.
    spese.nonImponibile = true;
    d.righe.push_back(spese);
    // The 22% base is the fees plus the contribution, 100000 + 4000 = 104000, and its VAT is
    // 22880. The expense has its own row with nature N1 and no VAT.
    d.riepilogoIva = {
        { QStringLiteral("22%"), QString(), QString(), 104000, 22880 },
        { QStringLiteral("0%"), QStringLiteral("N1"), QStringLiteral("Escluse ex art. 15 DPR 633/72"), 3450, 0 },
    };
    d.competenze = 100000;
    // Rates are in hundredths of a percent: 400 is 4%, and 4% of 100000 is 4000 cents.
    d.contributi = { { QStringLiteral("Rivalsa INPS"), 400, 4000 } };
    d.imponibile = 104000;
    d.iva = 22880;
    d.nonImponibile = 3450;
    // 104000 taxable + 22880 VAT + 3450 outside VAT = 130330. The sums are worked out by hand here
    // and the tests look for them in print, so changing one figure means updating those that
    // depend on it.
    d.totale = 130330;
    d.ritenute = { { QStringLiteral("Ritenuta d'acconto"), 2000, 20000 } };
    // The withholding is 20% of the fees alone, without the contribution: 20000. It comes off the
    // total, 130330 - 20000 = 110330, and is stored as a positive amount although it is printed
    // with a minus.
    d.nettoAPagare = 110330;
    d.pagamento = QStringLiteral("Bonifico bancario");
    d.pagamentoTesto = QStringLiteral("30 giorni data fattura");
    d.nota = QStringLiteral("Grazie per la collaborazione.");
    return d;
}

// The flat-rate regime: no VAT (N2.2) and so stamp duty on an amount above the threshold.
PrintedDocument forfettaria()
{
    PrintedDocument d;
    d.numero = QStringLiteral("3");
    d.data = QDate(2025, 6, 2);
    d.emittente = studio();
    d.destinatario = cliente();
    d.destinatario.denominazione = QStringLiteral("Caffè Ça Va di Hélène Dupré");
    d.righe.push_back(
        riga(QStringLiteral("Sito più veloce: è già pronto"), QStringLiteral("500"), QStringLiteral("0% N2.2"), 50000));
    d.riepilogoIva = { { QStringLiteral("0%"), QStringLiteral("N2.2"),
        QStringLiteral("Operazione non soggetta a IVA ai sensi dell'art. 1, commi da 54 a 89, della L. 190/2014 "
                       "(regime forfettario)"),
        52000, 0 } };
    d.competenze = 50000;
    d.contributi = { { QStringLiteral("Rivalsa INPS"), 400, 2000 } };
    d.imponibile = 52000;
    // Stamp duty of 2.00 is added after the 50000 of fees and the 2000 of contribution: 52000 +
    // 200 = 52200. With no withholding, the net payable equals the total.
    d.bollo = 200;
    d.totale = 52200;
    d.nettoAPagare = 52200;
    d.pagamento = QStringLiteral("Contanti");
    return d;
}

// Forty one-line lines: more than one page holds.
PrintedDocument lunga()
{
    // Header, parties and totals stay those of ordinaria(), and longDocumentPages() relies on this
    // when it looks for the net payable of 1.103,30. The forty lines of 25.00 add up to the same
    // 1,000.00 of fees.
    PrintedDocument d = ordinaria();
    d.righe.clear();
    for (int i = 1; i <= 40; ++i)
        d.righe.push_back(riga(QStringLiteral("Voce %1 del progetto").arg(i, 2, 10, QLatin1Char('0')),
            QStringLiteral("25"), QStringLiteral("22%"), 2500));
    return d;
}

// Mean absolute difference of grey per pixel, from 0 for equal pictures to 255 for black against
// white. One black pixel in a hundred white ones gives 2.55. The loops follow the size of `a`, so
// `b` must be at least as wide and as high; callers compare the sizes first.
double differenzaMedia(const QImage& a, const QImage& b)
{
    // Pictures read from PNG or JPEG and those drawn in memory can have different pixel formats.
    // One grey byte per pixel makes them comparable and lets the rows be read directly.
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 somma = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* ra = ga.constScanLine(y);
        const uchar* rb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x)
            somma += std::abs(int(ra[x]) - int(rb[x]));
    }
    return double(somma) / (double(ga.width()) * ga.height());
}

// The pixels darker than `soglia` in a rectangle of the picture.
int scuri(const QImage& immagine, const QRect& area, int soglia)
{
    const QImage g = immagine.convertToFormat(QImage::Format_Grayscale8);
    int n = 0;
    // Clipping keeps the row pointers inside the picture. QRect's bottom and right are the last
    // row and column inside it, hence the `<=` in the loops; an empty intersection has bottom
    // above top, so the count stays 0.
    const QRect r = area.intersected(g.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* riga = g.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x)
            n += riga[x] < soglia ? 1 : 0;
    }
    return n;
}

// Pages of a picture on which something dark stands between the end of the body and the foot:
// lines, totals and note must all end above it.
int pagineSconfinate(const QImage& immagine)
{
    // Pages are stacked in one picture with a gap between them, so page n, counted from 0, starts
    // at n times this step.
    const int passo = PageGeometry::height + DocumentRenderer::pageGap;
    const int da = int(PageGeometry::bodyEnd) + 1;
    const int a = int(PageGeometry::footerY) - 14;
    int n = 0;
    // Counts pages and not pixels: a page adds 1 however much ink lies in its strip. The strip
    // stops 14 pixels above the footer's position, which keeps the footer's own text out of the
    // count.
    for (int y = 0; y < immagine.height(); y += passo)
        n += scuri(immagine, QRect(0, y + da, immagine.width(), a - da), 128) > 0 ? 1 : 0;
    return n;
}

} // namespace

// Qt Test calls initTestCase() first, then the other slots in order, running a test once for each
// row of its `_data` partner. The private helpers form a chain: pdf() writes a document to a file,
// and testo() and pagine() ask the poppler tools about that file.
class TestRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void moneyText_data();
    void moneyText();
    void pdfIsA4WithItsPages_data();
    void pdfIsA4WithItsPages();
    void fontsEmbedded();
    void textReadBack_data();
    void textReadBack();
    void linesFigures();
    void longDocumentPages();
    void lineTallerThanAPage();
    void longTextsWrapOrAreCut();
    void nothingOutsideItsBox();
    void pictureMatchesPdf();
    void pictureSizes();
    void sameFromAnyThread();

private:
    QString pdf(const PrintedDocument& documento, const QString& nome);
    QString testo(const QString& file, int pagina = 0);
    int pagine(const QString& file);

    // Holds the files written by the tests and is deleted with the test object. Names are not made
    // unique: a second pdf() with the same name overwrites the first, so text must be read before
    // the name is used again.
    QTemporaryDir m_dir;
};

void TestRender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Checks for the tools before anything else. When initTestCase() fails, Qt Test skips the
    // remaining tests, so a missing poppler-utils shows up as one clear message and not as many
    // unrelated failures.
    const Uscita versione = esegui(QStringLiteral("pdftotext"), { QStringLiteral("-v") });
    QVERIFY2(versione.codice == 0, qPrintable(versione.testo));
}

// Renders the document and returns the path of the written file, or an empty string if the file
// could not be opened or fully written. The QFile is closed on return, so the data is on disk
// before another process opens it.
QString TestRender::pdf(const PrintedDocument& documento, const QString& nome)
{
    const QByteArray bytes = DocumentRenderer::renderPdf(documento);
    const QString file = m_dir.filePath(nome + QStringLiteral(".pdf"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return file;
}

// Text of one page, counted from 1, or of the whole document when `pagina` is 0. A failed run
// gives an empty string, which tests for missing text must tell apart from a page without that
// text.
QString TestRender::testo(const QString& file, int pagina)
{
    // `-layout` keeps the words of a table row on one text line, which the expected strings depend
    // on: label and amount sit in different columns. The encoding is fixed so that accents and the
    // euro sign survive whatever the locale.
    QStringList argomenti { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8") };
    if (pagina > 0)
        argomenti << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    argomenti << file << QStringLiteral("-");
    const Uscita u = esegui(QStringLiteral("pdftotext"), argomenti);
    return u.codice == 0 ? u.testo : QString();
}

int TestRender::pagine(const QString& file)
{
    const Uscita u = esegui(QStringLiteral("pdfinfo"), { file });
    // The multiline option lets `^` and `$` match at the ends of the "Pages:" line inside
    // pdfinfo's longer output. Without a match the result is -1, which no expected page count
    // equals.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(u.testo);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void TestRender::moneyText_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    // Amounts are whole cents, so 123450 is 1,234.50. The formatting happens here while the rows
    // are built; moneyText() just compares the two strings.
    QTest::newRow("thousands") << MoneyText::euro(123450) << "1.234,50 €";
    QTest::newRow("millions") << MoneyText::euro(100000000) << "1.000.000,00 €";
    QTest::newRow("cents only") << MoneyText::euro(5) << "0,05 €";
    QTest::newRow("zero") << MoneyText::euro(0) << "0,00 €";
    QTest::newRow("negative") << MoneyText::euro(-20000) << "-200,00 €";
    // Percentages come in hundredths: 2200 gives 22% and 850 gives 8,5%, without trailing zeros.
    QTest::newRow("percent whole") << MoneyText::percent(2200) << "22%";
    QTest::newRow("percent fraction") << MoneyText::percent(850) << "8,5%";
    // The two numbers are the fewest and the most decimals shown. 1234.5 has one decimal and is
    // filled up to two, while 0.1235 in the next row keeps its four.
    QTest::newRow("price two decimals") << MoneyText::decimal(QStringLiteral("1234.5"), 2, 4) << "1.234,50";
    QTest::newRow("price four decimals") << MoneyText::decimal(QStringLiteral("0.1235"), 2, 4) << "0,1235";
    // Rounding to four decimals carries through all the nines to 10.0000, and the zeros beyond the
    // minimum of two are then dropped, leaving 10,00.
    QTest::newRow("rounded up through the units") << MoneyText::decimal(QStringLiteral("9.99995"), 2, 4) << "10,00";
    QTest::newRow("quantity whole") << MoneyText::decimal(QStringLiteral("1000"), 0, 4) << "1.000";
    QTest::newRow("quantity trailing zeros") << MoneyText::decimal(QStringLiteral("2.500"), 0, 4) << "2,5";
    QTest::newRow("negative price") << MoneyText::decimal(QStringLiteral("-50"), 2, 4) << "-50,00";
    // Text that cannot be read as a number is shown as it is, so a price agreed in words still
    // appears.
    QTest::newRow("not a number stays") << MoneyText::decimal(QStringLiteral("a corpo"), 2, 4) << "a corpo";
}

void TestRender::moneyText()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void TestRender::pdfIsA4WithItsPages_data()
{
    QTest::addColumn<PrintedDocument>("documento");
    QTest::addColumn<int>("attese");
    QTest::newRow("invoice") << ordinaria() << 1;
    // An empty document is the lower limit: no lines, parties or date, and it must still give one
    // complete A4 page with its page number.
    QTest::newRow("no lines, no client") << PrintedDocument() << 1;
    QTest::newRow("forty lines") << lunga() << 2;
}

void TestRender::pdfIsA4WithItsPages()
{
    QFETCH(PrintedDocument, documento);
    QFETCH(int, attese);
    const QByteArray bytes = DocumentRenderer::renderPdf(documento);
    QVERIFY(bytes.startsWith("%PDF-"));
    // A PDF ends with this marker, often followed by a line break, which is why the bytes are
    // trimmed first.
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    const QString file = pdf(documento, QStringLiteral("a4"));
    const Uscita info = esegui(QStringLiteral("pdfinfo"), { file });
    QCOMPARE(info.codice, 0);
    QVERIFY2(info.testo.contains(QStringLiteral("(A4)")), qPrintable(info.testo));
    QCOMPARE(pagine(file), attese);
    // arg() replaces both `%1` with the same number, so this looks for the last page's label:
    // "Pagina 2 di 2" for the forty lines.
    QVERIFY(testo(file).contains(QStringLiteral("Pagina %1 di %1").arg(attese)));
}

void TestRender::fontsEmbedded()
{
    const Uscita u = esegui(QStringLiteral("pdffonts"), { pdf(ordinaria(), QStringLiteral("fonts")) });
    QCOMPARE(u.codice, 0);
    // The first two lines of pdffonts are the column titles and a row of dashes.
    const QStringList righe = u.testo.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!righe.isEmpty(), qPrintable(u.testo));
    bool dejavu = false;
    // Font type and encoding may contain spaces, so the columns are matched from the right:
    // embedded, subset, unicode, then the two numbers of the object ID. Group 2 is the embedded
    // column.
    const QRegularExpression colonne(
        QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    for (const QString& r : righe) {
        const QRegularExpressionMatch m = colonne.match(r.trimmed());
        QVERIFY2(m.hasMatch(), qPrintable(r));
        QVERIFY2(m.captured(2) == u"yes", qPrintable(QStringLiteral("not embedded: ") + r));
        // A subset font's name has a tag and a plus sign in front, so the family is searched for
        // inside the name and not compared whole.
        dejavu = dejavu || m.captured(1).contains(QStringLiteral("DejaVuSans"));
    }
    QVERIFY2(dejavu, qPrintable(u.testo));
}

void TestRender::textReadBack_data()
{
    QTest::addColumn<PrintedDocument>("documento");
    QTest::addColumn<QString>("atteso");
    QTest::addColumn<bool>("presente");

    // The third column tells whether the text must be present or absent. Expected strings are
    // written with single spaces, as compatto() leaves them, and may join label and amount from
    // separate columns.
    const PrintedDocument o = ordinaria();
    QTest::newRow("issuer") << o << "Studio Tecnico Niccolò Ferri" << true;
    QTest::newRow("issuer's VAT number") << o << "P.IVA 01234567897" << true;
    QTest::newRow("issuer's town") << o << "20121 Milano (MI)" << true;
    QTest::newRow("client") << o << "Società Agricola Perù S.r.l." << true;
    QTest::newRow("client's VAT number") << o << "P.IVA 09876543217" << true;
    QTest::newRow("kind, number and date") << o << "Fattura n. 12/2025 del 15/03/2025" << true;
    QTest::newRow("due date and subject") << o << "Scadenza 14/04/2025 Oggetto: Consulenza tecnica di marzo" << true;
    QTest::newRow("fees") << o << "Totale competenze 1.000,00 €" << true;
    QTest::newRow("contribution") << o << "Rivalsa INPS 4% 40,00 €" << true;
    QTest::newRow("VAT summary, taxed rate") << o << "22% 1.040,00 € 228,80 €" << true;
    QTest::newRow("VAT summary, 0 % with nature") << o << "0% N1 34,50 € 0,00 €" << true;
    QTest::newRow("nature's wording") << o << "N1 – Escluse ex art. 15 DPR 633/72" << true;
    QTest::newRow("amount outside VAT") << o << "Importi non imponibili 34,50 €" << true;
    QTest::newRow("non-taxable line marked") << o << "Non imponibile" << true;
    QTest::newRow("total") << o << "Totale documento 1.303,30 €" << true;
    QTest::newRow("withholding") << o << "Ritenuta d'acconto 20% -200,00 €" << true;
    QTest::newRow("net payable") << o << "Netto a pagare 1.103,30 €" << true;
    QTest::newRow("payment") << o << "Bonifico bancario" << true;
    QTest::newRow("payment terms") << o << "30 giorni data fattura" << true;
    QTest::newRow("IBAN") << o << "IBAN IT60X0542811101000000123456" << true;
    QTest::newRow("note") << o << "Grazie per la collaborazione." << true;
    QTest::newRow("no stamp duty when not due") << o << "bollo" << false;
    QTest::newRow("one page: no segue") << o << "segue" << false;

    const PrintedDocument f = forfettaria();
    QTest::newRow("flat rate: VAT summary") << f << "0% N2.2 520,00 € 0,00 €" << true;
    QTest::newRow("flat rate: nature's wording")
        << f << "N2.2 – Operazione non soggetta a IVA ai sensi dell'art. 1, commi da 54 a 89, della L. 190/2014"
        << true;
    QTest::newRow("stamp duty amount") << f << "Imposta di bollo 2,00 €" << true;
    QTest::newRow("stamp duty wording") << f
                                        << "Imposta di bollo assolta in modo virtuale ai sensi del D.M. 17 giugno 2014"
                                        << true;
    QTest::newRow("no withholding printed") << f << "Ritenuta" << false;
    QTest::newRow("accents in a line") << f << "Sito più veloce: è già pronto" << true;
    QTest::newRow("accents in a name") << f << "Caffè Ça Va di Hélène Dupré" << true;
    QTest::newRow("net payable, flat rate") << f << "Netto a pagare 522,00 €" << true;

    // Copies of the two samples with another kind: just the title should follow from it. The quote
    // also carries its own stamp duty wording, which must be printed as given.
    PrintedDocument preventivo = f;
    preventivo.kind = PrintedDocument::Kind::Quote;
    preventivo.bolloDicitura = QStringLiteral("Imposta di bollo assolta sull'originale");
    QTest::newRow("quote's title") << preventivo << "Preventivo n. 3 del 02/06/2025" << true;
    QTest::newRow("stamp wording of the document") << preventivo << "Imposta di bollo assolta sull'originale" << true;
    PrintedDocument acquisto = o;
    acquisto.kind = PrintedDocument::Kind::PurchaseInvoice;
    QTest::newRow("purchase invoice's title") << acquisto << "Fattura di acquisto n. 12/2025" << true;
    PrintedDocument proforma = o;
    proforma.kind = PrintedDocument::Kind::ProformaInvoice;
    QTest::newRow("proforma's title") << proforma << "Fattura proforma n. 12/2025" << true;
}

void TestRender::textReadBack()
{
    QFETCH(PrintedDocument, documento);
    QFETCH(QString, atteso);
    QFETCH(bool, presente);
    const QString letto = compatto(testo(pdf(documento, QStringLiteral("testo"))));
    // Without this check, the rows that expect a text to be absent would pass on an empty result
    // from a tool that failed.
    QVERIFY(!letto.isEmpty());
    QVERIFY2(letto.contains(atteso, Qt::CaseInsensitive) == presente, qPrintable(letto));
}

void TestRender::linesFigures()
{
    PrintedDocument d = ordinaria();
    // The price has four decimals and all of them must appear. The amount is printed as given, not
    // worked out from price, quantity and discount: further down the quantity changes to 1.5 and
    // the amount still reads 22.222,22.
    d.righe = { riga(QStringLiteral("Cavo"), QStringLiteral("1234.5678"), QStringLiteral("22%"), 2222222) };
    d.righe[0].quantita = QStringLiteral("18");
    d.righe[0].sconto = QStringLiteral("12.5");
    const QString letto = compatto(testo(pdf(d, QStringLiteral("figure"))));
    QVERIFY2(letto.contains(QStringLiteral("Cavo 18 1.234,5678 € 12,5% 22% 22.222,22 €")), qPrintable(letto));

    // A discount of zero is left blank, and a quantity keeps its decimals.
    d.righe[0].sconto = QStringLiteral("0.00");
    d.righe[0].quantita = QStringLiteral("1.5");
    const QString senza = compatto(testo(pdf(d, QStringLiteral("figure"))));
    QVERIFY2(senza.contains(QStringLiteral("Cavo 1,5 1.234,5678 € 22% 22.222,22 €")), qPrintable(senza));
}

void TestRender::longDocumentPages()
{
    const QString file = pdf(lunga(), QStringLiteral("lunga"));
    QCOMPARE(pagine(file), 2);
    const QString prima = compatto(testo(file, 1));
    const QString seconda = compatto(testo(file, 2));

    // Header and table header on both pages; "segue" only where the document goes on; the
    // totals only at the end.
    for (const QString& pagina : { prima, seconda }) {
        QVERIFY(pagina.contains(QStringLiteral("Società Agricola Perù S.r.l.")));
        QVERIFY(pagina.contains(QStringLiteral("Fattura n. 12/2025 del 15/03/2025")));
        QVERIFY(pagina.contains(QStringLiteral("Descrizione Q.tà Prezzo Sconto IVA Importo")));
    }
    QVERIFY(prima.contains(QStringLiteral("segue")));
    QVERIFY(prima.contains(QStringLiteral("Pagina 1 di 2")));
    QVERIFY(!prima.contains(QStringLiteral("Netto a pagare")));
    QVERIFY(!seconda.contains(QStringLiteral("segue")));
    QVERIFY(seconda.contains(QStringLiteral("Pagina 2 di 2")));
    QVERIFY(seconda.contains(QStringLiteral("Netto a pagare 1.103,30 €")));

    // Every line once, in order, across the break.
    const QString tutto = prima + u' ' + seconda;
    // Each number found must be the previous one plus 1, which catches a line lost, repeated or
    // out of order. The final comparison with 40 catches lines missing at the end.
    int ultima = 0;
    const QRegularExpression voce(QStringLiteral("Voce (\\d\\d) del progetto"));
    for (auto it = voce.globalMatch(tutto); it.hasNext();) {
        const int n = it.next().captured(1).toInt();
        QCOMPARE(n, ultima + 1);
        ultima = n;
    }
    QCOMPARE(ultima, 40);
    QVERIFY(prima.contains(QStringLiteral("Voce 20 del progetto")));
    QVERIFY(seconda.contains(QStringLiteral("Voce 40 del progetto")));
    QCOMPARE(pagineSconfinate(DocumentRenderer::renderPages(lunga())), 0);

    // A line of several printed lines moves whole to the next page rather than being cut.
    PrintedDocument alte = ordinaria();
    alte.righe.clear();
    for (int i = 1; i <= 16; ++i)
        alte.righe.push_back(riga(QStringLiteral("Inizio %1\nseguito\nFine %1").arg(i, 2, 10, QLatin1Char('0')),
            QStringLiteral("25"), QStringLiteral("22%"), 2500));
    const QString fileAlte = pdf(alte, QStringLiteral("alte"));
    QCOMPARE(pagine(fileAlte), 2);
    const QString primaAlte = compatto(testo(fileAlte, 1));
    for (int i = 1; i <= 16; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // Both ends of a line must be on the first page, or neither. A line cut by the break would
        // show its "Inizio" there without its "Fine".
        QCOMPARE(primaAlte.contains(QStringLiteral("Inizio ") + n), primaAlte.contains(QStringLiteral("Fine ") + n));
    }
    // These two checks give the loop above its meaning: at least one line is on the first page and
    // the last one is not, so a break really falls among them.
    QVERIFY(primaAlte.contains(QStringLiteral("Fine 01")));
    QVERIFY(!primaAlte.contains(QStringLiteral("Inizio 16")));
}

void TestRender::lineTallerThanAPage()
{
    PrintedDocument d = ordinaria();
    QStringList dettagli;
    for (int i = 1; i <= 60; ++i)
        dettagli << QStringLiteral("Dettaglio %1 della fornitura").arg(i, 2, 10, QLatin1Char('0'));
    // One line of sixty printed rows cannot move whole to another page as in longDocumentPages(),
    // so it has to be split between rows, with none lost or drawn twice.
    d.righe = { riga(dettagli.join(u'\n'), QStringLiteral("10"), QStringLiteral("22%"), 60000) };
    const QString file = pdf(d, QStringLiteral("alta"));
    QCOMPARE(pagine(file), 2);
    QVERIFY(compatto(testo(file, 1)).contains(QStringLiteral("segue")));
    const QString tutto = compatto(testo(file));
    for (int i = 1; i <= 60; ++i) {
        const QString riga = QStringLiteral("Dettaglio %1 della fornitura").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(tutto.count(riga), 1);
    }
    // The figures stand once, on the line's first page.
    QCOMPARE(tutto.count(QStringLiteral("10,00 €")), 1);
    // count() also finds a match inside a longer amount: a total of 1.600,00 would count here. The
    // line's price and amount must therefore not be the ending of any figure in ordinaria().
    QCOMPARE(tutto.count(QStringLiteral("600,00 €")), 1);
    QVERIFY(compatto(testo(file, 1)).contains(QStringLiteral("600,00 €")));
    QCOMPARE(pagineSconfinate(DocumentRenderer::renderPages(d)), 0);
}

void TestRender::longTextsWrapOrAreCut()
{
    PrintedDocument d = ordinaria();
    QStringList parole;
    for (int i = 1; i <= 60; ++i)
        parole << QStringLiteral("parola%1").arg(i);
    const QString lunghissima = QString(150, u'W');
    d.righe = { riga(parole.join(u' ') + u' ' + lunghissima, QStringLiteral("10"), QStringLiteral("22%"), 1000) };
    QStringList nota;
    for (int i = 1; i <= 200; ++i)
        nota << QStringLiteral("Riga %1 della nota").arg(i);
    d.nota = nota.join(u'\n');
    const QString file = pdf(d, QStringLiteral("testi"));
    const QString letto = compatto(testo(file));

    // A long description wraps, and a word longer than its column is broken, not lost.
    for (const QString& p : std::as_const(parole))
        QVERIFY2(letto.contains(p + u' ') || letto.endsWith(p), qPrintable(p));
    // A broken word comes back in pieces with white space between them, so the spaces are removed
    // before looking for the 150 letters in a row. This is done on a copy because remove() edits
    // in place and the checks below need `letto` with its spaces.
    QVERIFY(QString(letto).remove(u' ').contains(lunghissima));

    // A note longer than a page keeps its beginning, says where it was cut, and leaves the
    // totals on the page.
    QVERIFY(letto.contains(QStringLiteral("Riga 1 della nota")));
    QVERIFY(!letto.contains(QStringLiteral("Riga 200 della nota")));
    QVERIFY(letto.contains(QStringLiteral("…")));
    QVERIFY(letto.contains(QStringLiteral("Netto a pagare 1.103,30 €")));
    QVERIFY(pagine(file) <= 2);
    QCOMPARE(pagineSconfinate(DocumentRenderer::renderPages(d)), 0);
}

void TestRender::nothingOutsideItsBox()
{
    PrintedDocument d = ordinaria();
    // Four hundred wide letters without a space give the layout no place to wrap, so each field
    // must be broken or cut to stay in its box.
    const QString lungo = QString(400, u'M');
    d.emittente.denominazione = lungo;
    d.emittente.indirizzo = lungo;
    d.destinatario.denominazione = lungo;
    d.destinatario.pec = lungo;
    d.oggetto = lungo;
    d.numero = lungo;
    d.righe[0].descrizione = lungo;
    d.righe[0].aliquota = lungo;
    d.righe[0].quantita = QStringLiteral("1234567");
    d.contributi[0].descrizione = lungo;
    d.pagamento = lungo;
    // A tab, a control byte and a carriage return must not spoil the text around them; "con
    // caratteri" is read back below. The space after `\x01` also ends the escape, which would
    // otherwise take in following hexadecimal letters.
    d.nota = lungo + QStringLiteral("\tcon\x01 caratteri\rdi controllo");
    d.totale = 99999999999;
    const QImage pagine = DocumentRenderer::renderPages(d);
    const int passo = PageGeometry::height + DocumentRenderer::pageGap;
    // Makes sure that the loop also looks at a continuation page, not just the first.
    QVERIFY(pagine.height() > passo);
    for (int y = 0; y < pagine.height(); y += passo) {
        // Cuts out a single page so that the areas below use page coordinates and the band between
        // pages stays out. The margins use 245 as threshold, so even faint grey counts as ink.
        const QImage pagina = pagine.copy(0, y, PageGeometry::width, PageGeometry::height);
        // The side margins stay blank.
        QCOMPARE(scuri(pagina, QRect(0, 0, int(PageGeometry::left) - 10, pagina.height()), 245), 0);
        const int destra = int(PageGeometry::right) + 10;
        QCOMPARE(scuri(pagina, QRect(destra, 0, pagina.width() - destra, pagina.height()), 245), 0);
        // The issuer's block ends before the recipient's box.
        const qreal fineEmittente = PageGeometry::left + PageGeometry::issuerWidth;
        // The strip between issuer and recipient, drawn in by 2 pixels on both sides to leave out
        // softened edges and ending 10 above the title, whose long number may run across it.
        QCOMPARE(scuri(pagina,
                     QRect(int(fineEmittente) + 2, 0, int(PageGeometry::recipientX - fineEmittente) - 4,
                         int(PageGeometry::titleY) - 10),
                     128),
            0);
    }
    // Between the description's box and the quantity's figures only the table's rules pass.
    const int x = int(PageGeometry::quantityX - PageGeometry::cellPadding) + 2;
    // The count must be 0 although the table's rules cross this strip, so the rules have to be
    // lighter than 128 while text is darker.
    QCOMPARE(scuri(pagine, QRect(x, int(PageGeometry::tableY), int(2 * PageGeometry::cellPadding) - 4, 400), 128), 0);

    // A figure is never cut: a huge total is written small but whole.
    const QString letto = compatto(testo(pdf(d, QStringLiteral("scatole"))));
    QVERIFY2(letto.contains(QStringLiteral("999.999.999,99 €")), qPrintable(letto));
    QVERIFY(letto.contains(QStringLiteral("1.234.567")));
    QVERIFY(letto.contains(QStringLiteral("con caratteri")));
}

void TestRender::pictureMatchesPdf()
{
    const QString file = pdf(ordinaria(), QStringLiteral("confronto"));
    const QString base = m_dir.filePath(QStringLiteral("confronto"));
    // Scaling to the page's exact width and height lets the two pictures be compared pixel by
    // pixel. With `-singlefile` the output is the base name plus ".png", without a page number.
    const Uscita u = esegui(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            QStringLiteral("-singlefile"), QStringLiteral("-scale-to-x"), QString::number(PageGeometry::width),
            QStringLiteral("-scale-to-y"), QString::number(PageGeometry::height), file, base });
    QCOMPARE(u.codice, 0);
    const QImage dalPdf(base + QStringLiteral(".png"));
    QCOMPARE(dalPdf.size(), QSize(PageGeometry::width, PageGeometry::height));

    const QImage nostra = DocumentRenderer::renderPages(ordinaria());
    const double stessa = differenzaMedia(dalPdf, nostra);
    // Another document drawn the same way differs far more: the comparison can tell them apart.
    const double altra = differenzaMedia(dalPdf, DocumentRenderer::renderPages(forfettaria()));
    qInfo("mean difference: same document %.2f, another document %.2f", stessa, altra);
    // Poppler and the picture's own drawing smooth edges differently, so the difference is small
    // but not zero. The second check guards the first: with 1.5 for the same document, the other
    // one must exceed 4.5.
    QVERIFY2(stessa < 2.0, qPrintable(QString::number(stessa)));
    QVERIFY2(altra > 3 * stessa, qPrintable(QString::number(altra)));
}

void TestRender::pictureSizes()
{
    const QImage una = DocumentRenderer::renderPages(ordinaria());
    const QImage due = DocumentRenderer::renderPages(lunga());
    QCOMPARE(una.width(), 1190);
    QCOMPARE(una.height(), PageGeometry::height);
    QCOMPARE(due.width(), 1190);
    // Two pages and one gap give 2 + gap / page height, so the upper limit keeps the gap below a
    // twentieth of a page.
    const double rapporto = double(due.height()) / una.height();
    QVERIFY2(rapporto > 1.99 && rapporto < 2.05, qPrintable(QString::number(rapporto)));
    // The second page starts below a thin band, with its own header.
    const int inizio = PageGeometry::height + DocumentRenderer::pageGap;
    QVERIFY(scuri(due, QRect(0, PageGeometry::height, 1190, DocumentRenderer::pageGap), 245) > 0);
    // Above the title the two pages must be equal to the pixel, which also proves that the second
    // one starts exactly after the gap.
    QCOMPARE(due.copy(0, inizio, 1190, int(PageGeometry::titleY)), due.copy(0, 0, 1190, int(PageGeometry::titleY)));

    // A document longer than the picture holds: its first pages, as many as a JPEG can carry.
    PrintedDocument lunghissima = lunga();
    while (lunghissima.righe.size() < 800)
        lunghissima.righe.push_back(lunghissima.righe.front());
    const QString file = pdf(lunghissima, QStringLiteral("lunghissima"));
    // Confirms that 800 lines really exceed the limit; otherwise the height check below would not
    // test the cut.
    QVERIFY(pagine(file) > DocumentRenderer::maxPicturePages);
    const QByteArray molte = DocumentRenderer::renderPagesJpeg(lunghissima);
    const QImage prime = QImage::fromData(molte, "JPG");
    // N pages have N - 1 gaps between them, so one gap is taken off the product.
    QCOMPARE(prime.height(),
        DocumentRenderer::maxPicturePages * (PageGeometry::height + DocumentRenderer::pageGap)
            - DocumentRenderer::pageGap);

    const QByteArray jpeg = DocumentRenderer::renderPagesJpeg(ordinaria());
    // These two bytes open every JPEG file.
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    const QImage letta = QImage::fromData(jpeg, "JPG");
    QCOMPARE(letta.size(), una.size());
    // JPEG loses some detail, so the decoded picture is compared within a tolerance and not for
    // equality. The sizes are checked first, as differenzaMedia() needs.
    QVERIFY(differenzaMedia(letta, una) < 2.0);
}

void TestRender::sameFromAnyThread()
{
    // Requests are served on worker threads, several at once.
    const QImage attesa = DocumentRenderer::renderPages(lunga());
    // The vector has its full size before any thread starts, so it does not move in memory, and
    // each thread writes just its own element. No lock is needed.
    std::vector<QImage> risultati(4);
    std::vector<std::thread> fili;
    for (size_t i = 0; i < risultati.size(); ++i)
        fili.emplace_back([&risultati, i] { risultati[i] = DocumentRenderer::renderPages(lunga()); });
    // Threads are joined before any check. A failing QVERIFY returns from the function, and
    // destroying a thread that is still joinable would end the whole program.
    for (std::thread& f : fili)
        f.join();
    for (const QImage& r : risultati)
        QVERIFY(r == attesa);

    // The PDFs are compared by the text read back, so differences in their bytes that do not
    // change the text are accepted.
    const QString atteso = testo(pdf(lunga(), QStringLiteral("filo")));
    std::vector<QByteArray> pdfs(4);
    fili.clear();
    for (size_t i = 0; i < pdfs.size(); ++i)
        fili.emplace_back([&pdfs, i] { pdfs[i] = DocumentRenderer::renderPdf(lunga()); });
    for (std::thread& f : fili)
        f.join();
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const QString file = m_dir.filePath(QStringLiteral("filo%1.pdf").arg(i));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdfs[i]);
        // Closing writes out what QFile still holds in its buffer; pdftotext, a separate process,
        // opens the file right after.
        f.close();
        QCOMPARE(testo(file), atteso);
    }
}

// Supplies main() with the Qt application object and runs the slots. The moc file is included
// after it because a class with Q_OBJECT declared in a .cpp file needs its generated code in the
// same file.
QTEST_MAIN(TestRender)
#include "tst_render.moc"
