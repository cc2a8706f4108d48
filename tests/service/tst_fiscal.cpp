// The document arithmetic (service/fiscal/) on its own: the worked examples of docs/fiscal.md as a
// data table, checked against the code and against the tables of the document itself; decimal text
// and cents; line totals, percentages and the split of a contribution over VAT codes at their
// roundings; credit documents as mirrors; stamp duty and ceiling at their edges; input beyond the
// limits refused.

#include "fiscal/Cents.h"
#include "fiscal/Decimal.h"
#include "fiscal/FiscalCalculator.h"

#include <QFile>
#include <QHash>
#include <QTest>

#include <map>
#include <stdexcept>
#include <vector>

using namespace quillora::service;

namespace {

// The VAT codes the examples use, as migration 1 seeds them (ivaXCombo ids).
VatCode vatCode(int id)
{
    // Built once, on the first call. The second field is the rate in hundredths of a percent, so
    // 2200 is 22 %. An id missing here yields a default-constructed VatCode instead of a failure,
    // so a new example's code has to be added to this table first.
    static const QHash<int, VatCode> codes {
        { 1, { "1", 2200, "", "22%" } },
        { 2, { "2", 1000, "", "10%" } },
        { 4, { "4", 400, "", "4%" } },
        { 10, { "10", 0, "N1", "0% N1" } },
        { 12, { "12", 0, "N2.2", "0% N2.2" } },
        { 19, { "19", 0, "N4", "0% N4" } },
    };
    return codes.value(id);
}

// Quantity, price and discount stay text so that they pass through Decimal::parse like real input
// and can be compared literally with the document's cells. totale is the expected result in cents,
// after discount and rounding: 3 at 0.125 gives 38.
struct ExampleLine {
    // Read by the comparison with the document alone; the calculator never receives it.
    const char* nota;
    const char* quantita;
    const char* importoUnitario;
    const char* sconto;
    int codice;
    bool imponibile;
    qint64 totale;
};

// One expected entry of the VAT summary, in cents. The taxable amount is the lines plus both
// contributions, and the tax is taken on that sum: in example 1, 147600 + 5904 + 0 = 153504, of
// which 22 % is 33770.88, rounded to 33771.
struct ExampleVat {
    int codice;
    qint64 righe, inps, cassa, imponibile, imposta;
};

// Inputs and expected results of one example. Percentages are text, amounts are whole cents. The
// order of lines, vat and figures matters, because the tests compare all three by position.
struct Example {
    // The number in the document's heading, by which docTables finds the example; it is not the
    // index into the table.
    int number;
    const char* cassa;
    const char* inps;
    const char* ra;
    const char* rp;
    // The share of the fees on which ra is withheld. In example 4, 50 % of 3200000 gives a base of
    // 1600000, and 23 % of that is 368000.
    const char* raPercImponibile;
    // In cents. A ceiling of 0 means no ceiling, and the stamp is due above bolloSoglia, not at
    // it.
    qint64 rpMassimale, bolloImporto, bolloSoglia;
    std::vector<ExampleLine> lines;
    std::vector<ExampleVat> vat;
    // competenzeTotale, inpsPrevidenziale, cassaPrevidenziale, imponibile, importoIva, nonImponibile,
    // baseRitAcconto, ritAcconto, baseRitPrevidenziale, ritPrevidenziale, importiSenzaIva, bollo,
    // totale, nettoAPagare
    std::vector<qint64> figures;
};

// Parallel to Example::figures and to the list in figuresOf: a figure added or moved in one must
// be added or moved in all three. The names also have to match the first column of the document's
// "Figure" tables, and creditDocumentMirrors picks out three figures by name.
const char* const figureNames[] = { "competenzeTotale", "inpsPrevidenziale", "cassaPrevidenziale", "imponibile",
    "importoIva", "nonImponibile", "baseRitAcconto", "ritAcconto", "baseRitPrevidenziale", "ritPrevidenziale",
    "importiSenzaIva", "bollo", "totale", "nettoAPagare" };

// Flattens the result into the order of figureNames, so that expected, computed and mirrored
// figures can be walked with one index.
std::vector<qint64> figuresOf(const FiscalResult& r)
{
    return { r.competenzeTotale, r.inpsPrevidenziale, r.cassaPrevidenziale, r.imponibile, r.importoIva, r.nonImponibile,
        r.baseRitAcconto, r.ritAcconto, r.baseRitPrevidenziale, r.ritPrevidenziale, r.importiSenzaIva, r.bollo,
        r.totale, r.nettoAPagare };
}

// The figures worked out by hand in docs/fiscal.md, "Worked examples".
const std::vector<Example> examples {
    { 1, "0", "4", "20", "0", "100", 0, 200, 7747,
        { { "Consulenza organizzativa (ore)", "12", "85.00", "0", 1, true, 102000 },
            { "Analisi dei processi", "1", "480.00", "5", 1, true, 45600 },
            { "Diritti di segreteria anticipati", "1", "35.50", "0", 10, false, 3550 } },
        { { 1, 147600, 5904, 0, 153504, 33771 } },
        { 147600, 5904, 0, 153504, 33771, 3550, 153504, 30701, 147600, 0, 3550, 0, 190825, 160124 } },
    { 2, "4", "0", "20", "0", "100", 0, 200, 7747,
        { { "Progettazione impianto elettrico", "1", "2500.00", "0", 1, true, 250000 },
            { "Direzione lavori (giornate)", "6", "120.00", "10", 1, true, 64800 } },
        { { 1, 314800, 0, 12592, 327392, 72026 } },
        { 314800, 0, 12592, 327392, 72026, 0, 314800, 62960, 314800, 0, 0, 0, 399418, 336458 } },
    { 3, "0", "4", "0", "0", "100", 0, 200, 7747,
        { { "Sviluppo sito web", "1", "900.00", "0", 12, true, 90000 },
            { "Hosting annuale", "1", "120.00", "0", 12, true, 12000 } },
        { { 12, 102000, 4080, 0, 106080, 0 } },
        { 102000, 4080, 0, 106080, 0, 0, 106080, 0, 102000, 0, 106080, 200, 106280, 106280 } },
    { 4, "0", "0", "23", "8.5", "50", 3005700, 200, 7747,
        { { "Provvigioni su vendite aprile-giugno", "1", "28750.00", "0", 1, true, 2875000 },
            { "Premio di produzione", "1", "3250.00", "0", 1, true, 325000 } },
        { { 1, 3200000, 0, 0, 3200000, 704000 } },
        { 3200000, 0, 0, 3200000, 704000, 0, 1600000, 368000, 3005700, 255485, 0, 0, 3904000, 3280515 } },
    { 5, "0", "0", "23", "8.5", "50", 3005700, 200, 7747,
        { { "Provvigioni marzo", "1", "4321.15", "0", 1, true, 432115 } }, { { 1, 432115, 0, 0, 432115, 95065 } },
        { 432115, 0, 0, 432115, 95065, 0, 216058, 49693, 432115, 36730, 0, 0, 527180, 440757 } },
    { 6, "5", "0", "20", "0", "100", 0, 200, 7747,
        { { "Rilievo topografico", "1", "1200.00", "0", 1, true, 120000 },
            { "Picchetti e materiale di tracciamento", "1", "75.50", "0", 2, true, 7550 },
            { "Corso di formazione sulla sicurezza", "1", "75.50", "0", 19, true, 7550 } },
        { { 1, 120000, 0, 6000, 126000, 27720 }, { 2, 7550, 0, 377, 7927, 793 }, { 19, 7550, 0, 378, 7928, 0 } },
        { 135100, 0, 6755, 141855, 28513, 0, 135100, 27020, 135100, 0, 7928, 200, 170568, 143548 } },
    { 7, "0", "0", "20", "0", "100", 0, 200, 7747,
        { { "Copie (pagine)", "3", "0.125", "0", 1, true, 38 }, { "Rilegatura", "1", "11.87", "0", 1, true, 1187 } },
        { { 1, 1225, 0, 0, 1225, 270 } }, { 1225, 0, 0, 1225, 270, 0, 1225, 245, 1225, 0, 0, 0, 1495, 1250 } },
    { 8, "0", "0", "0", "0", "100", 0, 200, 7747, { { "Lezione privata", "1", "77.47", "0", 12, true, 7747 } },
        { { 12, 7747, 0, 0, 7747, 0 } }, { 7747, 0, 0, 7747, 0, 0, 7747, 0, 7747, 0, 7747, 0, 7747, 7747 } },
};

// Cents as the document writes them, made here without the module's formatter.
QString euro(qint64 cents)
{
    // The sign is taken off first because integer division would lose it for amounts under one
    // euro: -5 / 100 is 0, yet the text must be "-0.05". The remainder is padded to two digits for
    // the same amount.
    const qint64 magnitude = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? "-" : "")
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

Decimal decimal(const char* text)
{
    // A text that does not parse here is a mistake in the test's own tables, so the whole run is
    // aborted rather than one row failed. Texts that are meant to be refused must go to
    // Decimal::parse directly, as decimalText does.
    const std::optional<Decimal> d = Decimal::parse(QString::fromUtf8(text));
    if (!d)
        qFatal("not a decimal in the test's table: %s", text);
    return *d;
}

// Lines are taxable unless the caller says otherwise. The texts must be valid decimals, and codice
// must be an id known to vatCode.
FiscalLine line(const char* quantita, const char* prezzo, const char* sconto, int codice, bool imponibile = true)
{
    FiscalLine l;
    l.quantita = decimal(quantita);
    l.importoUnitario = decimal(prezzo);
    l.sconto = decimal(sconto);
    l.iva = vatCode(codice);
    l.imponibile = imponibile;
    return l;
}

// Builds a fresh input on each call, so a test may alter its copy, as creditDocumentMirrors does.
// Lines keep their order, which the comparison of lineTotals by index depends on.
FiscalInput inputOf(const Example& e)
{
    FiscalInput in;
    for (const ExampleLine& l : e.lines)
        in.lines.push_back(line(l.quantita, l.importoUnitario, l.sconto, l.codice, l.imponibile));
    in.cassaPercentuale = decimal(e.cassa);
    in.inpsPercentuale = decimal(e.inps);
    in.raPercentuale = decimal(e.ra);
    in.rpPercentuale = decimal(e.rp);
    in.profile.raPercImponibile = decimal(e.raPercImponibile);
    in.profile.rpMassimale = e.rpMassimale;
    in.profile.bolloImporto = e.bolloImporto;
    in.profile.bolloSoglia = e.bolloSoglia;
    return in;
}

// docs/fiscal.md's tables for one example, by the first cell of their header row.
using Table = std::vector<QStringList>;
// Each table is returned without its header row. The map is empty when the file cannot be opened
// or the heading is not found; the caller has to check for the keys it needs before using at().
std::map<QString, Table> docTables(int number)
{
    // QUILLORA_SOURCE_DIR must be defined by the build as a string literal, since it is joined to
    // the path at compile time. The document is thus read from the source tree, whatever the
    // working directory.
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/docs/fiscal.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The colon belongs to the search text: without it, example 1 would also match a heading for
    // example 10.
    const QString heading = QStringLiteral("### Example %1:").arg(number);
    std::map<QString, Table> tables;
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].startsWith(heading))
        ++i;
    // The first ++i steps over the heading itself, which starts with '#' and would otherwise end
    // the loop at once. The next heading of whatever level ends the example. With no heading
    // found, i is already past the end and nothing is read.
    for (++i; i < lines.size() && !lines[i].startsWith(u'#'); ++i) {
        if (!lines[i].startsWith(u'|'))
            continue;
        Table table;
        // Takes consecutive rows and leaves i on the line that ended the table; the outer ++i then
        // moves past that line. The document therefore needs a blank line between a table and
        // whatever follows it.
        for (; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
            // A row "| a | b |" splits into four cells, of which the first and last are the empty
            // text outside the outer bars. The next statement drops those two, so each row has to
            // end with a bar.
            QStringList cells = lines[i].trimmed().split(u'|');
            cells = cells.mid(1, cells.size() - 2);
            // Backticks are removed so that a name set as code in the document equals the plain
            // name in the test.
            for (QString& c : cells)
                c = c.trimmed().remove(u'`');
            // Leaves out the rule between header and body. It is recognised by three leading
            // dashes in its first cell, so a rule with an alignment colon in front would be taken
            // for data. value(0) gives an empty string when there are no cells.
            if (!cells.value(0).startsWith(u"---"))
                table.push_back(cells);
        }
        // The first row left is the header, and its first cell becomes the key, such as "Setting"
        // or "Figure". A second table with the same first cell under one heading would replace the
        // earlier one.
        if (!table.empty())
            tables[table.front().value(0)] = Table(table.begin() + 1, table.end());
    }
    return tables;
}

