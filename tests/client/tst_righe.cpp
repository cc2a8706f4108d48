/*
 * Checks document lines from their amounts to their XML rows and the table that holds them. Most
 * tests take their cases from a _data function, and rigaDiProva() supplies the sample record that
 * several of them alter. Written rows are judged in three ways: against exact text, by reading
 * them back with pugixml through leggiItem(), and by passing them through Risposta into records
 * and the table model. Each test builds its own objects, so the order of the tests does not
 * matter, but the steps inside lineTable() build on one another.
 */
#include "FormatoRighe.h"
#include "RigaDocumento.h"
#include "RigheDocumentoModel.h"
#include "Risposta.h"

#include <QSignalSpy>
#include <QTest>

#include <pugixml.hpp>

namespace {

// Each call returns a new record that a test may alter freely. The amounts agree with each other:
// 100 × 3 less 10% is 270.00. The ids 31 and 7 differ from a new line's 0 and -1, so a field lost
// on the way shows up in a comparison.
RigaDocumento rigaDiProva()
{
    RigaDocumento r;
    r.id = QStringLiteral("31");
    r.nota = QStringLiteral("Consulenza fiscale");
    r.idIva = QStringLiteral("1");
    r.desIva = QStringLiteral("22%");
    r.imponibile = QStringLiteral("270.00");
    r.nonImponibile = QStringLiteral("0");
    r.tipoImporto = RigaDocumento::IMPONIBILE;
    r.quantita = QStringLiteral("3");
    r.sconto = QStringLiteral("10");
    r.importoUnitario = QStringLiteral("100");
    r.idListino = QStringLiteral("7");
    r.desListino = QStringLiteral("Ora di consulenza");
    return r;
}

// An element's whole text: its text and CDATA children joined, as a reader of the service does.
QString testoDi(const pugi::xml_node& nodo)
{
    // The pieces are joined as UTF-8 bytes and decoded once at the end. "uno\r\ndue", for
    // instance, arrives as three children: a section "uno", a text holding the carriage return and
    // a section with the rest.
    std::string out;
    for (const pugi::xml_node& figlio : nodo.children()) {
        if (figlio.type() == pugi::node_pcdata || figlio.type() == pugi::node_cdata)
            out += figlio.value();
    }
    return QString::fromStdString(out);
}

// The names are kept in a list beside the map because a QVariantMap sorts its keys and holds each
// one once, which would hide both a wrong order and a repeated field.
struct RigaLetta {
    QStringList nomi;
    QVariantMap valori;
};

// The value of `item` parsed by a real XML parser, as the service reads it: every `row`, with
// its children's names in order and their texts. False when it is no well-formed XML.
bool leggiItem(const QString& item, QList<RigaLetta>& righe)
{
    pugi::xml_document doc;
    // The rows have no common root, which XML requires, so one is put around them. An empty item
    // then parses as well and yields no rows.
    const QByteArray xml = "<item>" + item.toUtf8() + "</item>";
    // parse_default expands references and turns CR LF and lone CR into LF, as XML readers do, so
    // a carriage return survives only if it was written as a reference. The encoding is named to
    // keep the parser from guessing it.
    if (!doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default, pugi::encoding_utf8))
        return false;
    // Any other element or text directly under the root fails the reading. Blank text between rows
    // would go unnoticed, since parse_default drops it.
    for (const pugi::xml_node& nodo : doc.child("item").children()) {
        if (nodo.type() != pugi::node_element || QLatin1String(nodo.name()) != QLatin1String("row"))
            return false;
        RigaLetta letta;
        for (const pugi::xml_node& campo : nodo.children()) {
            if (campo.type() != pugi::node_element)
                return false;
            letta.nomi.append(QString::fromUtf8(campo.name()));
            // A repeated field overwrites the earlier value here, but its name stands twice in
            // nomi.
            letta.valori.insert(QString::fromUtf8(campo.name()), testoDi(campo));
        }
        // Rows are added to the caller's list, which is not cleared first and may hold some rows
        // even when the result is false.
        righe.append(letta);
    }
    return true;
}

} // namespace

