/*
 * Checks how an XML answer of the service becomes a Risposta and what can be read from it. One
 * table pairs bodies with the three error predicates, a second lists bodies that must be refused
 * with an explanation, and a last test walks a full payload down to nested and repeated elements.
 * Qt Test runs each table's rows through the function of the same name without the _data suffix,
 * so column names and types must match what that function fetches.
 */
#include "Risposta.h"

#include <QTest>

class TestRisposta : public QObject {
    Q_OBJECT

private slots:
    void classification_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("views");
        QTest::addColumn<bool>("onlyMinusOne");
        // The code is inserted untouched, so blanks or an empty string reach the parser just as
        // the row gives them.
        auto risposta = [](const char* cod) {
            return QByteArray("<root><return_cod>") + cod + "</return_cod><return_mes>m</return_mes></root>";
        };
        QTest::newRow("own action code") << risposta("UT62") << false << false << false;
        QTest::newRow("another family's code") << risposta("CO53") << false << false << false;
        QTest::newRow("numeric action code") << risposta("160") << false << false << false;
        QTest::newRow("registration accepted") << risposta("1") << false << false << false;
        QTest::newRow("minus one") << risposta("-1") << true << true << true;
        QTest::newRow("minus two") << risposta("-2") << true << true << false;
        // The predicates differ here: -3 is negative, which is enough for isErrore, but
        // isErroreApplicazione holds only for -1, -2 and a missing code in this table.
        QTest::newRow("other negative") << risposta("-3") << false << true << false;
        QTest::newRow("blanks around") << risposta(" -1 ") << true << true << true;
        QTest::newRow("empty code") << risposta("") << false << false << false;
        // An absent return_cod is not the same as an empty one: absent counts as an application
        // error, while the empty element in the row above raises none of the three.
        QTest::newRow("missing code") << QByteArray("<root><return_mes>m</return_mes></root>") << true << false
                                      << false;
    }
    void classification()
    {
        QFETCH(QByteArray, body);
        const Risposta r = Risposta::parse(body);
        QVERIFY(r.isValid());
        QTEST(r.isErroreApplicazione(), "app");
        QTEST(r.isErrore(), "views");
        QTEST(r.isErroreMenoUno(), "onlyMinusOne");
    }

    void unreadableBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html error page") << QByteArray("<html><body>502 Bad Gateway</body></html>");
        QTest::newRow("plain text") << QByteArray("Internal Server Error");
        // The code itself is complete here, yet the unclosed elements after it must make the whole
        // body invalid.
        QTest::newRow("truncated") << QByteArray("<root><return_cod>160</return_cod><ivaXCombo>");
        QTest::newRow("other root") << QByteArray("<risposta><return_cod>160</return_cod></risposta>");
        // Nothing from the network may declare a DTD: no entity definitions, no external loads.
        QTest::newRow("internal entity") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaa\">]>"
                                                       "<root><return_cod>&a;</return_cod></root>");
        QTest::newRow("external entity") << QByteArray("<!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                                       "<root><return_mes>&x;</return_mes></root>");
    }
    void unreadableBodies()
    {
        QFETCH(QByteArray, body);
        QString errore;
        QVERIFY(!Risposta::parse(body, &errore).isValid());
        QVERIFY(!errore.isEmpty());
    }

    void payload()
    {
        // The body is raw UTF-8, with the bytes c3 a8 standing for one accented letter. The note
        // mixes plain text, an entity and a CDATA section, which must join into a single string:
        // "caffè & " + "part" + "e due".
        const Risposta r = Risposta::parse(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<root><return_cod>CO53</return_cod><return_mes>ok</return_mes>"
            "<contatto><id>1</id><ragSociale><![CDATA[Rossi & Figli <srl>]]></ragSociale>"
            "<note>caff\xc3\xa8 &amp; <![CDATA[part]]>e due</note>"
            "<indirizzo><via>Via Roma 1</via><cap>00100</cap></indirizzo><tag>a</tag><tag>b</tag></contatto>"
            "<pagina>1</pagina></root>");
        QVERIFY(r.isValid());
        QCOMPARE(r.returnCod(), QStringLiteral("CO53"));
        QCOMPARE(r.returnMes(), QStringLiteral("ok"));
        // One element is a list of one; an absent one an empty list.
        const QList<Elemento> contatti = r.lista("contatto");
        QCOMPARE(contatti.size(), 1);
        QVERIFY(r.lista("listino").isEmpty());
        const Elemento c = contatti.first();
        QCOMPARE(c.testo("ragSociale"), QStringLiteral("Rossi & Figli <srl>"));
        QCOMPARE(c.testo("note"), QStringLiteral("caffè & parte due"));
        // A null and an empty QString compare equal, so this accepts either for an absent child.
        QCOMPARE(c.testo("assente"), QString());
        QCOMPARE(c.figli("tag").size(), 2);

        const QVariantMap m = c.toVariantMap();
        QCOMPARE(m.value(QStringLiteral("id")).toString(), QStringLiteral("1"));
        QCOMPARE(m.value(QStringLiteral("indirizzo")).toMap().value(QStringLiteral("cap")).toString(),
            QStringLiteral("00100"));
        // Repeated children gather into a list under one key, whereas a single child such as id
        // stays a plain value and one with children of its own, such as indirizzo, becomes a
        // nested map.
        QCOMPARE(m.value(QStringLiteral("tag")).toList(), (QVariantList { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(r.testo("pagina"), QStringLiteral("1"));

        // Copies share the document: an element outlives the answer it came from.
        Elemento sopravvive;
        {
            const Risposta temporanea = Risposta::parse("<root><return_cod>1</return_cod><x>vivo</x></root>");
            sopravvive = temporanea.elemento("x");
        }
        QCOMPARE(sopravvive.testo(), QStringLiteral("vivo"));
    }
};

QTEST_MAIN(TestRisposta)
#include "tst_risposta.moc"