// Writes a whole percentage without decimals, as the document does: 2200 becomes "22". The codes
// listed in vatCode all have whole rates and take this branch.
QString percentText(qint64 hundredths)
{
    return hundredths % 100 == 0 ? QString::number(hundredths / 100)
                                 : QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100);
}

} // namespace

// Qt Test runs each private slot as a test, and first calls the slot of the same name ending in
// _data, if there is one, to fill its rows. The tests share nothing but the constant tables above,
// so they can run alone or in a different order.
class TestFiscal : public QObject {
    Q_OBJECT

private slots:
    // The tests up to creditDocumentMirrors work on the examples table and the document; those
    // after it bring their own small inputs.
    void workedExamples_data();
    void workedExamples();
    void workedExamplesAsDocumented_data();
    void workedExamplesAsDocumented();
    void everyDocumentedExampleIsTested();
    void creditDocumentMirrors_data();
    void creditDocumentMirrors();

    void decimalText_data();
    void decimalText();
    void decimalOrder();
    void decimalHundredths();
    void cents_data();
    void cents();
    void lineTotal_data();
    void lineTotal();
    void percentOf_data();
    void percentOf();
    void split_data();
    void split();
    void stampDuty_data();
    void stampDuty();
    void ceiling_data();
    void ceiling();
    void refusesInputBeyondLimits_data();
    void refusesInputBeyondLimits();
};

