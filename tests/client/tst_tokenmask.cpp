/*
 * Checks that token and password values are replaced by *** in text, first on strings handed
 * straight to the mask, then on a warning sent through Qt's message handling. The table rows pair
 * each input with its exact expected output, while the last test records what arrives at a handler
 * sitting behind the mask.
 */
#include "TokenMask.h"

#include <QTest>

namespace {
// At namespace scope because a Qt message handler is a plain function pointer and carries no state
// of its own.
QStringList captured;
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    captured.append(message);
}
}

class TestTokenMask : public QObject {
    Q_OBJECT

private slots:
    void mask_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("image load warning")
            << "qrc:/x.qml:3: Error transferring http://h/GestioneAllegati.do?action=83&token=abc123&of=0 - server"
            << "qrc:/x.qml:3: Error transferring http://h/GestioneAllegati.do?action=83&token=***&of=0 - server";
        QTest::newRow("first parameter") << "?token=s3cr3t"
                                         << "?token=***";
        QTest::newRow("form body") << "user=mario&password=p%40ss&device=IOS"
                                   << "user=mario&password=***&device=IOS";
        QTest::newRow("element") << "<root><token>abc</token></root>"
                                 << "<root><token>***</token></root>";
        QTest::newRow("last in line") << "url http://h/x?a=1&token=zzz"
                                      << "url http://h/x?a=1&token=***";
        QTest::newRow("quoted") << "\"http://h/?token=zz\""
                                << "\"http://h/?token=***\"";
        // From here the rows guard against masking too much: "token" without "=" stays, and so
        // does "mytoken=5".
        QTest::newRow("a word alone is left") << "token expired"
                                              << "token expired";
        QTest::newRow("a longer name is left") << "mytoken=5"
                                               << "mytoken=5";
    }
    void mask()
    {
        QFETCH(QString, in);
        QTEST(TokenMask::mask(in), "out");
    }

    void qtWarningsPassTheMask()
    {
        // Goes in before TokenMask::install(), so that it is the handler the masked text is passed
        // on to.
        qInstallMessageHandler(capture); // stands for whatever handler printed before
        TokenMask::install();
        qWarning("Error transferring http://127.0.0.1/x.do?action=87&token=%s&idFile=1", "deadbeef");
        QCOMPARE(captured.size(), 1);
        QVERIFY(!captured.first().contains(QLatin1String("deadbeef")));
        QVERIFY(captured.first().contains(QLatin1String("token=***&idFile=1")));
    }
};

QTEST_MAIN(TestTokenMask)
#include "tst_tokenmask.moc"