// Lets the row order travel as a column of a data table. The macro has to stand outside any
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(FormatoRighe::Ordine)

class TestRighe : public QObject {
    Q_OBJECT

private slots:
    // The total is unit price × quantity × (100 − discount) / 100 at two decimals. Operands are
    // passed as text, as the record keeps them, so that no digit is lost before the calculation
    // starts.
    void lineTotal_data()
    {
        QTest::addColumn<QString>("importoUnitario");
        QTest::addColumn<QString>("quantita");
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("totale"); // empty: no total

        QTest::newRow("price 100, discount 10, quantity 3") << "100"
                                                            << "3"
                                                            << "10"
                                                            << "270.00";
        QTest::newRow("discount 100") << "100"
                                      << "3"
                                      << "100"
                                      << "0.00";
        QTest::newRow("no discount") << "12.5"
                                     << "2"
                                     << "0"
                                     << "25.00";
        QTest::newRow("tenths add up exactly") << "0.1"
                                               << "3"
                                               << "0"
                                               << "0.30";
        // 10 × 2.5 is 25, and 87.5% of it is 21.875, a tie that goes up to 21.88.
        QTest::newRow("fractional quantity") << "10"
                                             << "2.5"
                                             << "12.5"
                                             << "21.88";
        // The discount leaves 66.667%, and 1234567.891 × 0.66667 is 823049.37589 and a little
        // more. Rounding the discount to two decimals first would give another total.
        QTest::newRow("fractional discount") << "1234567.891"
                                             << "1"
                                             << "33.333"
                                             << "823049.38";
        // 59.97 × 0.85 is 50.9745, under half a cent, so it goes down.
        QTest::newRow("three decimals of price") << "19.99"
                                                 << "3"
                                                 << "15"
                                                 << "50.97";
        // Ties at half a cent go away from zero; a double lands below them.
        QTest::newRow("half a cent, from the quantity") << "33.33"
                                                        << "0.5"
                                                        << "0"
                                                        << "16.67";
        QTest::newRow("half a cent, 2.675") << "2.675"
                                            << "1"
                                            << "0"
                                            << "2.68";
        QTest::newRow("half a cent, 1.005") << "1.005"
                                            << "1"
                                            << "0"
                                            << "1.01";
        // Rounding has to happen once, from the exact value: going through 1.005 first would end
        // at 1.01.
        QTest::newRow("just below half a cent") << "1.00499"
                                                << "1"
                                                << "0"
                                                << "1.00";
        // Away from zero means -0.13; rounding ties upwards would give -0.12.
        QTest::newRow("negative half a cent") << "-0.125"
                                              << "1"
                                              << "0"
                                              << "-0.13";
        QTest::newRow("negative rounding to zero has no minus") << "-0.004"
                                                                << "1"
                                                                << "0"
                                                                << "0.00";
        QTest::newRow("credit line") << "50"
                                     << "-2"
                                     << "0"
                                     << "-100.00";
        // The discount is not limited to 100: 100 × (100 − 150) / 100 is -50.
        QTest::newRow("discount above 100") << "100"
                                            << "1"
                                            << "150"
                                            << "-50.00";
        // A discount below zero works as a surcharge: 100 × 110 / 100.
        QTest::newRow("negative discount") << "100"
                                           << "1"
                                           << "-10"
                                           << "110.00";
        // The price has 19 significant digits, while a double holds about 16, so the cents would
        // be lost.
        QTest::newRow("large, beyond a double's digits") << "12345678901234567.89"
                                                         << "3"
                                                         << "0"
                                                         << "37037036703703703.67";
        // The product of price and quantity is 10^18, and multiplied by the 99999 left of the
        // discount it comes near 10^23, past what a 64-bit integer holds. The intermediate result
        // therefore needs a wider form.
        QTest::newRow("large quantity and small discount") << "1000000000"
                                                           << "1000000000"
                                                           << "0.001"
                                                           << "999990000000000000.00";
        QTest::newRow("leading zeros and a trailing point") << "007.50"
                                                            << "2."
                                                            << "0"
                                                            << "15.00";
        // An empty operand is a zero and still gives a total, unlike the unreadable texts further
        // down, which give none.
        QTest::newRow("empty operands count as zero") << ""
                                                      << "1"
                                                      << ""
                                                      << "0.00";
        QTest::newRow("blanks around") << " 4 "
                                       << " 2.5"
                                       << ""
                                       << "10.00";
        // From here on one operand is not a plain number. No total is expected, rather than one
        // worked out from the part that could be read.
        QTest::newRow("second comma") << "12.3,4"
                                      << "1"
                                      << "0"
                                      << "";
        QTest::newRow("lone minus") << "-"
                                    << "1"
                                    << "0"
                                    << "";
        QTest::newRow("a word") << "100"
                                << "tre"
                                << "0"
                                << "";
        QTest::newRow("grouped text") << "1.234.5"
                                      << "1"
                                      << "0"
                                      << "";
    }
    void lineTotal()
    {
        QFETCH(QString, importoUnitario);
        QFETCH(QString, quantita);
        QFETCH(QString, sconto);
        QFETCH(QString, totale);
        const std::optional<QString> calcolato = RigaDocumento::calcolaImporto(importoUnitario, quantita, sconto);
        QCOMPARE(calcolato.value_or(QString()), totale);
        // value_or() turns a missing total into an empty text, so the comparison above cannot tell
        // it from a total that is present but empty. This one can.
        QCOMPARE(calcolato.has_value(), !totale.isEmpty());
    }