void TestFiscal::workedExamples_data()
{
    // A row carries just the index, and the test looks the example up itself. The other two tests
    // over the examples call this function too, so an entry added to the table reaches all three.
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < examples.size(); ++i)
        QTest::addRow("example %d", examples[i].number) << int(i);
}

void TestFiscal::workedExamples()
{
    QFETCH(int, index);
    const Example& e = examples[size_t(index)];
    const FiscalResult r = FiscalCalculator::compute(inputOf(e));

    // A failed QCOMPARE returns from the test, so checking the size first keeps the indexing below
    // within range.
    QCOMPARE(r.lineTotals.size(), e.lines.size());
    for (size_t i = 0; i < e.lines.size(); ++i)
        QCOMPARE(r.lineTotals[i], e.lines[i].totale);
    // Compared in a loop of its own rather than as whole vectors, so that a failure names the
    // figure and gives both amounts in euros. The loop runs over the computed figures and relies
    // on each example listing all of them.
    const std::vector<qint64> got = figuresOf(r);
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != e.figures[i])
            QFAIL(qPrintable(
                QStringLiteral("%1: %2, expected %3").arg(figureNames[i], euro(got[i]), euro(e.figures[i]))));
    }
    // Checks number and order of the summary entries: an entry for the right code in the wrong
    // place fails as well.
    QCOMPARE(r.riepilogoIva.size(), e.vat.size());
    for (size_t i = 0; i < e.vat.size(); ++i) {
        const VatSummaryEntry& v = r.riepilogoIva[i];
        const ExampleVat& want = e.vat[i];
        // Compares the complete VatCode with the test's own, so the summary has to carry the code
        // through from the lines unchanged.
        QCOMPARE(v.iva, vatCode(want.codice));
        QCOMPARE(v.righe, want.righe);
        QCOMPARE(v.inps, want.inps);
        QCOMPARE(v.cassa, want.cassa);
        QCOMPARE(v.imponibile, want.imponibile);
        QCOMPARE(v.imposta, want.imposta);
    }
}

void TestFiscal::workedExamplesAsDocumented_data()
{
    workedExamples_data();
}

