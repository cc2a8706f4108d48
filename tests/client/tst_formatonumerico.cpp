/*
 * Tests the numeric input as plain logic: a value is written with a point, shown with a comma,
 * grouping and sign, and read back with a point. The static functions are checked alone with table
 * rows, for counting decimals, reading, filtering an edit and leaving the field. The object is
 * then taken through whole sequences, where setText() writes, entra() strips the decoration,
 * digita() takes an edit and esci() formats again. Signal spies tell the two directions apart: a
 * write from outside notifies textChanged, the user's typing and leaving do not.
 */
#include "FormatoNumerico.h"

#include <QSignalSpy>
#include <QTest>

// The rules of the amount, quantity and percentage inputs, without drawing them: what a written
// value shows and reads back, what typing keeps, and what entering and leaving the field do.
class TestFormatoNumerico : public QObject {
    Q_OBJECT

    using Tipo = FormatoNumerico::Tipo;

    // A marker inside test data, never typed as such: digitazione() takes it off the front and
    // empties the field in its place.
    static inline const QString CANCELLA = QStringLiteral("<cancella>");

private slots:
    void scrittura_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<bool>("enableDecimal");
        QTest::addColumn<QString>("valore");
        // -1 means that the normalised value is not a figure. It serves as a flag, so the test
        // then expects isCifra() to be false and skips the decimal checks.
        QTest::addColumn<int>("conteggio");
        QTest::addColumn<int>("decimali");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("letto");

        // Takes the fields in column order and converts the texts from UTF-8, which the euro sign
        // needs.
        const auto riga = [](const char* nome, Tipo tipo, bool enableDecimal, const char* valore, int conteggio,
                              int decimali, const QString& mostrato, const char* letto) {
            QTest::newRow(nome) << tipo << enableDecimal << QString::fromUtf8(valore) << conteggio << decimali
                                << mostrato << QString::fromUtf8(letto);
        };
        const Tipo I = FormatoNumerico::Importo;
        const Tipo N = FormatoNumerico::Numero;
        const Tipo P = FormatoNumerico::Percentuale;

        // An amount or a number shows at least two decimals, so a count of 0 or 1 is filled up
        // with zeros: 987.5 becomes 987,50.
        riga("amount 0", I, false, "0", 0, 2, "0,00 €", "0.00");
        riga("amount 987.5", I, false, "987.5", 1, 2, "987,50 €", "987.50");
        riga("amount 0.125", I, false, "0.125", 3, 3, "0,125 €", "0.125");
        // Decimals that are all zeros count as none, so 2.000 falls back to two decimals and does
        // not keep three.
        riga("amount 2.000", I, false, "2.000", 0, 2, "2,00 €", "2.00");
        riga("amount 12,5", I, false, "12,5", 1, 2, "12,50 €", "12.50");
        // Four decimals are the most an amount shows: 1.23456 has five and is rounded to 1,2346.
        // The read value is rounded too, so the fifth decimal is gone after a write.
        riga("amount, five decimals", I, false, "1.23456", 5, 4, "1,2346 €", "1.2346");
        // With enableDecimal set, an amount is held to two decimals: 0.127 would otherwise show
        // three, and becomes 0,13.
        riga("amount, enableDecimal", I, true, "0.127", 3, 2, "0,13 €", "0.13");
        riga("amount, grouping", I, false, "1234.5", 1, 2, "1.234,50 €", "1234.50");
        riga("number 0", N, false, "0", 0, 2, "0,00", "0.00");
        riga("number 987.5", N, false, "987.5", 1, 2, "987,50", "987.50");
        riga("number 0.125", N, false, "0.125", 3, 3, "0,125", "0.125");
        riga("number 2.000", N, false, "2.000", 0, 2, "2,00", "2.00");
        riga("number 12,5", N, false, "12,5", 1, 2, "12,50", "12.50");
        riga("number, five decimals", N, false, "1.23456", 5, 4, "1,2346", "1.2346");
        riga("number, enableDecimal", N, true, "0.127", 3, 2, "0,13", "0.13");
        // A percentage has its own rule: none stays none, one becomes two and three stay three,
        // but four drop to two. So 22.1234 shows 22,12, fewer decimals than 22.125 does.
        riga("percentage 22.1234", P, false, "22.1234", 4, 2, "22,12 %", "22.12");
        riga("percentage 22.5", P, false, "22.5", 1, 2, "22,50 %", "22.50");
        // A written value above 100 is shown as it is. The cap belongs to leaving the field, as
        // the rows of uscita_data() show.
        riga("percentage 150, not capped", P, false, "150", 0, 0, "150 %", "150");
        riga("percentage 22.125", P, false, "22.125", 3, 3, "22,125 %", "22.125");
        riga("percentage ignores enableDecimal", P, true, "22", 0, 0, "22 %", "22");