    // The two orders differ only in the place of sconto: after quantita for a sale, right after
    // imponibile for a purchase. The note and the two descriptions go into CDATA, the other fields
    // are plain text. Whole strings are compared, so a blank or line break between elements would
    // fail too.
    void rowFormatInBothOrders()
    {
        const RigaDocumento r = rigaDiProva();
        QCOMPARE(FormatoRighe::riga(r, FormatoRighe::Vendita),
            QStringLiteral("<row><id>31</id><nota><![CDATA[Consulenza fiscale]]></nota><idIva>1</idIva>"
                           "<desIva><![CDATA[22%]]></desIva><imponibile>270.00</imponibile>"
                           "<nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
                           "<quantita>3</quantita><sconto>10</sconto><importoUnitario>100</importoUnitario>"
                           "<idListino>7</idListino><desListino><![CDATA[Ora di consulenza]]></desListino></row>"));
        QCOMPARE(FormatoRighe::riga(r, FormatoRighe::Acquisto),
            QStringLiteral("<row><id>31</id><nota><![CDATA[Consulenza fiscale]]></nota><idIva>1</idIva>"
                           "<desIva><![CDATA[22%]]></desIva><imponibile>270.00</imponibile><sconto>10</sconto>"
                           "<nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
                           "<quantita>3</quantita><importoUnitario>100</importoUnitario>"
                           "<idListino>7</idListino><desListino><![CDATA[Ora di consulenza]]></desListino></row>"));

        // Rows follow each other directly, in the table's order; no line is no text at all.
        RigaDocumento seconda;
        seconda.nota = QStringLiteral("Trasferta");
        const QString due = FormatoRighe::item({ r, seconda });
        // Neither call names an order, so this also holds the defaults of item() and riga()
        // together: with different ones, the sample's discount would stand in different places.
        QCOMPARE(due, FormatoRighe::riga(r) + FormatoRighe::riga(seconda));
        QVERIFY(due.startsWith(QLatin1String("<row><id>31</id>")));
        // Only the note was set on the second line; its id 0 is the one a new line starts with.
        QVERIFY(due.contains(QLatin1String("</row><row><id>0</id><nota><![CDATA[Trasferta]]>")));
        QCOMPARE(FormatoRighe::item({}), QString());
        // Tags are not sent.
        QVERIFY(!due.contains(QLatin1String("tag")));
    }

    // The expected column is the exact text written, so the rows fix where a section is split, not
    // just what a reader would get back from it.
    void cdataSections_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("sezioni");