// The tables of docs/fiscal.md hold the same inputs and figures as the table above.
void TestFiscal::workedExamplesAsDocumented()
{
    QFETCH(int, index);
    const Example& e = examples[size_t(index)];
    const std::map<QString, Table> tables = docTables(e.number);
    // Must come before the lookups below, because std::map::at throws on a missing key. It also
    // turns an unreadable file or a missing heading into a clear message.
    QVERIFY2(tables.count("Setting") && tables.count("Line") && tables.count("VAT code") && tables.count("Figure"),
        "the example's four tables are missing from docs/fiscal.md");

    // Order and spelling are those of the document. Percentages are compared as text, so "4" and
    // "4.00" differ here although they are equal as Decimal. Amounts go through euro(), which
    // makes a missing ceiling "0.00".
    const QStringList settings { e.cassa, e.inps, e.ra, e.rp, e.raPercImponibile, euro(e.rpMassimale),
        euro(e.bolloImporto), euro(e.bolloSoglia) };
    // Parallel to settings above; each pair forms one expected row.
    const QStringList settingNames { "cassaPercentuale", "inpsPercentuale", "raPercentuale", "rpPercentuale",
        "raPercImponibile", "rpMassimale", "bolloImporto", "bolloSoglia" };
    const Table& s = tables.at("Setting");
    QCOMPARE(qsizetype(s.size()), settings.size());
    for (qsizetype i = 0; i < settings.size(); ++i)
        QCOMPARE(s[size_t(i)], QStringList({ settingNames[i], settings[i] }));

    // The rows must stand in the same order as the example's lines. The last cell is the total in
    // euros, so 102000 has to appear as "1020.00".
    const Table& l = tables.at("Line");
    QCOMPARE(l.size(), e.lines.size());
    for (size_t i = 0; i < e.lines.size(); ++i) {
        const ExampleLine& x = e.lines[i];
        QCOMPARE(l[i],
            QStringList({ x.nota, x.quantita, x.importoUnitario, x.sconto, QString::number(x.codice),
                x.imponibile ? "imponibile" : "nonImponibile", euro(x.totale) }));
    }

    // Rate and natura are taken from vatCode, so this table also checks the test's own VAT codes
    // against the document.
    const Table& v = tables.at("VAT code");
    QCOMPARE(v.size(), e.vat.size());
    for (size_t i = 0; i < e.vat.size(); ++i) {
        const ExampleVat& x = e.vat[i];
        const VatCode code = vatCode(x.codice);
        QCOMPARE(v[i],
            QStringList({ QString::number(x.codice), percentText(code.aliquota), code.natura, euro(x.righe),
                euro(x.inps), euro(x.cassa), euro(x.imponibile), euro(x.imposta) }));
    }

    // The document must list every figure, zeros included, in the order of figureNames.
    const Table& f = tables.at("Figure");
    QCOMPARE(f.size(), std::size(figureNames));
    for (size_t i = 0; i < std::size(figureNames); ++i)
        QCOMPARE(f[i], QStringList({ figureNames[i], euro(e.figures[i]) }));
}

void TestFiscal::everyDocumentedExampleIsTested()
{
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/docs/fiscal.md"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Closes the other direction: workedExamplesAsDocumented finds an example missing from the
    // document, this finds one missing from the table. The leading newline limits the count to
    // headings at the start of a line.
    const qsizetype documented = QString::fromUtf8(file.readAll()).count(QStringLiteral("\n### Example "));
    QCOMPARE(documented, qsizetype(examples.size()));
}

void TestFiscal::creditDocumentMirrors_data()
{
    workedExamples_data();
}

// Every line negated: every figure negated, rounding included, except the stamp duty, which
// negative amounts never reach.
void TestFiscal::creditDocumentMirrors()
{
    QFETCH(int, index);
    const Example& e = examples[size_t(index)];
    FiscalInput credit = inputOf(e);
    // Negating the quantity alone turns the line total around; price and discount stay as they
    // are, and a negative discount would be refused anyway. The scale is kept, so the value is
    // negated exactly.
    for (FiscalLine& l : credit.lines)
        l.quantita = Decimal(-l.quantita.units(), l.quantita.scale());
    // The reference is the computed debit, not the expected figures, so this test checks symmetry
    // alone and leaves the amounts themselves to workedExamples.
    const FiscalResult debit = FiscalCalculator::compute(inputOf(e));
    const FiscalResult r = FiscalCalculator::compute(credit);

    // Catches rounding that favours one direction: in example 7, 37.5 cents becomes 38 and the
    // credit must give -38, not -37.
    for (size_t i = 0; i < r.lineTotals.size(); ++i)
        QCOMPARE(r.lineTotals[i], -debit.lineTotals[i]);
    const std::vector<qint64> got = figuresOf(r);
    const std::vector<qint64> mirror = figuresOf(debit);
    for (size_t i = 0; i < got.size(); ++i) {
        const QString name = QString::fromLatin1(figureNames[i]);
        qint64 want = -mirror[i];
        // The debit's stamp is part of its total and of the net amount, so it has to come off
        // before the sign is turned. In example 3 the debit total is 106280 with a stamp of 200,
        // and the credit must come to -106080.
        if (name == u"bollo")
            want = 0;
        else if (name == u"totale" || name == u"nettoAPagare")
            want = -(mirror[i] - debit.bollo);
        QVERIFY2(got[i] == want, qPrintable(name));
    }
    // The split over the codes has to mirror cent for cent, including which code absorbs the
    // rounding difference: 6000, 377, 378 in example 6 becomes -6000, -377, -378.
    for (size_t i = 0; i < r.riepilogoIva.size(); ++i) {
        QCOMPARE(r.riepilogoIva[i].cassa, -debit.riepilogoIva[i].cassa);
        QCOMPARE(r.riepilogoIva[i].inps, -debit.riepilogoIva[i].inps);
        QCOMPARE(r.riepilogoIva[i].imposta, -debit.riepilogoIva[i].imposta);
    }
}