        // Negative figures, each in its kind's form, read back with their minus.
        riga("negative amount", I, false, "-1234.5", 1, 2, "- €1.234,50", "-1234.50");
        riga("negative amount, three decimals", I, false, "-0.125", 3, 3, "- €0,125", "-0.125");
        riga("negative number", N, false, "-1234.5", 1, 2, "-1.234,50", "-1234.50");
        riga("negative percentage", P, false, "-5", 0, 0, "-5 %", "-5");
        // Rounded to four decimals, -0.00001 is zero, and the minus goes with it. Otherwise the
        // field would show -0,0000.
        riga("negative rounding to zero", N, false, "-0.00001", 5, 4, "0,0000", "0.0000");

        // Figures as digits: beyond a double's precision, and decimals that binary cannot hold.
        riga("beyond a double", I, false, "12345678901234567890.125", 3, 3, "12.345.678.901.234.567.890,125 €",
            "12345678901234567890.125");
        riga("0.1 stays 0.1", N, false, "0.1", 1, 2, "0,10", "0.10");
        // As a double, 2.675 lies slightly below the tie and would round to 2.67. Working on the
        // digits gives 2.68.
        riga("tie rounds away from zero", I, true, "2.675", 3, 2, "2,68 €", "2.68");
        // Away from zero also below it: -2.665 becomes -2.67, where rounding upwards would give
        // -2.66.
        riga("negative tie", N, true, "-2.665", 3, 2, "-2,67", "-2.67");
        // The carry runs through all the nines and adds a digit in front, so the grouping point
        // must be placed after rounding and not before.
        riga("rounding carries", I, false, "9999.99995", 5, 4, "10.000,0000 €", "10000.0000");
        riga("leading zeros and plus", N, false, "+007.5", 1, 2, "7,50", "7.50");
        riga("no integer digits", N, false, ",5", 1, 2, "0,50", "0.50");
        riga("blanks around", I, false, " 12.500 ", 3, 3, "12,500 €", "12.500");

