/*
 * Tests Config, which turns Settings into service addresses and messages, formats amounts for
 * display and holds the reference lists sent by the service. Amounts are checked as a table of
 * input and expected text. The other tests build a Config from chosen settings and compare its
 * fields, the addresses it composes, and the lists it takes from a parsed Risposta.
 */
#include "Config.h"
#include "Risposta.h"
#include "Settings.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

class TestConfig : public QObject {
    Q_OBJECT

private slots:
    // Input uses a point for decimals and no grouping. Output has two decimals after a comma and
    // points between thousands, with the euro sign after a positive amount but before the digits
    // of a negative one.
    void moneyText_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "0"
                              << "0,00 €";
        QTest::newRow("one million") << "1000000"
                                     << "1.000.000,00 €";
        QTest::newRow("thousands and a half") << "1234.5"
                                              << "1.234,50 €";
        QTest::newRow("negative") << "-1234.5"
                                  << "- €1.234,50";
        QTest::newRow("negative million") << "-1000000.00"
                                          << "- €1.000.000,00";
        QTest::newRow("small negative") << "-0.5"
                                        << "- €0,50";
        // Digits may be missing before the point, but not on both sides: the lone point below is
        // rejected.
        QTest::newRow("fraction only") << ".75"
                                       << "0,75 €";
        QTest::newRow("three digits") << "999.99"
                                      << "999,99 €";
        QTest::newRow("leading zeros") << "000123.4"
                                       << "123,40 €";
        QTest::newRow("half a cent rounds up") << "0.005"
                                               << "0,01 €";
        QTest::newRow("just under half a cent") << "0.0049"
                                                << "0,00 €";
        // The third decimal rounds 99 cents up to 100. The carry turns 999 into 1000, so grouping
        // has to come after rounding.
        QTest::newRow("rounding carries into thousands") << "999.995"
                                                         << "1.000,00 €";
        // A half moves away from zero on both sides: -2.345 becomes -2,35, not -2,34.
        QTest::newRow("negative rounds away from zero") << "-2.345"
                                                        << "- €2,35";
        // The sign must be decided after rounding, or this would show a minus in front of 0,00.
        QTest::newRow("negative zero shows zero") << "-0.001"
                                                  << "0,00 €";
        // At this size neighbouring doubles are 2 apart, so a conversion to double would lose the
        // cents. The amount has to be handled as text or exact digits.
        QTest::newRow("beyond double precision") << "12345678901234567.89"
                                                 << "12.345.678.901.234.567,89 €";
        QTest::newRow("surrounding blanks") << " 12.3 "
                                            << "12,30 €";
        // Not a number in the service's form: an empty text, never an invented figure.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("italian comma") << "1,5"
                                       << "";
        // With two points the text is ambiguous, so it is rejected rather than read as 1234.5.
        QTest::newRow("grouped") << "1.234.5"
                                 << "";
        QTest::newRow("lone minus") << "-"
                                    << "";
        QTest::newRow("lone point") << "."
                                    << "";
        QTest::newRow("exponent") << "1e3"
                                  << "";
    }
    void moneyText()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(Config::getFormattedCurrency(amount), text);
    }

    void constants()
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), QStringLiteral("http://fatture.example:9000/q"));
        s.set(QStringLiteral("supportMailbox"), QStringLiteral("aiuto@example.org"));
        const Config c(s);
        // The missing final slash is added, which lets the endpoint names be appended directly, as
        // in UTENTE_URL below.
        QCOMPARE(c.URL, QStringLiteral("http://fatture.example:9000/q/"));
        QCOMPARE(c.IP, QStringLiteral("fatture.example"));
        QCOMPARE(c.PORT, QStringLiteral("9000"));
        QCOMPARE(c.UTENTE_URL, QStringLiteral("http://fatture.example:9000/q/GestioneUtente.do"));
        QCOMPARE(c.TIPOLOGICA_URL, QStringLiteral("http://fatture.example:9000/q/TipoLogica.do"));
        QVERIFY(c.MSG_002.contains(QStringLiteral("aiuto@example.org")));
        // Untouched settings supply a default service address, and the port is taken from it.
        QCOMPARE(Config(Settings()).PORT, QStringLiteral("8765"));
        Settings senzaPorta;
        senzaPorta.set(QStringLiteral("serviceUrl"), QStringLiteral("http://fatture.example/"));
        // An http address without a port falls back to 80, the standard one for that scheme.
        QCOMPARE(Config(senzaPorta).PORT, QStringLiteral("80"));

        // Every action the client sends has a distinct code and goes to a known endpoint.
        QSet<QString> codici;
        QSet<QString> paths;
        // The known paths are collected first, so that each action's endpoint can be looked up
        // among them.
        for (const auto& [nome, path] : Config::endpoints())
            paths.insert(path);
        for (const Config::Azione& a : Config::azioni()) {
            // Checked before the insert, because a set silently ignores a repeated code.
            QVERIFY2(!codici.contains(a.codice), qPrintable(a.codice));
            codici.insert(a.codice);
            QVERIFY2(paths.contains(a.endpoint), qPrintable(a.endpoint));
        }
    }

    void addresses()
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), QStringLiteral("http://127.0.0.1:8765/"));
        const Config c(s);
        // The arguments are token, user, of and file, while the address puts of before the user.
        // All four are strings, so a swap would compile; the distinct values here reveal it.
        QCOMPARE(c.indirizzoFile(QStringLiteral("tk"), QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("42")),
            QStringLiteral("http://127.0.0.1:8765/GestioneAllegati.do?action=83&token=tk&of=0"
                           "&idUtenteInLavorazione=7&idFile=42"));
        QCOMPARE(c.indirizzoStampa(QStringLiteral("tk"), QStringLiteral("7"), QStringLiteral("42")),
            QStringLiteral("http://127.0.0.1:8765/GestioneAllegati.do?action=87&token=tk"
                           "&idUtenteInLavorazione=7&idFile=42"));
        QCOMPARE(c.indirizzoTemplate(QStringLiteral("tk"), QStringLiteral("7"), QStringLiteral("3")),
            QStringLiteral("http://127.0.0.1:8765/Template.do?action=TP07&token=tk&idUtenteInLavorazione=7&id=3"));
        // Same endpoint as the file and print addresses, but this action names its parameter id,
        // not idFile.
        QCOMPARE(c.indirizzoLogo(QStringLiteral("tk"), QStringLiteral("7"), QStringLiteral("9")),
            QStringLiteral(
                "http://127.0.0.1:8765/GestioneAllegati.do?action=89&token=tk&idUtenteInLavorazione=7&id=9"));

        // A value can never add or change a parameter: each one comes back whole.
        const QString ostile = QStringLiteral("5&idUtenteInLavorazione=1#x y=+%");
        const QUrl url(c.indirizzoFile(ostile, QStringLiteral("7"), ostile, ostile));
        const QUrlQuery q(url);
        // action, token, of, idUtenteInLavorazione and idFile. An unencoded & in any of the three
        // hostile values would raise the number.
        QCOMPARE(q.queryItems().size(), 5);
        QCOMPARE(q.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), ostile);
        QCOMPARE(q.queryItemValue(QStringLiteral("idFile"), QUrl::FullyDecoded), ostile);
        // Asks for all values of the name, since a second one slipped in through the token would
        // not show up in a lookup that returns only the first.
        QCOMPARE(q.allQueryItemValues(QStringLiteral("idUtenteInLavorazione")), QStringList { QStringLiteral("7") });
        // A raw # would have ended the query and moved the rest of the address into the fragment.
        QVERIFY(url.fragment().isEmpty());
    }

    void referenceLists()
    {
        // Covers the three shapes a list can take: ivaXCombo appears once, professione twice, and
        // tipoContatto and pagamenti not at all.
        const Risposta r = Risposta::parse("<root><return_cod>160</return_cod><return_mes/>"
                                           "<ivaXCombo><data>1</data><label>22%</label></ivaXCombo>"
                                           "<professione><data>4</data><label>Avvocato</label><raPerc>20</raPerc>"
                                           "</professione><professione><data>5</data><label>Geometra</label>"
                                           "</professione><selectedIndex>2</selectedIndex></root>");
        // The braces matter: with parentheses, this line would declare a function instead of an
        // object.
        Config c { Settings() };
        c.setListe(r);
        // One element is a list of one; an absent one an empty list.
        QCOMPARE(c.ivaXCombo().size(), 1);
        QCOMPARE(c.ivaXCombo().first().toMap().value(QStringLiteral("label")).toString(), QStringLiteral("22%"));
        QCOMPARE(c.professione().size(), 2);
        QCOMPARE(c.professione().first().toMap().value(QStringLiteral("raPerc")).toString(), QStringLiteral("20"));
        QVERIFY(c.tipoContatto().isEmpty());
        QCOMPARE(c.tipoDocumentoSelectedIndex(), 2);
        QVERIFY(c.pagamenti().isEmpty());

        // A later answer replaces the lists as a whole.
        c.setListe(Risposta::parse("<root><return_cod>160</return_cod></root>"));
        QVERIFY(c.ivaXCombo().isEmpty());
        // Without a selectedIndex the value goes back to -1, meaning no selection, and does not
        // keep the earlier 2.
        QCOMPARE(c.tipoDocumentoSelectedIndex(), -1);
    }
};

QTEST_MAIN(TestConfig)
#include "tst_config.moc"