void TestFiscal::decimalText_data()
{
    // Accepted texts come first, refused ones after. The limits are nine integer digits and six
    // decimals, not counting zeros that add nothing to the value.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical"); // empty: refused
    QTest::newRow("integer") << "12"
                             << "12";
    QTest::newRow("negative fraction") << "-0.5"
                                       << "-0.5";
    QTest::newRow("point at the end") << "12."
                                      << "12";
    QTest::newRow("point at the start") << ".5"
                                        << "0.5";
    QTest::newRow("leading and trailing zeros") << "007.2500"
                                                << "7.25";
    // Zero has no sign, so "-0" must not survive as text.
    QTest::newRow("minus zero") << "-0"
                                << "0";
    QTest::newRow("largest") << "999999999.999999"
                             << "999999999.999999";
    // Eight decimals are written, but the last seven are zeros, so this fits. Compare "seven
    // decimals" below, where the seventh digit counts and the text is refused rather than rounded.
    QTest::newRow("trailing zeros beyond six decimals") << "1.50000000"
                                                        << "1.5";
    QTest::newRow("leading zeros beyond nine digits") << "0000000000001"
                                                      << "1";
    QTest::newRow("ten integer digits") << "1000000000"
                                        << "";
    QTest::newRow("seven decimals") << "0.0000001"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("minus alone") << "-"
                                 << "";
    QTest::newRow("point alone") << "."
                                 << "";
    QTest::newRow("plus sign") << "+1"
                               << "";
    QTest::newRow("decimal comma") << "1,5"
                                   << "";
    // Must be refused as a whole: stopping at the comma would quietly turn a thousand into 1.234.
    QTest::newRow("grouped") << "1.234,5"
                             << "";
    QTest::newRow("two points") << "1.2.3"
                                << "";
    QTest::newRow("blank") << " 1"
                           << "";
    QTest::newRow("exponent") << "1e3"
                              << "";
    QTest::newRow("double minus") << "--1"
                                  << "";
    QTest::newRow("minus inside") << "1-2"
                                  << "";
    // Digits outside ASCII, which QChar::isDigit accepts; the parser must not.
    QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << "";
    QTest::newRow("infinity") << "inf"
                              << "";
}

void TestFiscal::decimalText()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    const std::optional<Decimal> d = Decimal::parse(text);
    // An empty canonical text stands for a refusal, so one column holds both outcomes. toString is
    // then called when there is a value.
    QCOMPARE(d.has_value(), !canonical.isEmpty());
    if (d)
        QCOMPARE(d->toString(), canonical);
}

void TestFiscal::decimalOrder()
{
    // Comparison goes by value, whatever number of decimals was written. The next line is the
    // telling case: with the points ignored, -1 would look greater than -999999, the wrong way
    // round.
    QVERIFY(decimal("8.5") == decimal("8.50"));
    QVERIFY(decimal("-1") < decimal("-0.999999"));
    QVERIFY(decimal("100") < decimal("100.000001"));
    QVERIFY(decimal("0.1") > decimal("0.099999"));
}

void TestFiscal::decimalHundredths()
{
    // What a document keeps of a percentage: whole hundredths, a third decimal only when it is zero.
    const std::pair<const char*, std::optional<qint64>> cases[]
        = { { "8.5", 850 }, { "22", 2200 }, { "0.05", 5 }, { "1.230", 123 }, { "-0.5", -50 },
              { "999999999.99", 99999999999 }, { "0.125", std::nullopt }, { "0.000001", std::nullopt } };
    // The optionals are compared whole, so a missing value fails as well as a wrong one. 0.125
    // must give no value instead of being rounded to 12 or 13.
    for (const auto& [text, expected] : cases)
        QCOMPARE(decimal(text).hundredths(), expected);
}

void TestFiscal::cents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // In rows that are not valid, cents and formatted are fillers that the test does not read.
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("two decimals") << "1234.50" << true << qint64(123450) << "1234.50";
    QTest::newRow("one decimal") << "1234.5" << true << qint64(123450) << "1234.50";
    QTest::newRow("no decimals") << "12" << true << qint64(1200) << "12.00";
    QTest::newRow("trailing zeros") << "0.500" << true << qint64(50) << "0.50";
    // The whole-euro part is 0 and cannot carry the sign, so both parsing and formatting must take
    // it from the text or the amount as a whole.
    QTest::newRow("negative cents") << "-0.05" << true << qint64(-5) << "-0.05";
    QTest::newRow("zero") << "0" << true << qint64(0) << "0.00";
    // Amounts typed in are taken exactly or not at all: 12.5 cents is refused here, whereas a
    // computed line total is rounded.
    QTest::newRow("a tenth of a cent") << "0.125" << false << qint64(0) << "";
    QTest::newRow("no number") << "abc" << false << qint64(0) << "";
    QTest::newRow("empty") << "" << false << qint64(0) << "";
}

void TestFiscal::cents()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, cents);
    QFETCH(QString, formatted);
    const std::optional<qint64> parsed = Cents::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    // A refused text has no value to read, so the comparisons are limited to valid rows.
    // Formatting starts from the expected cents, which keeps it independent of the parser.
    if (valid) {
        QCOMPARE(*parsed, cents);
        QCOMPARE(Cents::format(cents), formatted);
    }
}