        // Not a figure after normalising (no count applies): the figure the value rule reads from it,
        // or the text itself.
        riga("grouped Italian text", I, false, "1.234,5", -1, -1, "1.234,50 €", "1234.50");
        riga("inner blank", N, false, "1 234", -1, -1, "1.234,00", "1234.00");
        riga("lone minus", I, false, "-", -1, -1, "-", "-");
        // Text that cannot be read as a figure stays in the field as written. Only its first comma
        // turns into a point when read, so 12,3,4 reads 12.3,4.
        riga("second comma", N, false, "12,3,4", -1, -1, "12,3,4", "12.3,4");
        riga("letters", P, false, "abc", -1, -1, "abc", "abc");
    }
    void scrittura()
    {
        QFETCH(Tipo, tipo);
        QFETCH(bool, enableDecimal);
        QFETCH(QString, valore);
        QFETCH(int, conteggio);
        QFETCH(int, decimali);
        QFETCH(QString, mostrato);
        QFETCH(QString, letto);

        // The figure's decimals are counted on the normalised value without its surrounding blanks.
        const QString normalizzato = FormatoNumerico::normalizza(valore).trimmed();
        // The two functions below are meaningful only for a figure, so the rows marked -1 stop at
        // this check and continue with the object.
        QCOMPARE(FormatoNumerico::isCifra(normalizzato), conteggio >= 0);
        if (conteggio >= 0) {
            QCOMPARE(FormatoNumerico::countDecimal(normalizzato), conteggio);
            QCOMPARE(FormatoNumerico::decimali(normalizzato, tipo, enableDecimal), decimali);
        }

        FormatoNumerico formato;
        // Kind and decimal mode are set before the value, so that the single write below is
        // formatted under them.
        formato.setTipo(tipo);
        formato.setEnableDecimal(enableDecimal);
        QSignalSpy notifiche(&formato, &FormatoNumerico::textChanged);
        formato.setText(valore);
        QCOMPARE(formato.mostrato(), mostrato);
        QCOMPARE(formato.text(), letto);
        // One write gives one notification, even though the shown text and the read value both
        // change.
        QCOMPARE(notifiche.size(), 1);
        // The signal carries the old read value, empty on a new input, and then the value exactly
        // as it was written: 987.5, not the 987.50 that text() returns.
        QCOMPARE(notifiche.at(0).at(0).toString(), QString());
        QCOMPARE(notifiche.at(0).at(1).toString(), valore);
    }

    // Two writes in a row: the second does nothing when it equals what `text` reads, character
    // for character, and otherwise formats again and notifies with the old read value.
    void secondaScrittura_data()
    {
        QTest::addColumn<QString>("primo");
        QTest::addColumn<QString>("secondo");
        QTest::addColumn<bool>("notifica");
        QTest::addColumn<QString>("mostrato");
        // The first write of 987.5 reads back as 987.50. Writing 987.50 is thus equal to the
        // current value and is dropped.
        QTest::newRow("equal to what it reads") << "987.5"
                                                << "987.50" << false << "987,50 €";
        // The same value again is not dropped, because 987.5 differs from the 987.50 it reads as.
        // The notification goes out although the shown text stays the same.
        QTest::newRow("the same value again") << "987.5"
                                              << "987.5" << true << "987,50 €";
        QTest::newRow("empty on a new input") << ""
                                              << "" << false << "";
        QTest::newRow("another value") << "987.5"
                                       << "0" << true << "0,00 €";
        // Writing an empty text leaves the field empty. It does not become 0,00 €, which is what
        // leaving an empty field gives.
        QTest::newRow("emptied") << "987.5"
                                 << "" << true << "";
    }
    void secondaScrittura()
    {
        QFETCH(QString, primo);
        QFETCH(QString, secondo);
        QFETCH(bool, notifica);
        QFETCH(QString, mostrato);

        // No kind is set here, and the expected texts end in the euro sign: a new input is an
        // amount.
        FormatoNumerico formato;
        formato.setText(primo);
        // Taken between the two writes, because the second notification must carry this value as
        // the old one.
        const QString letto = formato.text();
        // Both spies start after the first write, so they count the second one alone.
        QSignalSpy mostratoCambiato(&formato, &FormatoNumerico::mostratoChanged);
        QSignalSpy notifiche(&formato, &FormatoNumerico::textChanged);
        formato.setText(secondo);
        QCOMPARE(formato.mostrato(), mostrato);
        QCOMPARE(notifiche.size(), notifica ? 1 : 0);
        if (notifica)
            QCOMPARE(notifiche.at(0), (QVariantList { letto, secondo }));
        else
            QCOMPARE(mostratoCambiato.size(), 0);
    }

    void countDecimal_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<int>("conteggio");
        QTest::newRow("two") << "12.50" << 2;
        // Trailing zeros count when another decimal is not zero: 12.500 has three, 12.000 in the
        // next row has none.
        QTest::newRow("three") << "12.500" << 3;
        QTest::newRow("zeros") << "12.000" << 0;
        QTest::newRow("trailing point") << "12." << 0;
        // Counting ends at the second point, so only the 5 is counted and the 3 is not.
        QTest::newRow("up to the second point") << "1.5.3" << 1;
        QTest::newRow("no point") << "12" << 0;
        // The function knows the point alone. A value with a comma has to be normalised first, as
        // scrittura() does, or its decimals are lost.
        QTest::newRow("comma is no point") << "12,50" << 0;
        QTest::newRow("leading point") << ".25" << 2;
    }
    void countDecimal()
    {
        QFETCH(QString, valore);
        QFETCH(int, conteggio);
        QCOMPARE(FormatoNumerico::countDecimal(valore), conteggio);
    }

    void lettura_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("letto");
        QTest::newRow("only the first comma") << FormatoNumerico::Importo << "12,3,4"
                                              << "12.3,4";
        // Grouping points are removed before the comma becomes the decimal point. In the other
        // order the 1.234,50 would end up without its decimals or with two points.
        QTest::newRow("money text") << FormatoNumerico::Importo << "1.234,50 €"
                                    << "1234.50";
        // The blank between minus and euro sign goes too, leaving -1234.50, which can be written
        // again as a value.
        QTest::newRow("negative money text") << FormatoNumerico::Importo << "- €1.234,50"
                                             << "-1234.50";
        QTest::newRow("number strips the euro too") << FormatoNumerico::Numero << "1.234,5 €"
                                                    << "1234.5";
        QTest::newRow("percentage") << FormatoNumerico::Percentuale << "22,50 %"
                                    << "22.50";
        // Each kind removes its own sign: a percentage leaves the euro in place and an amount
        // leaves the percent. The foreign sign then keeps the text from passing as a figure.
        QTest::newRow("percentage keeps the euro") << FormatoNumerico::Percentuale << "5 €"
                                                   << "5€";
        QTest::newRow("amount keeps the percent") << FormatoNumerico::Importo << "5 %"
                                                  << "5%";
    }
    void lettura()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, testo);
        QFETCH(QString, letto);
        QCOMPARE(FormatoNumerico::leggi(testo, tipo), letto);
    }

    // One edit by the user, as the text before and after it.
    void filtra_data()
    {
        // `prima` is the text before the edit and `dopo` what the input holds after it. The filter
        // has to find out from the two which characters are new.
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<QString>("accettato");
        const Tipo I = FormatoNumerico::Importo;
        const Tipo N = FormatoNumerico::Numero;
        const Tipo P = FormatoNumerico::Percentuale;
        QTest::newRow("digit") << I << "12"
                               << "123"
                               << "123";
        QTest::newRow("comma, minus, blank") << N << ""
                                             << "-1 2,5"
                                             << "-1 2,5";
        // The comma is the decimal separator and the point is for grouping, which the formatting
        // adds by itself. A typed point is therefore dropped for all three kinds.
        QTest::newRow("point refused, amount") << I << "12"
                                               << "12."
                                               << "12";
        QTest::newRow("point refused, number") << N << "12"
                                               << "12."
                                               << "12";
        QTest::newRow("point refused, percentage") << P << "12"
                                                   << "12."
                                                   << "12";
        // The edit need not be at the end: the point falls between 2 and 5, and removing it must
        // leave both neighbours alone.
        QTest::newRow("point refused in the middle") << I << "125"
                                                     << "12.5"
                                                     << "125";
        QTest::newRow("letter refused") << N << "1"
                                        << "1a"
                                        << "1";
        QTest::newRow("signs refused") << I << ""
                                       << "+5€%"
                                       << "5";
        // A paste is filtered character by character and not refused as a whole: from x2.3,4 the
        // letter and the point go, and 23,4 remains.
        QTest::newRow("pasted text keeps what may be typed") << I << "1"
                                                             << "1x2.3,4"
                                                             << "123,4";
        // The blank and the euro sign were already in the text, so they stay, though the user
        // could not type the sign. Only the new 9 is examined.
        QTest::newRow("written text left alone") << I << "12,50 €"
                                                 << "12,50 €9"
                                                 << "12,50 €9";
        // The new euro sign equals its neighbour, so comparing single characters could mistake it
        // for the old one. The text has grown by one sign, and that one is dropped.
        QTest::newRow("same character as the one before") << I << "1 €"
                                                          << "1 €€"
                                                          << "1 €";
        QTest::newRow("deleting a sign") << I << "12,50 €"
                                         << "12,50 "
                                         << "12,50 ";
        // The text gets shorter and yet has a new character. A change in length alone does not
        // tell a deletion from a replacement.
        QTest::newRow("selection typed over") << N << "12,50"
                                              << "7"
                                              << "7";
        QTest::newRow("selection typed over with a point") << N << "12,50"
                                                           << "1.5"
                                                           << "15";
        // A percentage takes six characters, commas included: 22,123 fills it, and the next row
        // shows the seventh being dropped.
        QTest::newRow("percentage, sixth character") << P << "22,12"
                                                     << "22,123"
                                                     << "22,123";
        QTest::newRow("percentage, seventh character") << P << "22,123"
                                                       << "22,1234"
                                                       << "22,123";
        // The limit cuts the new part from its end, so five of the six pasted characters fit after
        // the 2.
        QTest::newRow("percentage, paste cut to fit") << P << "2"
                                                      << "2123456"
                                                      << "212345";
        // Written text may be longer than the limit, here seven characters with blank and sign.
        // Deleting from it must still work, so the limit applies to what is added.
        QTest::newRow("percentage, deleting from a longer text") << P << "22,50 %"
                                                                 << "22,50 "
                                                                 << "22,50 ";
        QTest::newRow("percentage, longer written text takes nothing") << P << "22,50 %"
                                                                       << "22,50 %1"
                                                                       << "22,50 %";
        QTest::newRow("amount has no limit") << I << "1234567890"
                                             << "12345678901"
                                             << "12345678901";
    }
    void filtra()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, prima);
        QFETCH(QString, dopo);
        QFETCH(QString, accettato);
        // The filter is a static function of the two texts and the kind, so a row needs no object
        // and no earlier edits.
        QCOMPARE(FormatoNumerico::filtra(prima, dopo, tipo), accettato);
    }

    // Leaving the field, from the text in it at that moment.
    void uscita_data()
    {
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("mostrato");
        const Tipo I = FormatoNumerico::Importo;
        const Tipo N = FormatoNumerico::Numero;
        const Tipo P = FormatoNumerico::Percentuale;
        // Leaving turns an empty field into zero, and a field of blanks as well. The user cannot
        // leave an amount without a value.
        QTest::newRow("empty amount") << I << ""
                                      << "0,00 €";
        QTest::newRow("blank amount") << I << "   "
                                      << "0,00 €";
        QTest::newRow("blanks around") << N << " 12,5 "
                                       << "12,50";
        QTest::newRow("empty percentage") << P << ""
                                          << "0 %";
        QTest::newRow("above 100") << P << "150"
                                   << "100 %";
        // The limit is tested on the exact value. With its four decimals cut to two, 100,0001
        // would look like 100,00 and pass as not above the limit.
        QTest::newRow("above 100 by decimals") << P << "100,0001"
                                               << "100 %";
        // Not above the limit, and its zeros count as no decimals, so it is shown as 100 % by the
        // ordinary formatting.
        QTest::newRow("exactly 100") << P << "100,000"
                                     << "100 %";
        // Four digits but only one hundred: the comparison has to go by value, not by the length
        // of the text.
        QTest::newRow("100 with leading zero") << P << "0100"
                                               << "100 %";
        QTest::newRow("above 100 with blanks around") << P << " 150 "
                                                      << "100 %";
        // The inner blank is removed in reading, so this is 150 and is capped. A check made on the
        // raw text would miss it.
        QTest::newRow("above 100 with an inner blank") << P << "1 50"
                                                       << "100 %";
        QTest::newRow("no lower limit") << P << "-500"
                                        << "-500 %";
        // A text that is not a figure cannot be compared with 100, so it stays, without a sign,
        // for the user to correct.
        QTest::newRow("percentage not a figure") << P << "1,2,3"
                                                 << "1,2,3";
        QTest::newRow("lone minus") << N << "-"
                                    << "-";
        QTest::newRow("second comma") << I << "12,3,4"
                                      << "12,3,4";
        QTest::newRow("inner blank") << I << "1 234,5"
                                     << "1.234,50 €";
        // Formatting a text that is already formatted gives the same text, so leaving the field
        // without an edit changes nothing.
        QTest::newRow("money text left in the field") << I << "1.234,50 €"
                                                      << "1.234,50 €";
    }
    void uscita()
    {
        QFETCH(Tipo, tipo);
        QFETCH(QString, testo);
        QFETCH(QString, mostrato);
        QCOMPARE(FormatoNumerico::uscita(testo, tipo, false), mostrato);
    }

    // The user's way through one input: a view writes a value, the user enters the field, types
    // (CANCELLA empties the field first) and leaves it. None of this notifies `text`.
    void digitazione_data()
    {
        // `dentro` and `lettoDentro` are what is shown and read while the user is still in the
        // field; `mostrato` and `letto` hold after leaving it.
        QTest::addColumn<Tipo>("tipo");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("dentro");
        QTest::addColumn<QString>("lettoDentro");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("letto");
        const Tipo I = FormatoNumerico::Importo;
        const Tipo N = FormatoNumerico::Numero;
        const Tipo P = FormatoNumerico::Percentuale;
        const QString X = CANCELLA;

        // Nothing is typed, so the row shows entering alone: the euro sign goes and the two
        // decimals stay.
        QTest::newRow("amount, entering") << I << true << "987.5"
                                          << ""
                                          << "987,50"
                                          << "987.50"
                                          << "987,50 €"
                                          << "987.50";
        QTest::newRow("amount, three decimals typed") << I << true << "987.5" << X + "987,567"
                                                      << "987,567"
                                                      << "987.567"
                                                      << "987,567 €"
                                                      << "987.567";
        // While the user is typing, all five decimals are kept and read. The rounding to 1,2346
        // comes only on leaving, so text() differs before and after.
        QTest::newRow("amount, five decimals typed") << I << true << "987.5" << X + "1,23456"
                                                     << "1,23456"
                                                     << "1.23456"
                                                     << "1,2346 €"
                                                     << "1.2346";
        QTest::newRow("amount, cleared") << I << true << "987.5" << X << ""
                                         << ""
                                         << "0,00 €"
                                         << "0.00";
        QTest::newRow("amount, two commas while typing") << I << true << ""
                                                         << "12,3,4"
                                                         << "12,3,4"
                                                         << "12.3,4"
                                                         << "12,3,4"
                                                         << "12.3,4";
        // The characters arrive one at a time. The point is dropped and the 5 then follows the 2,
        // so 12.5 becomes 125 and not 12,5.
        QTest::newRow("amount, point refused") << I << true << ""
                                               << "12.5"
                                               << "125"
                                               << "125"
                                               << "125,00 €"
                                               << "125.00";
        // The point could not be typed by the user, so it is taken out for editing and put back on
        // leaving.
        QTest::newRow("amount, grouping removed on entering") << I << true << "1234.5"
                                                              << ""
                                                              << "1234,50"
                                                              << "1234.50"
                                                              << "1.234,50 €"
                                                              << "1234.50";
        // A read-only amount keeps its full form on entering, since nobody is going to edit it.
        QTest::newRow("amount, read-only") << I << false << "987.5"
                                           << ""
                                           << "987,50 €"
                                           << "987.50"
                                           << "987,50 €"
                                           << "987.50";
        QTest::newRow("amount, read-only, negative") << I << false << "-1234.5"
                                                     << ""
                                                     << "- €1.234,50"
                                                     << "-1234.50"
                                                     << "- €1.234,50"
                                                     << "-1234.50";
        QTest::newRow("number, point refused") << N << true << ""
                                               << "2.5"
                                               << "25"
                                               << "25"
                                               << "25,00"
                                               << "25.00";
        QTest::newRow("number, negative") << N << true << ""
                                          << "-3"
                                          << "-3"
                                          << "-3"
                                          << "-3,00"
                                          << "-3.00";
        // Unlike the amount, a read-only number does lose its grouping on entering and gets it
        // back on leaving. The read value is 1234.50 in both states.
        QTest::newRow("number, read-only") << N << false << "1234.5"
                                           << ""
                                           << "1234,50"
                                           << "1234.50"
                                           << "1.234,50"
                                           << "1234.50";
        QTest::newRow("percentage, 150") << P << true << ""
                                         << "150"
                                         << "150"
                                         << "150"
                                         << "100 %"
                                         << "100";
        // The cap replaces the whole value, decimals included: 100,5 becomes 100 and not 100,50.
        QTest::newRow("percentage, 100,5") << P << true << ""
                                           << "100,5"
                                           << "100,5"
                                           << "100.5"
                                           << "100 %"
                                           << "100";
        QTest::newRow("percentage, 99,999") << P << true << ""
                                            << "99,999"
                                            << "99,999"
                                            << "99.999"
                                            << "99,999 %"
                                            << "99.999";
        // The length limit takes away the fourth decimal before leaving, so the value keeps three
        // decimals. Had all four been kept, it would have been shown with two.
        QTest::newRow("percentage, seventh character") << P << true << ""
                                                       << "22,1234"
                                                       << "22,123"
                                                       << "22.123"
                                                       << "22,123 %"
                                                       << "22.123";
        QTest::newRow("percentage, cleared") << P << true << "22" << X << ""
                                             << ""
                                             << "0 %"
                                             << "0";
        QTest::newRow("percentage, -5") << P << true << ""
                                        << "-5"
                                        << "-5"
                                        << "-5"
                                        << "-5 %"
                                        << "-5";
        QTest::newRow("percentage, point refused") << P << true << ""
                                                   << "2.5"
                                                   << "25"
                                                   << "25"
                                                   << "25 %"
                                                   << "25";
        // The percentage follows the number here: its sign is removed on entering even when the
        // input is read-only.
        QTest::newRow("percentage, read-only") << P << false << "22.5"
                                               << ""
                                               << "22,50"
                                               << "22.50"
                                               << "22,50 %"
                                               << "22.50";
        // Writing does not cap and leaving does, even where nothing can be typed. Passing through
        // this field changes its value from 150 to 100, and textChanged says nothing about it.
        QTest::newRow("percentage, written above 100, read-only") << P << false << "150"
                                                                  << ""
                                                                  << "150"
                                                                  << "150"
                                                                  << "100 %"
                                                                  << "100";
    }
    void digitazione()
    {
        QFETCH(Tipo, tipo);
        QFETCH(bool, editable);
        QFETCH(QString, scritto);
        QFETCH(QString, digitato);
        QFETCH(QString, dentro);
        QFETCH(QString, lettoDentro);
        QFETCH(QString, mostrato);
        QFETCH(QString, letto);

        FormatoNumerico formato;
        formato.setTipo(tipo);
        formato.setEditable(editable);
        formato.setText(scritto);
        // Created after setText(), so the notification of that write is not counted and the
        // expected number at the end is 0.
        QSignalSpy notifiche(&formato, &FormatoNumerico::textChanged);
        formato.entra();
        QString daDigitare = digitato;
        if (daDigitare.startsWith(CANCELLA)) {
            // Emptying is an edit like any other and goes through digita(), as when the user
            // selects the whole text and deletes it.
            formato.digita(QString());
            daDigitare.remove(0, CANCELLA.size());
        }
        // A read-only input takes no typing at all; that is the toolkit's part.
        if (editable) {
            // Each character is added to what the field shows at that moment, not to the raw text.
            // A dropped character is therefore gone and is not offered again with the next one.
            for (const QChar c : std::as_const(daDigitare))
                formato.digita(formato.mostrato() + c);
        }
        // Checked before esci(), which overwrites both the shown text and the read value.
        QCOMPARE(formato.mostrato(), dentro);
        QCOMPARE(formato.text(), lettoDentro);
        formato.esci();
        QCOMPARE(formato.mostrato(), mostrato);
        QCOMPARE(formato.text(), letto);
        // Typing and leaving may have changed text() by now, yet a view listening to textChanged
        // must hear of writes only.
        QCOMPARE(notifiche.size(), 0);
    }

    // A keystroke that the filter drops changes nothing, yet the input must be told to drop it.
    void digitaRifiutato()
    {
        FormatoNumerico formato;
        formato.setTipo(FormatoNumerico::Numero);
        // True means that the text was accepted as typed. The result tells the caller whether its
        // own text still matches.
        QVERIFY(formato.digita(QStringLiteral("12")));
        // Started after the accepted edit, so only the refused one is counted.
        QSignalSpy mostratoCambiato(&formato, &FormatoNumerico::mostratoChanged);
        QVERIFY(!formato.digita(QStringLiteral("12.")));
        QCOMPARE(formato.mostrato(), QStringLiteral("12"));
        // The input already displays the refused 12. while the shown text is still 12. Without
        // this signal nothing would make the input put the old text back.
        QCOMPARE(mostratoCambiato.size(), 1);
    }
};

// No window is drawn, so an application without a GUI is enough and the test can run where there
// is no display.
QTEST_GUILESS_MAIN(TestFormatoNumerico)
#include "tst_formatonumerico.moc"
