/*
 * Checks how dates become text and text becomes dates. Valid dates go out through formatta() and
 * come back through leggi(), while malformed texts must give an invalid QDate. An invalid date in
 * turn gives an empty text, so neither direction invents a value.
 */
#include "FormatoData.h"

#include <QTest>

// The one date text of the screens: dd/MM/yyyy both ways, strict when reading.
class TestFormatoData : public QObject {
    Q_OBJECT

private slots:
    void andataERitorno_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("testo");
        QTest::newRow("leading zeros") << QDate(2023, 1, 5) << "05/01/2023";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "29/02/2024";
        // 2000 is a leap year because it is divisible by 400; 1900, among the malformed rows, is
        // not.
        QTest::newRow("leap day of a century") << QDate(2000, 2, 29) << "29/02/2000";
        QTest::newRow("last day of the year") << QDate(1999, 12, 31) << "31/12/1999";
    }
    void andataERitorno()
    {
        QFETCH(QDate, data);
        QFETCH(QString, testo);
        QCOMPARE(FormatoData::formatta(data), testo);
        // One second before midnight, so a shift in time would show as the next day.
        QCOMPARE(FormatoData::formatta(QDateTime(data, QTime(23, 59, 59))), testo);
        QCOMPARE(FormatoData::leggi(testo), data);
    }

    void malformato_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::newRow("empty") << "";
        QTest::newRow("one-digit day") << "1/02/2024";
        QTest::newRow("one-digit month") << "01/2/2024";
        QTest::newRow("two-digit year") << "01/02/24";
        QTest::newRow("five-digit year") << "01/02/20240";
        QTest::newRow("leap day of a common year") << "29/02/2023";
        QTest::newRow("leap day of 1900") << "29/02/1900";
        QTest::newRow("31 April") << "31/04/2024";
        QTest::newRow("day zero") << "00/01/2024";
        QTest::newRow("month 13") << "01/13/2024";
        // Read as day 12 of month 31: the order must not be swapped to make it fit.
        QTest::newRow("month first") << "12/31/2024";
        QTest::newRow("ISO") << "2024-02-01";
        QTest::newRow("dots") << "01.02.2024";
        QTest::newRow("leading space") << " 01/02/2024";
        QTest::newRow("trailing newline") << "01/02/2024\n";
        // A number parser would accept the plus sign, so digits have to be required.
        QTest::newRow("signed year") << "01/02/+2024";
        QTest::newRow("letters") << "aa/bb/cccc";
    }
    void malformato()
    {
        QFETCH(QString, testo);
        QVERIFY(!FormatoData::leggi(testo).isValid());
    }

    void dataNonValida()
    {
        // A null date is an empty field, not an error.
        QCOMPARE(FormatoData::formatta(QDate()), QString());
        QCOMPARE(FormatoData::formatta(QDateTime()), QString());
    }
};

QTEST_GUILESS_MAIN(TestFormatoData)
#include "tst_formatodata.moc"