// The expected total is quantity times price less the discount, rounded once at the end, with half
// a cent going away from zero. fits is false where no value may come back.
void TestFiscal::lineTotal_data()
{
    QTest::addColumn<QString>("quantita");
    QTest::addColumn<QString>("prezzo");
    QTest::addColumn<QString>("sconto");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("10 % off three at 100") << "3"
                                           << "100"
                                           << "10" << true << qint64(27000);
    QTest::newRow("100 % off") << "3"
                               << "100"
                               << "100" << true << qint64(0);
    QTest::newRow("half a cent up") << "3"
                                    << "0.125"
                                    << "0" << true << qint64(38);
    QTest::newRow("negative quantity, half a cent down") << "-3"
                                                         << "0.125"
                                                         << "0" << true << qint64(-38);
    QTest::newRow("negative price") << "3"
                                    << "-0.125"
                                    << "0" << true << qint64(-38);
    // 1 cent less 50 % is exactly half a cent and rounds to 1. The row after it takes off a
    // millionth of a percent more, leaving 0.49999999 cents, which must give 0; early rounding or
    // inexact arithmetic would lose that difference.
    QTest::newRow("half a cent made by the discount") << "1"
                                                      << "0.01"
                                                      << "50" << true << qint64(1);
    QTest::newRow("just below half a cent") << "1"
                                            << "0.01"
                                            << "50.000001" << true << qint64(0);
    QTest::newRow("fractional quantity") << "2.5"
                                         << "19.99"
                                         << "0" << true << qint64(4998);
    QTest::newRow("six decimals each") << "0.333333"
                                       << "3"
                                       << "0" << true << qint64(100);
    // 10.00 less 33.333333 % is 6.6666667, so 667. Rounding the discount to cents first gives 333
    // and the same total; the row checks a discount with all six decimals.
    QTest::newRow("a third off") << "1"
                                 << "10"
                                 << "33.333333" << true << qint64(667);
    // 99999999999 cents is the largest total accepted, with the same limit below zero.
    QTest::newRow("largest line") << "1"
                                  << "999999999.99"
                                  << "0" << true << qint64(99999999999);
    QTest::newRow("largest negative line") << "-1"
                                           << "999999999.99"
                                           << "0" << true << qint64(-99999999999);
    // Price and quantity are valid by themselves, but 99999999999.5 cents rounds up to
    // 100000000000. The limit therefore has to be checked after rounding.
    QTest::newRow("rounds past the largest") << "1"
                                             << "999999999.995"
                                             << "0" << false << qint64(0);
    // Without their points both numbers are near 10 to the 15th, so their product is near 10 to
    // the 30th and far beyond 64 bits. It has to be refused, not wrapped around into a plausible
    // amount.
    QTest::newRow("largest figures") << "999999999.999999"
                                     << "999999999.999999"
                                     << "0" << false << qint64(0);
    QTest::newRow("largest figures, negative") << "-999999999.999999"
                                               << "999999999.999999"
                                               << "0" << false << qint64(0);
    // The limit applies to the result, not to the price: nothing of a huge price is a valid 0.
    QTest::newRow("nothing of a huge price") << "0"
                                             << "999999999"
                                             << "0" << true << qint64(0);
}

void TestFiscal::lineTotal()
{
    QFETCH(QString, quantita);
    QFETCH(QString, prezzo);
    QFETCH(QString, sconto);
    QFETCH(bool, fits);
    QFETCH(qint64, cents);
    FiscalLine l;
    // Dereferenced unchecked, so each row must hold valid decimals, including the rows whose total
    // does not fit.
    l.quantita = *Decimal::parse(quantita);
    l.importoUnitario = *Decimal::parse(prezzo);
    l.sconto = *Decimal::parse(sconto);
    const std::optional<qint64> total = FiscalCalculator::lineTotal(l);
    QCOMPARE(total.has_value(), fits);
    if (fits)
        QCOMPARE(*total, cents);
}

// The rule for half a cent is the one used for line totals: 255 at 50 % is 127.5 and gives 128,
// -255 gives -128. The 8.5 % row is such a case too, as 3005700 gives 255484.5 and so 255485.
void TestFiscal::percentOf_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<qint64>("result");
    QTest::newRow("withholding") << qint64(153504) << "20" << qint64(30701);
    QTest::newRow("half a cent up") << qint64(255) << "50" << qint64(128);
    QTest::newRow("half a cent down") << qint64(-255) << "50" << qint64(-128);
    QTest::newRow("Enasarco share of the ceiling") << qint64(3005700) << "8.5" << qint64(255485);
    QTest::newRow("six decimals") << qint64(100000) << "33.333333" << qint64(33333);
    QTest::newRow("one cent, half") << qint64(1) << "50" << qint64(1);
    // 0.49999999 cents must give 0, next to the row above where exactly half gives 1.
    QTest::newRow("one cent, just below half") << qint64(1) << "49.999999" << qint64(0);
    QTest::newRow("all of it") << qint64(98765) << "100" << qint64(98765);
}

void TestFiscal::percentOf()
{
    QFETCH(qint64, cents);
    QFETCH(QString, percent);
    QFETCH(qint64, result);
    QCOMPARE(FiscalCalculator::percentOf(cents, *Decimal::parse(percent)), result);
}