        QTest::newRow("plain") << "Consulenza"
                               << "<![CDATA[Consulenza]]>";
        QTest::newRow("empty") << ""
                               << "<![CDATA[]]>";
        QTest::newRow("markup stays as it is") << "a < b & c > d"
                                               << "<![CDATA[a < b & c > d]]>";
        QTest::newRow("entity text stays as it is") << "&amp; &lt;"
                                                    << "<![CDATA[&amp; &lt;]]>";
        // "]]>" ends a section wherever it stands and cannot be escaped inside one. The text is
        // cut between the brackets and the ">": the first section holds "x]]", the second ">y",
        // and a reader joins them again.
        QTest::newRow("closing sequence splits after ]]") << "x]]>y"
                                                          << "<![CDATA[x]]]]><![CDATA[>y]]>";
        QTest::newRow("closing sequence at the start") << "]]>"
                                                       << "<![CDATA[]]]]><![CDATA[>]]>";
        // The cut falls before the ">", so all three brackets stay in the first section.
        QTest::newRow("three brackets") << "]]]>"
                                        << "<![CDATA[]]]]]><![CDATA[>]]>";
        // Two cuts give three sections, holding "]]", ">]]" and ">"; the middle one closes the
        // first cut and opens the second.
        QTest::newRow("twice") << "]]>]]>"
                               << "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>";
        // Brackets alone need no cut. The last one meets the closing mark as "]]]>", where the
        // parser finds the end at the second bracket and keeps the first as text.
        QTest::newRow("brackets without >") << "a]]b]"
                                            << "<![CDATA[a]]b]]]>";
        // A reader would turn a literal CR LF into LF, and references are not expanded inside
        // CDATA. The section is therefore closed around &#13;, while the line feed can stay
        // inside.
        QTest::newRow("carriage return as a reference") << "uno\r\ndue"
                                                        << "<![CDATA[uno]]>&#13;<![CDATA[\ndue]]>";
        // XML 1.0 does not allow these three characters even as references, so a row that kept
        // them could not be read at all.
        QTest::newRow("characters XML refuses are dropped")
            << QStringLiteral("a\u0001b\u000Bc\uFFFEd") << "<![CDATA[abcd]]>";
    }
    void cdataSections()
    {
        QFETCH(QString, testo);
        QFETCH(QString, sezioni);
        QCOMPARE(FormatoRighe::cdata(testo), sezioni);
    }

    // Fields outside CDATA depend on this escaping: unescaped, the third value would close its own
    // element and open another one inside the row.
    void elementText()
    {
        QCOMPARE(FormatoRighe::testo(QStringLiteral("1234.50")), QStringLiteral("1234.50"));
        QCOMPARE(FormatoRighe::testo(QStringLiteral("-1")), QStringLiteral("-1"));
        QCOMPARE(FormatoRighe::testo(QStringLiteral("1</quantita><x>")), QStringLiteral("1&lt;/quantita&gt;&lt;x&gt;"));
        QCOMPARE(FormatoRighe::testo(QStringLiteral("a&b")), QStringLiteral("a&amp;b"));
    }

    // What a real parser reads back is the very line that was written, whatever its texts hold.
    void rowFormatParsesBack_data()
    {
        QTest::addColumn<FormatoRighe::Ordine>("ordine");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("notaLetta");

        const QList<std::pair<const char*, FormatoRighe::Ordine>> ordini { { "sales", FormatoRighe::Vendita },
            { "purchase", FormatoRighe::Acquisto } };
        for (const auto& [nome, ordine] : ordini) {
            // Starts a row with the order already filled in, leaving the note and its expected
            // reading to the caller. The return type is spelled out because plain deduction would
            // drop the reference, and a QTestData cannot be copied.
            const auto riga
                = [&](const char* caso) -> QTestData& { return QTest::addRow("%s: %s", nome, caso) << ordine; };
            riga("plain") << "Consulenza fiscale"
                          << "Consulenza fiscale";
            riga("markup") << "<b>Tavolo</b> & sedie"
                           << "<b>Tavolo</b> & sedie";
            riga("closing sequence") << "Codice ]]> fine"
                                     << "Codice ]]> fine";
            riga("closing sequences back to back") << "]]>]]]]>>]]"
                                                   << "]]>]]]]>>]]";
            // Sections do not nest: the inner "]]>" would end the outer one, so it is split like
            // any other, while the inner opening is ordinary text.
            riga("a whole CDATA section inside") << "<![CDATA[x]]>"
                                                 << "<![CDATA[x]]>";
            // The lone CR in the middle must come back as well, not just the one before a line
            // feed.
            riga("several lines with CR LF") << "riga uno\r\nriga due\rtre\n"
                                             << "riga uno\r\nriga due\rtre\n";
            riga("accents, euro sign and emoji")
                << QStringLiteral("Caffè 3 € \U0001F600") << QStringLiteral("Caffè 3 € \U0001F600");
            // QStringLiteral takes its length from the literal, so the text goes on after U+0000,
            // where a plain char pointer would end. Tab is among the few control characters that
            // XML allows.
            riga("tab kept, control characters dropped")
                << QStringLiteral("a\tb\u0000c\u001Fd") << QStringLiteral("a\tbcd");
            // Half a surrogate pair stands for no character and has no valid UTF-8 form. The emoji
            // above is a complete pair and has to survive.
            riga("lone surrogate dropped") << QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") << "xy";
        }
    }
    void rowFormatParsesBack()
    {
        QFETCH(FormatoRighe::Ordine, ordine);
        QFETCH(QString, nota);
        QFETCH(QString, notaLetta);

        RigaDocumento prima = rigaDiProva();
        prima.nota = nota;
        prima.desIva = QStringLiteral("0% N4 - Esenti <art. 10>");
        // Puts brackets right before the closing mark of the section, after whatever the note ends
        // with.
        prima.desListino = nota + QStringLiteral("]]");
        // A loaded line carries whatever the service sent, even where only numbers belong.
        prima.quantita = QStringLiteral("1<2&3");
        RigaDocumento seconda;
        seconda.nota = QStringLiteral("]]>");
        // The second line takes the other kind of amount and otherwise the values of a new line,
        // so untouched fields are read back too.
        seconda.tipoImporto = RigaDocumento::NON_IMPONIBILE;

        QList<RigaLetta> lette;
        QVERIFY(leggiItem(FormatoRighe::item({ prima, seconda }, ordine), lette));
        QCOMPARE(lette.size(), 2);
        for (qsizetype i = 0; i < 2; ++i) {
            const RigaDocumento& scritta = i == 0 ? prima : seconda;
            // Comparing the whole list of names finds a missing, repeated or misplaced field,
            // which the lookup by name below could take for an empty value.
            QCOMPARE(lette[i].nomi, FormatoRighe::ordineCampi(ordine));
            for (const QString& campo : FormatoRighe::ordineCampi(ordine)) {
                // The record itself says what to expect, except for the two texts built from the
                // note, where dropped characters make the reading shorter than what was written.
                QString atteso = scritta.campo(campo);
                if (i == 0 && campo == QLatin1String("nota"))
                    atteso = notaLetta;
                if (i == 0 && campo == QLatin1String("desListino"))
                    atteso = notaLetta + QStringLiteral("]]");
                QCOMPARE(lette[i].valori.value(campo).toString(), atteso);
            }
        }
    }

    // The rows read by the client's own answer reader give back the same line records.
    void rowFormatReadAsLines()
    {
        RigaDocumento prima = rigaDiProva();
        prima.nota = QStringLiteral("Prima ]]> riga\r\ncon & senza <tag>");
        RigaDocumento seconda;
        seconda.nota = QStringLiteral("Seconda");
        seconda.quantita = QStringLiteral("0.125");
        const QString item = FormatoRighe::item({ prima, seconda });
        // The rows need a single root here too before the answer reader can take them.
        const Risposta r = Risposta::parse("<root>" + item.toUtf8() + "</root>");
        QVERIFY(r.isValid());
        const QList<Elemento> righe = r.lista("row");
        QCOMPARE(righe.size(), 2);
        // Tags are not part of a row, so the records compared here leave theirs unset.
        QCOMPARE(RigaDocumento::daElemento(righe[0]), prima);
        QCOMPARE(RigaDocumento::daElemento(righe[1]), seconda);

        // A loaded document's lines fill the table in their order.
        RigheDocumentoModel tabella;
        tabella.carica(righe);
        QVERIFY(tabella.haTabella());
        QCOMPARE(tabella.righe(), (QList<RigaDocumento> { prima, seconda }));
        // Loading lines and writing them out again unchanged gives the same text, character by
        // character.
        QCOMPARE(tabella.item(), item);
    }

    // The text has a comma before the decimals and points between thousands, with at least two
    // decimals and at most four. Input may use either a point or a comma as its decimal separator.
    void format_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<QString>("testo");

        QTest::newRow("12.5") << "12.5"
                              << ""
                              << "12,50";
        QTest::newRow("12,5") << "12,5"
                              << ""
                              << "12,50";
        // A third decimal that is not zero is kept, not rounded away to two.
        QTest::newRow("12.125") << "12.125"
                                << ""
                                << "12,125";
        // The fifth decimal is a 5 and rounds the fourth up, from 12,1234 to 12,1235.
        QTest::newRow("five decimals show four") << "12.12345"
                                                 << ""
                                                 << "12,1235";
        // Decimals that are all zeros do not count, which leaves the minimum of two.
        QTest::newRow("12.000") << "12.000"
                                << ""
                                << "12,00";
        QTest::newRow("1234.5") << "1234.5"
                                << ""
                                << "1.234,50";
        QTest::newRow("millions") << "1000000"
                                  << ""
                                  << "1.000.000,00";
        QTest::newRow("zero") << "0"
                              << ""
                              << "0,00";
        QTest::newRow("with the euro") << "1234.5"
                                       << " €"
                                       << "1.234,50 €";
        // A negative amount moves the symbol: minus, blank, symbol without its own blank, figure.
        // Without a symbol, as in the next row, the minus stands right before the figure.
        QTest::newRow("negative with the euro") << "-1234.5"
                                                << " €"
                                                << "- €1.234,50";
        QTest::newRow("negative without a symbol") << "-1234.5"
                                                   << ""
                                                   << "-1.234,50";
        // Only the first comma becomes a point, and the "1.2,3" that is left is no number.
        QTest::newRow("only the first comma") << "1,2,3"
                                              << ""
                                              << "";
        // Without a figure the symbol is left out as well, so no lone euro sign appears.
        QTest::newRow("no figure") << "abc"
                                   << " €"
                                   << "";
        QTest::newRow("empty") << ""
                               << " €"
                               << "";
    }
    void format()
    {
        QFETCH(QString, valore);
        QFETCH(QString, simbolo);
        // QTEST compares with the named column directly, so the expected text needs no QFETCH.
        QTEST(FormatoRighe::format(valore, simbolo), "testo");
    }

    void countDecimal_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<int>("decimali");
        QTest::newRow("none") << "12" << 0;
        QTest::newRow("12.50") << "12.50" << 2;
        QTest::newRow("12.500") << "12.500" << 3;
        // Zeros are ignored only when the whole decimal part consists of them: "12.500" above
        // still counts three.
        QTest::newRow("all zeros") << "12.000" << 0;
        QTest::newRow("empty part") << "12." << 0;
        // The count stops at the second point, so the 3 after it is left out.
        QTest::newRow("up to the second point") << "1.5.3" << 1;
    }
    void countDecimal()
    {
        QFETCH(QString, valore);
        QTEST(FormatoRighe::countDecimal(valore), "decimali");
    }

    void recordFromMapsAndReturns()
    {
        // A field a map lacks keeps the value of a new line.
        const RigaDocumento vuota = RigaDocumento::daMappa({});
        QCOMPARE(vuota.id, QStringLiteral("0"));
        QCOMPARE(vuota.idListino, QStringLiteral("-1"));
        QCOMPARE(vuota.tagId, QStringLiteral("-1"));
        QCOMPARE(RigaDocumento::daMappa(rigaDiProva().toVariantMap()), rigaDiProva());

        // The line entry's object: the id comes from myID, the total is not kept.
        QVariantMap ritorno = rigaDiProva().toVariantMap();
        // With id removed, the 31 expected below can only come from myID.
        ritorno.remove(QStringLiteral("id"));
        ritorno.insert(QStringLiteral("myID"), QStringLiteral("31"));
        ritorno.insert(QStringLiteral("importo"), QStringLiteral("270.00"));
        ritorno.insert(QStringLiteral("tipologiaDati"), RigaDocumento::TIPOLOGIA);
        const RigaDocumento daRitorno = RigaDocumento::daRitorno(ritorno);
        QCOMPARE(daRitorno, rigaDiProva());
        QVERIFY(!daRitorno.toVariantMap().contains(QStringLiteral("importo")));
        QCOMPARE(daRitorno.totale(), QStringLiteral("270.00"));
    }

    // The table without the screens: the content stack and the question need an application and
    // are driven in tst_itemdetail.
    void lineTable()
    {
        RigheDocumentoModel tabella;
        // The spy must exist before the first change, since it records only what is emitted after
        // its creation.
        QSignalSpy modifiche(&tabella, &RigheDocumentoModel::righeModificate);
        QVERIFY(!tabella.haTabella());

        // Builds what the line entry hands back: the fields of a record, its type marker and the
        // id under myID. The map also keeps the record's own id, which is 0, so a row that ends up
        // with 44 shows that myID wins.
        auto ritorno = [](const QString& nota, const QString& id = QStringLiteral("0")) {
            RigaDocumento r;
            r.nota = nota;
            QVariantMap m = r.toVariantMap();
            m.insert(QStringLiteral("myID"), id);
            m.insert(QStringLiteral("tipologiaDati"), RigaDocumento::TIPOLOGIA);
            return QVariant(m);
        };

        // Anything but a line changes nothing.
        QVERIFY(!tabella.gestioneRitorno(QVariantMap()));
        // A type marker of another kind is refused just like a missing one.
        QVERIFY(
            !tabella.gestioneRitorno(QVariantMap { { QStringLiteral("tipologiaDati"), QStringLiteral("listino") } }));
        QVERIFY(!tabella.haTabella());
        QCOMPARE(modifiche.size(), 0);

        // The first line creates the table; later ones are appended.
        QVERIFY(tabella.gestioneRitorno(ritorno(QStringLiteral("A"))));
        QVERIFY(tabella.haTabella());
        QVERIFY(tabella.gestioneRitorno(ritorno(QStringLiteral("B"))));
        QVERIFY(tabella.gestioneRitorno(ritorno(QStringLiteral("C"))));
        QCOMPARE(tabella.count(), 3);
        // One signal for each accepted line; the refused objects above added none.
        QCOMPARE(modifiche.size(), 3);

        // A tapped row is replaced in its place and then forgotten.
        tabella.apriRiga(1);
        QCOMPARE(tabella.indiceSelezionato(), 1);
        QVERIFY(tabella.gestioneRitorno(ritorno(QStringLiteral("B2"), QStringLiteral("44"))));
        // Were the row still selected, the next line would overwrite B2 instead of going to the
        // end, where D is expected.
        QCOMPARE(tabella.indiceSelezionato(), -1);
        QCOMPARE(tabella.count(), 3);
        QCOMPARE(tabella.righe().at(1).nota, QStringLiteral("B2"));
        QCOMPARE(tabella.righe().at(1).id, QStringLiteral("44"));
        QVERIFY(tabella.gestioneRitorno(ritorno(QStringLiteral("D"))));
        QCOMPARE(tabella.righe().at(3).nota, QStringLiteral("D"));

        // A new document from a proforma: every line new again.
        tabella.azzeraId();
        for (const RigaDocumento& r : tabella.righe())
            QCOMPARE(r.id, QStringLiteral("0"));

        // Removing the lines leaves an empty table, which sends an empty text.
        while (tabella.count() > 0)
            QVERIFY(tabella.rimuovi(0));
        // Removing from an empty table is refused with false.
        QVERIFY(!tabella.rimuovi(0));
        // Having no lines differs from having no table: the table outlives its last row and goes
        // only with eliminaTabella().
        QVERIFY(tabella.haTabella());
        QCOMPARE(tabella.item(), QString());
        tabella.eliminaTabella();
        QVERIFY(!tabella.haTabella());
    }
};

// Nothing here opens a window, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestRighe)
#include "tst_righe.moc"
