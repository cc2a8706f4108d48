/*
 * Checks decimal arithmetic on its written digits. Each `_data` slot fills a table, and Qt Test
 * runs the slot of the same name once per row, so a new case is normally just a new row. Expected
 * results are mostly held as text rather than numbers, because equality ignores trailing zeros and
 * only the text shows how many decimals a result carries. The last slot has no table and checks
 * whole figures, scale and sign directly.
 */
#include "Decimale.h"

#include <QTest>

#include <limits>

namespace QTest {
template <> char* toString(const Decimale& valore)
{
    // Qt Test releases the returned text with `delete[]`, which matches `qstrdup`. The copy is
    // also needed because the byte array from `toLatin1()` dies at the end of this statement.
    return qstrdup(valore.testo().toLatin1().constData());
}
}

// The decimal figure behind the money text, the dashboard's totals, a line's total and the numeric
// inputs: reading, writing, rounding and the arithmetic, on figures a double gets wrong.
class TestDecimale : public QObject {
    Q_OBJECT

    static Decimale d(const char* testo)
    {
        const std::optional<Decimale> letto = Decimale::leggi(QString::fromLatin1(testo));
        // QVERIFY cannot be used here: it leaves with a bare `return`, and this function must
        // return a figure. A mistyped literal therefore aborts the whole run instead of failing
        // one row.
        if (!letto)
            qFatal("not a plain figure: %s", testo);
        return *letto;
    }

private slots:
    // The service's plain form, and what a figure read from it writes back. An empty `semplice`
    // marks a text that is no figure.
    void lettura_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("semplice");
        QTest::addColumn<QString>("italiano");
        QTest::addColumn<double>("doppio");
        // The input and the Italian form are decoded as UTF-8 because one row holds non-Latin
        // digits; the plain form is ASCII only.
        const auto riga
            = [](const char* nome, const char* testo, const char* semplice, const char* italiano, double doppio) {
                  QTest::newRow(nome) << QString::fromUtf8(testo) << QString::fromLatin1(semplice)
                                      << QString::fromUtf8(italiano) << doppio;
              };
        riga("thousands and a half", "1234.5", "1234.5", "1.234,5", 1234.5);
        riga("one million", "1000000", "1000000", "1.000.000", 1e6);
        // The final zero must survive reading and writing: "-1234.50" keeps two decimals although
        // its value equals -1234.5.
        riga("negative, decimals kept", "-1234.50", "-1234.50", "-1.234,50", -1234.5);
        riga("below a cent", "-0.001", "-0.001", "-0,001", -0.001);
        riga("0.1 stays 0.1", "0.1", "0.1", "0,1", 0.1);
        riga("fraction only", ".75", "0.75", "0,75", 0.75);
        riga("negative fraction only", "-.5", "-0.5", "-0,5", -0.5);
        riga("trailing point", "2.", "2", "2", 2);
        riga("leading zeros and plus", "+007.5", "7.5", "7,5", 7.5);
        riga("zeros after the point kept", "12.000", "12.000", "12,000", 12);
        // Zero loses its minus but keeps its scale, so "-0.00" gives "0.00" and not "0".
        riga("negative zero", "-0.00", "0.00", "0,00", 0);
        riga("blanks around", " 12.3 ", "12.3", "12,3", 12.3);
        riga("beyond a double", "12345678901234567890.125", "12345678901234567890.125",
            "12.345.678.901.234.567.890,125", 12345678901234567890.125);
        riga("empty", "", "", "", 0);
        riga("blank", "   ", "", "", 0);
        riga("lone minus", "-", "", "", 0);
        riga("lone point", ".", "", "", 0);
        riga("two signs", "+-1", "", "", 0);
        riga("exponent", "1e3", "", "", 0);
        riga("decimal comma", "1,5", "", "", 0);
        // Points used for grouping belong to Italian text only; the plain form accepts a single
        // decimal point.
        riga("grouped", "1.234.5", "", "", 0);
        riga("inner blank", "1 234", "", "", 0);
        riga("sign after the figure", "5-", "", "", 0);
        riga("words", "n/d", "", "", 0);
        // Unicode counts these as decimal digits, so a reader relying on `QChar::isDigit` would
        // accept them. Only 0 to 9 may pass.
        riga("digits of another script", "١٢", "", "", 0);
    }
    void lettura()
    {
        QFETCH(QString, testo);
        QFETCH(QString, semplice);
        QFETCH(QString, italiano);
        QFETCH(double, doppio);
        const std::optional<Decimale> letto = Decimale::leggi(testo);
        QCOMPARE(letto.has_value(), !semplice.isEmpty());
        // The rows that are no figure end here, since dereferencing an empty optional is
        // undefined; their `italiano` and `doppio` values are placeholders.
        if (!letto)
            return;
        QCOMPARE(letto->testo(), semplice);
        QCOMPARE(letto->italiano(), italiano);
        // QCOMPARE on doubles allows a tiny relative difference, so the exact digits are guarded
        // by the text comparisons, not by this one.
        QCOMPARE(letto->toDouble(), doppio);
        // Both written forms read back to the same value.
        QCOMPARE(Decimale::leggi(letto->testo()), letto);
        // For "1234.5" this goes through "1.234,5" and back, so the grouping points must vanish
        // and the comma must become the decimal point.
        QCOMPARE(Decimale::leggiItaliano(letto->italiano()), letto);
    }

    // Italian text as the inputs show it and as the user types it; an empty `semplice` marks
    // a text whose plain form is no figure.
    void letturaItaliana_data()
    {
        QTest::addColumn<QString>("testo");
        // The rewritten text before it is parsed, checked apart from the figure because it is
        // produced even when the parse then fails.
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("semplice");
        QTest::newRow("grouped, decimal comma") << "1.234,5"
                                                << "1234.5"
                                                << "1234.5";
        QTest::newRow("negative") << "-1.234,50"
                                  << "-1234.50"
                                  << "-1234.50";
        QTest::newRow("blank between thousands") << "1 234,5"
                                                 << "1234.5"
                                                 << "1234.5";
        // The rewriting adds no zero: ",5" becomes ".5", and the leading zero appears only when
        // the figure is written back.
        QTest::newRow("comma first") << ",5"
                                     << ".5"
                                     << "0.5";
        QTest::newRow("no decimals") << "1.000.000"
                                     << "1000000"
                                     << "1000000";
        // The first comma turns into a point and the second stays, so "12.3,4" is refused rather
        // than read as some other amount.
        QTest::newRow("only the first comma") << "12,3,4"
                                              << "12.3,4"
                                              << "";
        // The blank goes but the currency sign stays, which makes the parse fail instead of
        // silently ignoring what was typed.
        QTest::newRow("a sign is not dropped") << "12,50 €"
                                               << "12.50€"
                                               << "";
        QTest::newRow("lone minus") << "-"
                                    << "-"
                                    << "";
    }
    void letturaItaliana()
    {
        QFETCH(QString, testo);
        QFETCH(QString, forma);
        QFETCH(QString, semplice);
        QCOMPARE(Decimale::formaSemplice(testo), forma);
        const std::optional<Decimale> letto = Decimale::leggiItaliano(testo);
        QCOMPARE(letto.has_value(), !semplice.isEmpty());
        if (letto)
            QCOMPARE(letto->testo(), semplice);
    }

    // Half away from zero, on the digits: a double holds 2.675 and 1.005 just below the tie.
    void arrotondamento_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("arrotondato");
        const auto riga = [](const char* nome, const char* valore, int decimali, const char* arrotondato) {
            QTest::newRow(nome) << QString::fromLatin1(valore) << decimali << QString::fromLatin1(arrotondato);
        };
        riga("half a cent rounds up", "0.005", 2, "0.01");
        riga("just under half a cent", "0.0049", 2, "0.00");
        riga("2.675", "2.675", 2, "2.68");
        riga("1.005", "1.005", 2, "1.01");
        // The first dropped digit, 4, decides alone. Rounding one place at a time would go
        // 1.00499, 1.0050, 1.005 and wrongly end at 1.01.
        riga("below the tie further down", "1.00499", 2, "1.00");
        riga("negative tie", "-2.665", 2, "-2.67");
        riga("negative away from zero", "-2.345", 2, "-2.35");
        riga("negative rounding to zero has no minus", "-0.004", 2, "0.00");
        riga("carries into the thousands", "999.995", 2, "1000.00");
        riga("carries into a new digit", "9999.99995", 4, "10000.0000");
        // Asking for more decimals than the figure has appends zeros, so the result always shows
        // the requested count.
        riga("padded", "12.5", 3, "12.500");
        riga("integer padded", "7", 2, "7.00");
        riga("to units", "0.5", 0, "1");
        riga("negative to units", "-99.5", 0, "-100");
        riga("to units, below", "0.49", 0, "0");
        riga("many digits removed", "0.000004999", 5, "0.00000");
        riga("beyond a double", "12345678901234567890.125", 2, "12345678901234567890.13");
        // A negative count is treated as 0, giving 3; rounding to tens would give 0.
        riga("below zero decimals is units", "2.5", -1, "3");
    }
    void arrotondamento()
    {
        QFETCH(QString, valore);
        QFETCH(int, decimali);
        QFETCH(QString, arrotondato);
        // The temporary bytes behind `qPrintable` live until the end of the full expression, long
        // enough for `d` to read them.
        QCOMPARE(d(qPrintable(valore)).arrotondato(decimali).testo(), arrotondato);
    }

    // Two figures: their sum, difference, product, and how they compare (-1, 0, 1).
    void operazioni_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("somma");
        QTest::addColumn<QString>("differenza");
        QTest::addColumn<QString>("prodotto");
        QTest::addColumn<int>("confronto");
        const auto riga = [](const char* nome, const char* a, const char* b, const char* somma, const char* differenza,
                              const char* prodotto, int confronto) {
            QTest::newRow(nome) << QString::fromLatin1(a) << QString::fromLatin1(b) << QString::fromLatin1(somma)
                                << QString::fromLatin1(differenza) << QString::fromLatin1(prodotto) << confronto;
        };
        riga("0.1 and 0.2", "0.1", "0.2", "0.3", "-0.1", "0.02", -1);
        // A sum or difference takes the larger scale, here 3, while a product adds the two scales:
        // 3 + 1 gives four decimals, hence "0.8470" with its final zero.
        riga("different scales", "0.605", "1.4", "2.005", "-0.795", "0.8470", -1);
        riga("credit notes beyond sales", "1000.00", "-1250.40", "-250.40", "2250.40", "-1250400.0000", 1);
        riga("opposites sum to zero without a minus", "-10", "10", "0", "-20", "-100", -1);
        riga("both negative", "-1", "-2.5", "-3.5", "1.5", "2.5", 1);
        riga("zero times a negative has no minus", "0", "-5", "-5", "5", "0", 1);
        riga("carry through every digit", "99999999999999999999.99", "0.01", "100000000000000000000.00",
            "99999999999999999999.98", "999999999999999999.9999", 1);
        // The product, 10 to the 20th, is above the largest unsigned 64-bit value, about 1.8 times
        // 10 to the 19th.
        riga("beyond 64 bits", "10000000000", "10000000000", "20000000000", "0", "100000000000000000000", 0);
        riga("equal at different scales", "100", "100.000", "200.000", "0.000", "10000.000", 0);
        riga("just above", "100.0001", "100", "200.0001", "0.0001", "10000.0100", 1);
        riga("leading zeros do not count", "0100", "99.999", "199.999", "0.001", "9999.900", 1);
        riga("zero and negative zero", "0", "-0.0", "0.0", "0.0", "0.0", 0);
        // The product is not rounded: 16.665 keeps its third decimal, so a later rounding to cents
        // still sees the exact tie.
        riga("half a cent from the quantity", "33.33", "0.5", "33.83", "32.83", "16.665", 1);
        riga("beyond a double", "12345678901234567.89", "3", "12345678901234570.89", "12345678901234564.89",
            "37037036703703703.67", 1);
    }
    void operazioni()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, confronto);
        const Decimale x = d(qPrintable(a));
        const Decimale y = d(qPrintable(b));
        // QTEST fetches the expected value from the named column itself, which is why these three
        // columns have no QFETCH above.
        QTEST((x + y).testo(), "somma");
        QTEST((x - y).testo(), "differenza");
        QTEST((x * y).testo(), "prodotto");
        QCOMPARE((y * x).testo(), (x * y).testo());
        // Only `<` and `==` are exercised; 1 means that neither held.
        const int verso = x < y ? -1 : (x == y ? 0 : 1);
        QCOMPARE(verso, confronto);
        // Swapping the operands must flip the result, so a comparison that answers "less" both
        // ways fails here.
        QCOMPARE(y < x ? -1 : (y == x ? 0 : 1), -confronto);
        Decimale accumulata = x;
        // Added on a copy, because `x` is still needed unchanged by the checks below.
        accumulata += y;
        QCOMPARE(accumulata, x + y);
        // On rows with equal operands this also requires a negated zero to equal zero.
        QCOMPARE(-(x - y), y - x);
    }

    // Whole figures, and what the counting of decimals relies on.
    void interiEScala()
    {
        QCOMPARE(Decimale().testo(), QStringLiteral("0"));
        QVERIFY(Decimale().zero());
        QCOMPARE(Decimale(100).testo(), QStringLiteral("100"));
        QCOMPARE(Decimale(-42).italiano(), QStringLiteral("-42"));
        // The magnitude of this minimum is one more than the largest qint64, so negating it in
        // that type would overflow.
        QCOMPARE(Decimale(std::numeric_limits<qint64>::min()).testo(), QStringLiteral("-9223372036854775808"));
        QVERIFY(!Decimale(0).negativo());
        QCOMPARE(d("12.500").scala(), 3);
        QVERIFY(!d("12.500").intero());
        // Being whole depends on the value, not the scale: "12.000" has three decimals and still
        // counts, "12.500" does not.
        QVERIFY(d("12.000").intero());
        QVERIFY(d("-0.0").intero());
        QVERIFY(!d("0.001").intero());
        QCOMPARE(d("-3.25").assoluto().testo(), QStringLiteral("3.25"));
        QVERIFY(d("-0.004").arrotondato(2).zero());
        // The sign must be gone from the figure itself, not merely left out when it is written.
        QVERIFY(!d("-0.004").arrotondato(2).negativo());
    }
};

// The guiless main creates only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestDecimale)
#include "tst_decimale.moc"