// Each part is the amount times its weight over the sum of weights, rounded by itself. If the
// parts then miss the amount, a cent goes to the part cut most or comes off the part raised most,
// the earlier one in a tie. The parts must add up to the amount exactly.
void TestFiscal::split_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<std::vector<qint64>>("weights");
    QTest::addColumn<std::vector<qint64>>("parts");
    QTest::newRow("one code takes all") << qint64(12592) << std::vector<qint64> { 314800 }
                                        << std::vector<qint64> { 12592 };
    // The two small shares are 377.5 each and both round to 378, which makes 6756 in all, one cent
    // too many. Both were raised equally, so the earlier one drops to 377.
    QTest::newRow("two halves raised: the earlier gives the cent back")
        << qint64(6755) << std::vector<qint64> { 120000, 7550, 7550 } << std::vector<qint64> { 6000, 377, 378 };
    QTest::newRow("credit: the same, mirrored")
        << qint64(-6755) << std::vector<qint64> { -120000, -7550, -7550 } << std::vector<qint64> { -6000, -377, -378 };
    QTest::newRow("three thirds cut: the earlier takes the cent")
        << qint64(10) << std::vector<qint64> { 100, 100, 100 } << std::vector<qint64> { 4, 3, 3 };
    // The shares are 1.4, 2.45 and 3.15, rounded to 1, 2 and 3, one cent short of 7. The middle
    // one lost 0.45, the most, and becomes 3.
    QTest::newRow("the part cut most takes the cent")
        << qint64(7) << std::vector<qint64> { 40, 70, 90 } << std::vector<qint64> { 1, 3, 3 };
    // The shares are 1.6, 2.51 and 3.89, rounded to 2, 3 and 4, one cent over 8. The middle one
    // gained the most and goes back to 2.
    QTest::newRow("the part raised most gives the cent back")
        << qint64(8) << std::vector<qint64> { 70, 110, 170 } << std::vector<qint64> { 2, 2, 4 };
    QTest::newRow("one cent over two") << qint64(1) << std::vector<qint64> { 1, 1 } << std::vector<qint64> { 0, 1 };
    QTest::newRow("nothing to split") << qint64(0) << std::vector<qint64> { 100, 200 } << std::vector<qint64> { 0, 0 };
    QTest::newRow("a code without lines")
        << qint64(5) << std::vector<qint64> { 0, 100 } << std::vector<qint64> { 0, 5 };
    // Weights may differ in sign. They sum to 200, so the first part is 150, more than the whole
    // amount, and the second is -50.
    QTest::newRow("a credit line at another rate")
        << qint64(100) << std::vector<qint64> { 300, -100 } << std::vector<qint64> { 150, -50 };
}

void TestFiscal::split()
{
    QFETCH(qint64, amount);
    QFETCH(std::vector<qint64>, weights);
    QFETCH(std::vector<qint64>, parts);
    // Compares number, order and values at once; parts belong to weights by position.
    QCOMPARE(FiscalCalculator::split(amount, weights), parts);
}

// The stamp depends on the amounts without VAT, exempt and non-taxable together, and is due when
// their sum exceeds the threshold. The columns keep the two kinds apart from the 22 % amount,
// which must not count.
void TestFiscal::stampDuty_data()
{
    QTest::addColumn<QString>("taxable22");
    QTest::addColumn<QString>("exempt"); // a 0 % N4 fee
    QTest::addColumn<QString>("outside"); // a non-taxable line
    QTest::addColumn<qint64>("bolloImporto");
    QTest::addColumn<qint64>("bolloSoglia");
    QTest::addColumn<qint64>("bollo");
    QTest::newRow("VAT only") << "5000"
                              << "0"
                              << "0" << qint64(200) << qint64(7747) << qint64(0);
    // Exactly 77.47 is still free; the next row is one cent higher and owes the stamp.
    QTest::newRow("exempt at the threshold") << "0"
                                             << "77.47"
                                             << "0" << qint64(200) << qint64(7747) << qint64(0);
    QTest::newRow("exempt a cent above") << "0"
                                         << "77.48"
                                         << "0" << qint64(200) << qint64(7747) << qint64(200);
    QTest::newRow("expenses beside a VAT fee") << "1000"
                                               << "0"
                                               << "80" << qint64(200) << qint64(7747) << qint64(200);
    // Neither 40.00 reaches the threshold alone, but their sum of 80.00 does, so the two kinds
    // must be added before comparing.
    QTest::newRow("exempt and expenses together") << "0"
                                                  << "40"
                                                  << "40" << qint64(200) << qint64(7747) << qint64(200);
    QTest::newRow("no stamp in the profile") << "0"
                                             << "500"
                                             << "0" << qint64(0) << qint64(7747) << qint64(0);
    QTest::newRow("another amount and threshold") << "0"
                                                  << "100.01"
                                                  << "0" << qint64(1600) << qint64(10000) << qint64(1600);
    QTest::newRow("credit of an exempt amount") << "0"
                                                << "-500"
                                                << "0" << qint64(200) << qint64(7747) << qint64(0);
}

void TestFiscal::stampDuty()
{
    QFETCH(QString, taxable22);
    QFETCH(QString, exempt);
    QFETCH(QString, outside);
    QFETCH(qint64, bolloImporto);
    QFETCH(qint64, bolloSoglia);
    QFETCH(qint64, bollo);
    FiscalInput in;
    // All three lines are present in each row, with 0 where a kind plays no part. The temporary
    // behind qPrintable lives to the end of the statement, and line() has parsed the text by then.
    in.lines = { line("1", qPrintable(taxable22), "0", 1), line("1", qPrintable(exempt), "0", 19),
        line("1", qPrintable(outside), "0", 10, false) };
    // The percentages keep their defaults. The rows at the threshold count on these adding no
    // contribution, since that would push 77.47 over the edge.
    in.profile.bolloImporto = bolloImporto;
    in.profile.bolloSoglia = bolloSoglia;
    const FiscalResult r = FiscalCalculator::compute(in);
    QCOMPARE(r.bollo, bollo);
    // Holds the total to its parts, stamp included. For 1000 at 22 % beside expenses of 80, that
    // is 100000 + 22000 + 8000 + 200 = 130200 cents.
    QCOMPARE(r.totale, r.imponibile + r.importoIva + r.nonImponibile + bollo);
}

// fees is in euros, the other columns in cents, so "30057" is exactly the ceiling of 3005700.
void TestFiscal::ceiling_data()
{
    QTest::addColumn<QString>("fees");
    QTest::addColumn<qint64>("rpMassimale");
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("ritPrevidenziale"); // 8.5 %
    QTest::newRow("no ceiling") << "50000" << qint64(0) << qint64(5000000) << qint64(425000);
    QTest::newRow("below the ceiling") << "30000" << qint64(3005700) << qint64(3000000) << qint64(255000);
    QTest::newRow("at the ceiling") << "30057" << qint64(3005700) << qint64(3005700) << qint64(255485);
    QTest::newRow("above the ceiling") << "45000" << qint64(3005700) << qint64(3005700) << qint64(255485);
    // The ceiling limits the size of the base and keeps its sign. A plain minimum would leave
    // -4500000 untouched and withhold too much on the credit.
    QTest::newRow("a credit above the ceiling") << "-45000" << qint64(3005700) << qint64(-3005700) << qint64(-255485);
}

void TestFiscal::ceiling()
{
    QFETCH(QString, fees);
    QFETCH(qint64, rpMassimale);
    QFETCH(qint64, base);
    QFETCH(qint64, ritPrevidenziale);
    FiscalInput in;
    in.lines = { line("1", qPrintable(fees), "0", 1) };
    in.rpPercentuale = decimal("8.5");
    in.profile.rpMassimale = rpMassimale;
    const FiscalResult r = FiscalCalculator::compute(in);
    // The base is checked separately from the amount withheld, so a failure shows whether the
    // ceiling or the percentage went wrong.
    QCOMPARE(r.baseRitPrevidenziale, base);
    QCOMPARE(r.ritPrevidenziale, ritPrevidenziale);
}

void TestFiscal::refusesInputBeyondLimits_data()
{
    // A keyword and a value separated by a blank, taken apart in the test. A new keyword needs a
    // branch there; without one the input stays valid and nothing is refused.
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("refused");
    // The limits themselves are allowed, here 1000 lines and below 100 %, so each has a row at the
    // edge and one just past it.
    QTest::newRow("1000 lines") << "lines 1000" << false;
    QTest::newRow("1001 lines") << "lines 1001" << true;
    QTest::newRow("percentage 100") << "ra 100" << false;
    // The smallest step above 100 that six decimals can express.
    QTest::newRow("percentage just above 100") << "ra 100.000001" << true;
    QTest::newRow("negative percentage") << "inps -1" << true;
    QTest::newRow("withholding share above 100") << "share 101" << true;
    QTest::newRow("discount above 100") << "discount 100.5" << true;
    QTest::newRow("negative discount") << "discount -5" << true;
    QTest::newRow("negative stamp") << "bollo -200" << true;
    // A valid decimal, but the line rounds to 100000000000 cents. Where lineTotal returns no
    // value, compute has to throw.
    QTest::newRow("line beyond the largest") << "price 999999999.999" << true;
}

void TestFiscal::refusesInputBeyondLimits()
{
    QFETCH(QString, what);
    QFETCH(bool, refused);
    const QString kind = what.section(u' ', 0, 0);
    // Kept in a named variable so that the pointers from constData stay valid in the branches
    // below.
    const QByteArray value = what.section(u' ', 1).toUtf8();
    FiscalInput in;
    // A plain valid input to start from. Each branch changes one thing, so a refusal can be put
    // down to that change.
    in.lines = { line("1", "10", "0", 1) };
    if (kind == u"lines")
        in.lines.resize(size_t(value.toInt()), line("1", "10", "0", 1));
    else if (kind == u"ra")
        in.raPercentuale = decimal(value.constData());
    else if (kind == u"inps")
        in.inpsPercentuale = decimal(value.constData());
    else if (kind == u"share")
        in.profile.raPercImponibile = decimal(value.constData());
    else if (kind == u"discount")
        in.lines.front().sconto = decimal(value.constData());
    else if (kind == u"bollo")
        in.profile.bolloImporto = value.toLongLong();
    else if (kind == u"price")
        in.lines.front().importoUnitario = decimal(value.constData());

    // std::invalid_argument is the one refusal accepted; an exception of another type leaves the
    // test uncaught and does not pass as a refusal.
    bool threw = false;
    try {
        (void)FiscalCalculator::compute(in);
    } catch (const std::invalid_argument&) {
        threw = true;
    }
    // Works both ways: a row at the limit fails if compute throws, a row beyond it fails if
    // compute returns.
    QCOMPARE(threw, refused);
}

// Runs the tests with a QCoreApplication, so no display is needed. The include below brings in the
// moc output that a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestFiscal)
#include "tst_fiscal.moc"
