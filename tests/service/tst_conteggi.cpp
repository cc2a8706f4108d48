// The recalculation FA15 (ACTION_FAP_CONTEGGI): the rows of `item` read by a real XML parser in the
// sales and the purchase order, descriptions in CDATA and split CDATA with markup-like text, the
// percentages of the request and the figures of the user's profession, the whole answer; rows,
// percentages and DOCTYPEs refused with "-1" and a reason; and over HTTP, the session required and
// the service serving on after refusals.

#include "HandlerFixture.h"
#include "ServiceFixture.h"
#include "actions/Conteggi.h"
#include "actions/ConteggiMessages.h"
#include "actions/ProfiloFatturazione.h"
#include "documents/ItemRowMessages.h"
#include "documents/ItemRowParser.h"
#include "http/Messages.h"

#include <QTest>

#include <map>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// One invoice row as the strings that travel in the request, so that a test can write any figure
// in it. The last two fields have defaults, and most initialisers below stop after idIva, which
// gives a taxable line without a price list.
struct Line {
    QString nota;
    QString quantita;
    QString importoUnitario;
    QString sconto;
    QString idIva;
    QString tipoImporto = QStringLiteral("imponibile");
    QString desListino;
};

// A text as the editors write it into a CDATA section: split after "]]" wherever it holds "]]>".
QString cdata(QString text)
{
    // "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>": the first section ends after "a]]" and the
    // second starts with ">", so a parser joins them into the same text. Unsplit, the section
    // would end at the text's own "]]>" and the rest would be read as markup.
    text.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>");
}

// The content goes in unescaped, so free text has to come through cdata() first, while figures and
// ids are passed bare. Both arguments are substituted in one pass, which leaves a percent sign in
// the content as it is.
QString element(const char* name, const QString& content)
{
    return QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(name), content);
}

// One row in the sales-side order, or with `purchase` in the purchase invoices' order (sconto
// right after imponibile).
QString row(const Line& l, bool purchase = false)
{
    // Just one of the two flags is "1". Any kind other than "imponibile" counts as not taxable
    // here, so the kind and the flags of a generated row agree.
    const QString imponibile = l.tipoImporto == u"imponibile" ? QStringLiteral("1") : QStringLiteral("0");
    const QString nonImponibile = l.tipoImporto == u"imponibile" ? QStringLiteral("0") : QStringLiteral("1");
    QString r = element("id", "0") + element("nota", cdata(l.nota)) + element("idIva", l.idIva)
        + element("desIva", cdata("IVA " + l.idIva)) + element("imponibile", imponibile);
    // Either this branch or the one after quantita writes sconto, so both orders hold the same
    // fields once each and differ only in where it stands.
    if (purchase)
        r += element("sconto", l.sconto);
    r += element("nonImponibile", nonImponibile) + element("tipoImporto", l.tipoImporto)
        + element("quantita", l.quantita);
    if (!purchase)
        r += element("sconto", l.sconto);
    // A line without a price-list description gets the id -1, any other the fixed id 7. In the
    // consultant's rows only the second line has one.
    r += element("importoUnitario", l.importoUnitario) + element("idListino", l.desListino.isEmpty() ? "-1" : "7")
        + element("desListino", cdata(l.desListino));
    return element("row", r);
}

// The rows are joined with no element around them, since that is the form the parser takes: rows
// wrapped in a common element are refused further below.
QString rows(const std::vector<Line>& lines, bool purchase = false)
{
    QString out;
    for (const Line& l : lines)
        out += row(l, purchase);
    return out;
}

// The consultant of docs/fiscal.md, example 1, with markup-like descriptions.
const std::vector<Line> consultant {
    { "Consulenza <organizzativa> & \"ore\"", "12", "85.00", "0", "1" },
    { "Analisi dei processi ]]> fase 1", "1", "480.00", "5", "1", "imponibile", "Analisi & verifica" },
    { "Diritti di segreteria anticipati", "1", "35.50", "0", "10", "nonImponibile" },
};
// The surveyor of example 6: three VAT codes.
const std::vector<Line> surveyor {
    { "Rilievo topografico", "1", "1200.00", "0", "1" },
    { "Picchetti e materiale di tracciamento", "1", "75.50", "0", "2" },
    { "Corso di formazione sulla sicurezza", "1", "75.50", "0", "19" },
};

using Figures = std::map<QString, QString>;

// The first eight names are in the order that answersTheTotals() requires of the answer. zeros()
// builds its map from this list, so a total added to the answer must be added here or the
// whole-answer comparisons fail.
const char* const totalNames[] = { "competenzeTotale", "inpsPrevidenziale", "cassaPrevidenziale", "imponibile",
    "importoIva", "ritAcconto", "ritPrevidenziale", "totale", "nettoAPagare", "bollo", "nonImponibile" };

// Starting point of each expected answer: a test then sets only what differs from "0.00". It holds
// no VAT summary row, so by itself it describes the answer to a request without rows.
Figures zeros()
{
    Figures f;
    for (const char* name : totalNames)
        f[QString::fromLatin1(name)] = QStringLiteral("0.00");
    return f;
}

// The answer's totals and its VAT summary rows ("id|rate|nature|taxable|tax").
Figures totalsOf(const Answer& a)
{
    // Totals are keyed by element name and summary rows by VAT code, for example "riepilogoIva 1"
    // with "22||1535.04|337.71", where the empty second part is a rate without a nature. The map
    // sorts its keys, so the order of the answer is lost here and has to be checked apart.
    Figures f;
    for (const Element& e : a.payload()) {
        if (e.name() == u"riepilogoIva")
            f[QStringLiteral("riepilogoIva ") + e.childText("idIva")] = QStringList(
                { e.childText("aliquota"), e.childText("natura"), e.childText("imponibile"), e.childText("imposta") })
                                                                            .join(u'|');
        else
            f[e.name()] = e.text();
    }
    return f;
}

// "name=value" lines, for comparisons that say what differs.
QStringList asText(const Figures& figures)
{
    // The map yields its names sorted, so two sets with the same names line up and the first
    // differing line shows both the name and the value.
    QStringList lines;
    for (const auto& [name, value] : figures)
        lines.append(name + u'=' + value);
    return lines;
}

} // namespace

// Lets Figures be a column of a data table, for addColumn and QFETCH. The macro stands outside the
// namespace and takes the alias because the comma in the map's own type would split its argument.
Q_DECLARE_METATYPE(Figures)

class TestConteggi : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. It fills m_users, on which nearly all of them
    // depend, and a failure here keeps them from running.
    void initTestCase();
    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once per row. The two names have to be changed together.
    void answersTheTotals_data();
    void answersTheTotals();
    void bothRowOrdersGiveTheSameAnswer();
    void profileFiguresFromTheProfession_data();
    void profileFiguresFromTheProfession();
    void profileFiguresOverTheProfession_data();
    void profileFiguresOverTheProfession();
    void noRowsAnswerZeros_data();
    void noRowsAnswerZeros();
    void descriptionsReadWhole_data();
    void descriptionsReadWhole();
    void malformedRowsRefused_data();
    void malformedRowsRefused();
    void doctypeRefused_data();
    void doctypeRefused();
    void percentagesRefused_data();
    void percentagesRefused();
    void rowCountLimit();
    void overHttp();

private:
    [[nodiscard]] qint64 addUser(const QString& name, std::optional<int> idProfessione) const;
    // Takes the user id directly, where a request over HTTP would bring a token: the session is
    // therefore not part of these tests and is checked in overHttp().
    [[nodiscard]] Answer conteggi(qint64 user, const Parameters& parameters) const;

    HandlerFixture m_fixture;
    // User ids by the labels that the data rows use. They are read with at(), which throws on a
    // label that initTestCase() has not added.
    std::map<QString, qint64> m_users;
};

qint64 TestConteggi::addUser(const QString& name, std::optional<int> idProfessione) const
{
    // The name also makes the e-mail address, so accounts with different names differ in both.
    // Without a profession the field stays empty, which is a case of its own in the tests.
    NewAccount account;
    account.userName = name;
    account.email = name + QStringLiteral("@example.com");
    account.nome = QStringLiteral("Anna");
    account.cognome = QStringLiteral("Neri");
    account.idProfessione = idProfessione;
    // The transaction hands back what the lambda returns, which is the new account's id.
    return m_fixture.store().transaction(
        [&](const QSqlDatabase& tx) { return AccountStore::create(tx, account, QDateTime::currentMSecsSinceEpoch()); });
}

Answer TestConteggi::conteggi(qint64 user, const Parameters& parameters) const
{
    return m_fixture.call(&Conteggi::recalculate, user, parameters);
}

void TestConteggi::initTestCase()
{
    QVERIFY(m_fixture.open());
    // The profession ids matter to the expected figures: 8 and 9 withhold on half of the fee and
    // have a social security ceiling of 30057.00 and 45085.00, while 1 and a missing profession
    // use the whole fee and no ceiling.
    m_users["consulente"] = addUser("consulente", 1);
    m_users["geometra"] = addUser("geometra", 5);
    m_users["agente"] = addUser("agente", 8);
    m_users["monomandatario"] = addUser("monomandatario", 9);
    m_users["forfettario"] = addUser("forfettario", 10);
    // The label has a space but the user name does not, as the name also becomes part of an e-mail
    // address.
    m_users["senza professione"] = addUser("senzaprofessione", std::nullopt);
}

void TestConteggi::answersTheTotals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("cassa");
    QTest::addColumn<QString>("inps");
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("rp");
    QTest::addColumn<Figures>("figures");

    // Fees are 12 x 85.00 = 1020.00 plus 480.00 less 5 % = 456.00, so 1476.00. INPS at 4 % adds
    // 59.04, giving 1535.04, on which VAT at 22 % is 337.71.
    Figures f = zeros();
    f["competenzeTotale"] = "1476.00";
    f["inpsPrevidenziale"] = "59.04";
    f["imponibile"] = "1535.04";
    f["importoIva"] = "337.71";
    // Here the withholding is 20 % of 1535.04, the INPS amount included: 307.008, rounded to
    // 307.01.
    f["ritAcconto"] = "307.01";
    // 1535.04 + 337.71 + 35.50 of expenses = 1908.25, and less the 307.01 withheld 1601.24 is left
    // to pay. The expenses have no summary row of their own and, at 35.50, bring no stamp duty.
    f["totale"] = "1908.25";
    f["nettoAPagare"] = "1601.24";
    f["nonImponibile"] = "35.50";
    f["riepilogoIva 1"] = "22||1535.04|337.71";
    QTest::newRow("consultant with an expense line") << "consulente" << rows(consultant) << ""
                                                     << "4"
                                                     << "20"
                                                     << "0" << f;

    // Fees are 1200.00 + 75.50 + 75.50 = 1351.00 and the fund's 5 % adds 67.55, so the taxable
    // amount is 1418.55.
    f = zeros();
    f["competenzeTotale"] = "1351.00";
    f["cassaPrevidenziale"] = "67.55";
    f["imponibile"] = "1418.55";
    f["importoIva"] = "285.13";
    // Unlike INPS in the case above, the fund's share is left out of the withholding: 20 % of
    // 1351.00 = 270.20, not of 1418.55.
    f["ritAcconto"] = "270.20";
    f["bollo"] = "2.00";
    // 1418.55 + 285.13 + 2.00 of stamp duty = 1705.68, and less 270.20 the client pays 1435.48.
    f["totale"] = "1705.68";
    f["nettoAPagare"] = "1435.48";
    f["riepilogoIva 1"] = "22||1260.00|277.20";
    // Each of the two smaller lines comes to 75.50 x 1.05 = 79.275. One is given as 79.27 and the
    // other as 79.28, so that the summary still adds up: 1260.00 + 79.27 + 79.28 = 1418.55.
    // Rounding each by itself would miss that sum by a cent.
    f["riepilogoIva 2"] = "10||79.27|7.93";
    f["riepilogoIva 19"] = "0|N4|79.28|0.00";
    QTest::newRow("surveyor, three VAT codes") << "geometra" << rows(surveyor) << "5"
                                               << "0"
                                               << "20"
                                               << "0" << f;

    // The agent's 50 % share and the 30057.00 ceiling come from the profession.
    f = zeros();
    f["competenzeTotale"] = "32000.00";
    f["imponibile"] = "32000.00";
    f["importoIva"] = "7040.00";
    // Half of 32000.00 is 16000.00, and 23 % of that is 3680.00.
    f["ritAcconto"] = "3680.00";
    // The 50 % share does not apply to social security: the whole fee of 32000.00 is cut to the
    // ceiling, and 8.5 % of 30057.00 = 2554.845 becomes 2554.85. Half the fee would stay below the
    // ceiling and give 1360.00.
    f["ritPrevidenziale"] = "2554.85";
    f["totale"] = "39040.00";
    // 39040.00 - 3680.00 - 2554.85 = 32805.15: both amounts withheld come off the total.
    f["nettoAPagare"] = "32805.15";
    f["riepilogoIva 1"] = "22||32000.00|7040.00";
    QTest::newRow("agent above the ceiling")
        << "agente"
        << rows({ { "Provvigioni su vendite aprile-giugno", "1", "28750.00", "0", "1" },
               { "Premio di produzione", "1", "3250.00", "0", "1" } })
        << "0"
        << "0"
        << "23"
        << "8.5" << f;

    f = zeros();
    f["competenzeTotale"] = "1020.00";
    f["inpsPrevidenziale"] = "40.80";
    // 1020.00 plus 4 % INPS of 40.80. The VAT code has rate 0, so the whole amount lands in one
    // summary row under its nature without tax, and the 2.00 stamp is all that is added to reach
    // 1062.80.
    f["imponibile"] = "1060.80";
    f["bollo"] = "2.00";
    f["totale"] = "1062.80";
    f["nettoAPagare"] = "1062.80";
    f["riepilogoIva 12"] = "0|N2.2|1060.80|0.00";
    QTest::newRow("flat rate with stamp duty")
        << "forfettario"
        << rows({ { "Sviluppo sito web", "1", "900.00", "0", "12" }, { "Hosting annuale", "1", "120.00", "0", "12" } })
        << "0"
        << "4"
        << "0"
        << "0" << f;
}

void TestConteggi::answersTheTotals()
{
    QFETCH(QString, user);
    QFETCH(QString, item);
    QFETCH(QString, cassa);
    QFETCH(QString, inps);
    QFETCH(QString, ra);
    QFETCH(QString, rp);
    QFETCH(Figures, figures);
    const Answer a = conteggi(m_users.at(user),
        { { "item", item }, { "cassaPercentuale", cassa }, { "inpsPercentuale", inps }, { "raPercentuale", ra },
            { "rpPercentuale", rp }, { "idDestinatario", "-1" }, { "tipodoc", "1" } });
    QCOMPARE(a.code(), QStringLiteral("FA15"));
    QCOMPARE(a.message(), QString());
    // Compares the whole answer, so an element too many fails as well as a wrong or absent one.
    QCOMPARE(asText(totalsOf(a)), asText(figures));
    // The eight totals the editors read come first, in their order.
    QStringList names;
    // Reads the payload itself, because the map above has lost the order. The comparison before it
    // returns on failure, so at this point the payload has at least the eleven totals and the
    // index stays in range.
    for (qsizetype i = 0; i < 8; ++i)
        names.append(a.payload()[size_t(i)].name());
    QCOMPARE(names,
        QStringList({ "competenzeTotale", "inpsPrevidenziale", "cassaPrevidenziale", "imponibile", "importoIva",
            "ritAcconto", "ritPrevidenziale", "totale" }));
}

void TestConteggi::bothRowOrdersGiveTheSameAnswer()
{
    // The same lines and percentages in both requests: only the place of sconto in each row
    // differs.
    const Parameters sales { { "item", rows(surveyor) }, { "cassaPercentuale", "5" }, { "raPercentuale", "20" } };
    const Parameters purchase { { "item", rows(surveyor, true) }, { "cassaPercentuale", "5" },
        { "raPercentuale", "20" } };
    const Answer a = conteggi(m_users.at("geometra"), sales);
    const Answer b = conteggi(m_users.at("geometra"), purchase);
    QCOMPARE(a.code(), QStringLiteral("FA15"));
    QCOMPARE(b.toXml(), a.toXml());

    // Makes sure the helper did write the purchase order. If it ignored the flag, the comparisons
    // here would hold two equal inputs against each other and prove nothing.
    QVERIFY(rows(surveyor, true).contains("<imponibile>1</imponibile><sconto>0</sconto><nonImponibile>"));
    const ItemRowParser::Result parsed = ItemRowParser::parse(rows(surveyor, true));
    QVERIFY(parsed.ok());
    // The parsed rows are equal too, so code working on them cannot tell which order was sent.
    QCOMPARE(parsed.rows, ItemRowParser::parse(rows(surveyor)).rows);
}

void TestConteggi::profileFiguresFromTheProfession_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("ritAcconto");
    QTest::addColumn<QString>("ritPrevidenziale");
    QTest::addColumn<QString>("nettoAPagare");
    // 40000.00 at 22 % and 100.00 of expenses: total 40000.00 + 8800.00 + 100.00 + 2.00 stamp = 48902.00;
    // withholding 23 % and social security 8.5 % of the share and up to the ceiling of each profession.
    QTest::newRow("agent, several principals: 50 %, ceiling 30057.00") << "agente"
                                                                       << "4600.00"
                                                                       << "2554.85"
                                                                       << "41747.15";
    // The ceiling of 45085.00 is above the 40000.00 of fees and changes nothing: 8.5 % of 40000.00
    // = 3400.00. The net is 48902.00 - 4600.00 - 3400.00 = 40902.00.
    QTest::newRow("agent, one principal: 50 %, ceiling 45085.00") << "monomandatario"
                                                                  << "4600.00"
                                                                  << "3400.00"
                                                                  << "40902.00";
    // With the whole fee as the base, 23 % of 40000.00 = 9200.00, twice the agents' amount.
    QTest::newRow("consultant: 100 %, no ceiling") << "consulente"
                                                   << "9200.00"
                                                   << "3400.00"
                                                   << "36302.00";
    QTest::newRow("no profession: 100 %, no ceiling") << "senza professione"
                                                      << "9200.00"
                                                      << "3400.00"
                                                      << "36302.00";
}

void TestConteggi::profileFiguresFromTheProfession()
{
    QFETCH(QString, user);
    QFETCH(QString, ritAcconto);
    QFETCH(QString, ritPrevidenziale);
    QFETCH(QString, nettoAPagare);
    // The first line carries VAT and all the fees. The second is only an expense, which enters the
    // total and brings the stamp duty but neither of the two amounts withheld.
    const QString item = rows({ { "Provvigioni", "1", "40000", "0", "1" },
        { "Spese di trasferta", "1", "100", "0", "10", "nonImponibile" } });
    // The INPS and fund percentages are left out and count as zero: the total of 48902.00 has no
    // share of either in it.
    const Answer a
        = conteggi(m_users.at(user), { { "item", item }, { "raPercentuale", "23" }, { "rpPercentuale", "8.5" } });
    QCOMPARE(a.code(), QStringLiteral("FA15"));
    QCOMPARE(single(a, "ritAcconto"), ritAcconto);
    QCOMPARE(single(a, "ritPrevidenziale"), ritPrevidenziale);
    QCOMPARE(single(a, "bollo"), QStringLiteral("2.00"));
    QCOMPARE(single(a, "totale"), QStringLiteral("48902.00"));
    QCOMPARE(single(a, "nettoAPagare"), nettoAPagare);
}

void TestConteggi::profileFiguresOverTheProfession_data()
{
    QTest::addColumn<QString>("raPercImponibile");
    QTest::addColumn<QString>("rpMassimale");
    QTest::addColumn<QString>("bolloImporto");
    QTest::addColumn<QString>("bolloSoglia");
    QTest::addColumn<QString>("ritAcconto");
    QTest::addColumn<QString>("ritPrevidenziale");
    QTest::addColumn<QString>("bollo");
    // A sales agent (50 %, ceiling 30057.00) whose billing profile sets some of the four figures;
    // the lines as above: 40000.00 of fees, 100.00 of expenses without VAT.
    QTest::newRow("none set: the profession's") << ""
                                                << ""
                                                << ""
                                                << ""
                                                << "4600.00"
                                                << "2554.85"
                                                << "2.00";
    // Only the share changes: 23 % of the whole 40000.00 = 9200.00, while the ceiling is still
    // that of the profession. Each of the four figures falls back by itself.
    QTest::newRow("the whole fee withheld") << "100"
                                            << ""
                                            << ""
                                            << ""
                                            << "9200.00"
                                            << "2554.85"
                                            << "2.00";
    // 8.5 % of 10000.00 = 850.00.
    QTest::newRow("a lower ceiling") << ""
                                     << "10000"
                                     << ""
                                     << ""
                                     << "4600.00"
                                     << "850.00"
                                     << "2.00";
    // An explicit 0 is not the same as an empty field: empty falls back to the profession's
    // 30057.00 and gives 2554.85, while 0 lifts the ceiling and gives 8.5 % of 40000.00 = 3400.00.
    QTest::newRow("a ceiling of 0 is no ceiling") << ""
                                                  << "0"
                                                  << ""
                                                  << ""
                                                  << "4600.00"
                                                  << "3400.00"
                                                  << "2.00";
    QTest::newRow("a higher stamp") << ""
                                    << ""
                                    << "4"
                                    << ""
                                    << "4600.00"
                                    << "2554.85"
                                    << "4.00";
    // The 100.00 of expenses without VAT stay below 150, so no stamp is due.
    QTest::newRow("a threshold above the expenses") << ""
                                                    << ""
                                                    << ""
                                                    << "150"
                                                    << "4600.00"
                                                    << "2554.85"
                                                    << "0.00";
    // 80 % of 40000.00 = 32000.00, at 23 % 7360.00; 8.5 % of 20000.00 = 1700.00; and 100.00 of
    // expenses exceed 50, so the stamp of 16 is due.
    QTest::newRow("all four") << "80"
                              << "20000"
                              << "16"
                              << "50"
                              << "7360.00"
                              << "1700.00"
                              << "16.00";
}

void TestConteggi::profileFiguresOverTheProfession()
{
    QFETCH(QString, raPercImponibile);
    QFETCH(QString, rpMassimale);
    QFETCH(QString, bolloImporto);
    QFETCH(QString, bolloSoglia);
    QFETCH(QString, ritAcconto);
    QFETCH(QString, ritPrevidenziale);
    QFETCH(QString, bollo);
    // Static, so one account serves all the rows of the table and each row saves its billing
    // profile over the one before.
    static const qint64 user = addUser("agente.profilato", 8);
    // All four figures are sent each time, the unset ones empty, and an empty one has to clear
    // what an earlier row saved: after the row with a share of 100 the next expects 4600.00 again,
    // the profession's 50 %.
    const Answer saved = m_fixture.call(&ProfiloFatturazione::save, user,
        { { "ragSociale", "Agenzia Neri" }, { "idProfessione", "8" }, { "raPercImponibile", raPercImponibile },
            { "rpMassimale", rpMassimale }, { "bolloImporto", bolloImporto }, { "bolloSoglia", bolloSoglia } });
    QCOMPARE(saved.code(), QStringLiteral("UT61"));

    const QString item = rows({ { "Provvigioni", "1", "40000", "0", "1" },
        { "Spese di trasferta", "1", "100", "0", "10", "nonImponibile" } });
    const Answer a = conteggi(user, { { "item", item }, { "raPercentuale", "23" }, { "rpPercentuale", "8.5" } });
    QCOMPARE(a.code(), QStringLiteral("FA15"));
    QCOMPARE(single(a, "ritAcconto"), ritAcconto);
    QCOMPARE(single(a, "ritPrevidenziale"), ritPrevidenziale);
    QCOMPARE(single(a, "bollo"), bollo);
}

void TestConteggi::noRowsAnswerZeros_data()
{
    QTest::addColumn<bool>("sendItem");
    QTest::newRow("no item") << false;
    QTest::newRow("empty item") << true;
}

void TestConteggi::noRowsAnswerZeros()
{
    QFETCH(bool, sendItem);
    // The percentages are not zero, so zeros in the answer can only come from the lack of rows.
    Parameters p { { "raPercentuale", "20" }, { "inpsPercentuale", "4" } };
    // A parameter that is absent and one that is present but empty reach the handler differently,
    // and both must give the same answer.
    if (sendItem)
        p.append("item", "");
    const Answer a = conteggi(m_users.at("consulente"), p);
    QCOMPARE(a.code(), QStringLiteral("FA15"));
    QCOMPARE(asText(totalsOf(a)), asText(zeros()));
}

void TestConteggi::descriptionsReadWhole_data()
{
    QTest::addColumn<QString>("written"); // the content of <nota> as it travels
    QTest::addColumn<QString>("nota"); // what the service reads
    QTest::newRow("markup characters in CDATA")
        << cdata("<b>Rossi & Figli</b> \"srl\"") << "<b>Rossi & Figli</b> \"srl\"";
    QTest::newRow("closing sequence, split") << cdata("a]]>b") << "a]]>b";
    QTest::newRow("only the closing sequence") << cdata("]]>") << "]]>";
    // The text ends in "]]", which then stands right before the section's own "]]>". The section
    // ends at the last two brackets, so the first two remain part of the text.
    QTest::newRow("closing sequences in a row") << cdata("x]]>]]>y]]") << "x]]>]]>y]]";
    QTest::newRow("split by hand") << "<![CDATA[a]]]]><![CDATA[>b]]>"
                                   << "a]]>b";
    // Outside CDATA the same characters travel as references, and &#233; is read as é.
    QTest::newRow("escaped text") << "&lt;i&gt; &amp; &#233;" << QString::fromUtf8("<i> & é");
    QTest::newRow("text and CDATA mixed") << "uno <![CDATA[<due>]]> tre"
                                          << "uno <due> tre";
    QTest::newRow("predefined entities and references")
        << "&apos;&quot;&#x1F600;&#9;" << QString::fromUtf8("'\"\U0001F600\t");
    // At the start of a text U+FEFF can be taken for a byte order mark and dropped. Here it
    // belongs to the description and has to come through, written as itself or, further below, as
    // a reference.
    QTest::newRow("a leading U+FEFF kept")
        << cdata(QChar(0xFEFF) + QStringLiteral("Consulenza")) << QChar(0xFEFF) + QStringLiteral("Consulenza");
    // Counted in characters: an emoji is one, though it takes two UTF-16 units.
    QTest::newRow("emoji up to the limit") << cdata(QString::fromUtf8("\U0001F600").repeated(ItemRowParser::maxNota))
                                           << QString::fromUtf8("\U0001F600").repeated(ItemRowParser::maxNota);
    QTest::newRow("U+FEFF as a reference, first") << "&#xFEFF;x" << QChar(0xFEFF) + QStringLiteral("x");
    // An XML parser turns a literal carriage return and line feed into a line feed alone. The
    // return therefore travels as &#13;, which has to stand between two sections because
    // references are not expanded inside CDATA.
    QTest::newRow("carriage return as the editors write it") << "<![CDATA[riga 1]]>&#13;<![CDATA[\nriga 2]]>"
                                                             << "riga 1\r\nriga 2";
    QTest::newRow("several lines and blanks") << cdata("riga 1\n  riga 2\n") << "riga 1\n  riga 2\n";
    QTest::newRow("accents and euro sign")
        << cdata(QString::fromUtf8("perizia àèìòù 10 €")) << QString::fromUtf8("perizia àèìòù 10 €");
    QTest::newRow("empty") << ""
                           << "";
}

void TestConteggi::descriptionsReadWhole()
{
    QFETCH(QString, written);
    QFETCH(QString, nota);
    // Written out by hand, as row() would wrap the description in CDATA once more and the forms of
    // writing it under test would be lost.
    const QString item = "<row><id>0</id><nota>" + written
        + "</nota><idIva>1</idIva><desIva><![CDATA[22%]]></desIva><imponibile>100</imponibile>"
          "<nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto><quantita>1</quantita>"
          "<sconto>0</sconto><importoUnitario>100</importoUnitario><idListino>-1</idListino>"
          "<desListino><![CDATA[]]></desListino></row>";
    // The answer to FA15 does not carry the descriptions, so what was read is checked on the
    // parser's own result.
    const ItemRowParser::Result parsed = ItemRowParser::parse(item);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.rows.size(), size_t(1));
    QCOMPARE(parsed.rows.front().nota, nota);
    QCOMPARE(parsed.rows.front().desIva, QStringLiteral("22%"));

    const Answer a = conteggi(m_users.at("consulente"), { { "item", item } });
    QCOMPARE(a.code(), QStringLiteral("FA15"));
    // 1 x 100 plus 22 % VAT = 122.00 for each row of the table: whatever the description holds,
    // the figures after it are still read right.
    QCOMPARE(single(a, "totale"), QStringLiteral("122.00"));
}

void TestConteggi::malformedRowsRefused_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    const QString good = row({ "Consulenza", "1", "100", "0", "1" });
    // Makes one change to a good row, so that it is the only thing to refuse. If the searched text
    // no longer occurred in what row() writes, the row would stay good, be accepted and fail the
    // test.
    const auto with = [&](const QString& from, const QString& to) {
        QString r = good;
        r.replace(from, to);
        return r;
    };

    QTest::newRow("unclosed") << "<row><id>0</id>" << messages::itemMalformed;
    QTest::newRow("tags mismatch") << "<row></riga>" << messages::itemMalformed;
    // The open section runs on to the next "]]>", the one that closes desIva, and swallows the
    // tags in between. The </desIva> that follows then closes nothing that is open.
    QTest::newRow("bad CDATA") << with("<![CDATA[Consulenza]]>", "<![CDATA[Consulenza") << messages::itemMalformed;
    // Built from a QChar because a NUL in a plain string literal would end the string there.
    QTest::newRow("NUL character") << with("Consulenza", QString(QChar(0))) << messages::itemMalformed;
    // Not XML, though a lenient reader takes them: each would store something else than was meant.
    QTest::newRow("bare ampersand") << with("<![CDATA[Consulenza]]>", "Rossi & Figli") << messages::itemMalformed;
    QTest::newRow("undefined entity") << with("<![CDATA[Consulenza]]>", "&xxe;") << messages::itemMalformed;
    QTest::newRow("reference to NUL") << with("<![CDATA[Consulenza]]>", "prima&#0;dopo") << messages::itemMalformed;
    QTest::newRow("reference to a control character")
        << with("<![CDATA[Consulenza]]>", "a&#x1;b") << messages::itemMalformed;
    QTest::newRow("reference to a surrogate")
        << with("<![CDATA[Consulenza]]>", "a&#xD800;b") << messages::itemMalformed;
    QTest::newRow("reference beyond Unicode")
        << with("<![CDATA[Consulenza]]>", "a&#x110000;b") << messages::itemMalformed;
    QTest::newRow("unsplit closing sequence") << with("<![CDATA[Consulenza]]>", "a]]>b") << messages::itemMalformed;
    // The XML is judged before the figure: the answer is that the item is malformed, not that
    // quantita is invalid.
    QTest::newRow("entity in a figure") << with("<quantita>1</quantita>", "<quantita>&uno;</quantita>")
                                        << messages::itemMalformed;
    QTest::newRow("no XML") << "Consulenza 100 euro" << messages::itemOnlyRows;
    QTest::newRow("rows inside an element") << "<righe>" + good + "</righe>" << messages::itemOnlyRows;
    QTest::newRow("text after the rows") << good + "altro" << messages::itemOnlyRows;
    QTest::newRow("XML declaration") << "<?xml version=\"1.0\"?>" + good << messages::itemOnlyRows;
    // Row numbers in the messages count from 1.
    QTest::newRow("text beside the fields") << with("<id>0</id>", "<id>0</id>testo") << messages::rowStrayText.arg(1);
    QTest::newRow("field repeated") << with("<quantita>1</quantita>", "<quantita>1</quantita><quantita>2</quantita>")
                                    << messages::rowFieldRepeated.arg(1).arg("quantita");
    QTest::newRow("VAT code missing") << with("<idIva>1</idIva>", "") << messages::rowFieldMissing.arg(1).arg("idIva");
    QTest::newRow("quantity missing") << with("<quantita>1</quantita>", "")
                                      << messages::rowFieldMissing.arg(1).arg("quantita");
    QTest::newRow("element inside a field") << with("<quantita>1</quantita>", "<quantita><b>1</b></quantita>")
                                            << messages::rowFieldNested.arg(1).arg("quantita");
    QTest::newRow("decimal comma") << with("<quantita>1</quantita>", "<quantita>1,5</quantita>")
                                   << messages::rowFigureInvalid.arg(1).arg("quantita");
    QTest::newRow("price not a number") << with(
        "<importoUnitario>100</importoUnitario>", "<importoUnitario>cento</importoUnitario>")
                                        << messages::rowFigureInvalid.arg(1).arg("importoUnitario");
    // Ten digits are one too many by themselves. The nine digits of 999999999 pass as a figure,
    // and the case of the largest amount further below relies on that.
    QTest::newRow("price with ten digits")
        << with("<importoUnitario>100</importoUnitario>", "<importoUnitario>1000000000</importoUnitario>")
        << messages::rowFigureInvalid.arg(1).arg("importoUnitario");
    QTest::newRow("discount with seven decimals")
        << with("<sconto>0</sconto>", "<sconto>0.0000001</sconto>") << messages::rowFigureInvalid.arg(1).arg("sconto");
    // The search text includes the closing tag, because "imponibile" is also the name of another
    // element in the row.
    QTest::newRow("unknown kind") << with(">imponibile</tipoImporto>", ">esente</tipoImporto>")
                                  << messages::rowKindInvalid.arg(1);
    QTest::newRow("VAT code not a number")
        << with("<idIva>1</idIva>", "<idIva>uno</idIva>") << messages::rowIdInvalid.arg(1).arg("idIva");
    // An empty element is present but not a valid id, so its message differs from the one for an
    // element left out.
    QTest::newRow("VAT code empty") << with("<idIva>1</idIva>", "<idIva></idIva>")
                                    << messages::rowIdInvalid.arg(1).arg("idIva");
    // -1 stands for no price list and is accepted in the good row; the next lower number is not.
    QTest::newRow("price-list id negative") << with("<idListino>-1</idListino>", "<idListino>-2</idListino>")
                                            << messages::rowIdInvalid.arg(1).arg("idListino");
    QTest::newRow("description too long") << with("Consulenza", QString(ItemRowParser::maxNota + 1, u'x'))
                                          << messages::rowFieldTooLong.arg(1).arg("nota").arg(ItemRowParser::maxNota);
    // One emoji more than the limit, counted in characters. Together with the accepted case at
    // exactly maxNota it pins the limit from both sides.
    QTest::newRow("emoji beyond the limit")
        << with("Consulenza", QString::fromUtf8("\U0001F600").repeated(ItemRowParser::maxNota + 1))
        << messages::rowFieldTooLong.arg(1).arg("nota").arg(ItemRowParser::maxNota);
    // 999 is well formed as an id, so it passes the parser's kind of check and is refused only
    // because no such VAT code exists.
    QTest::newRow("unknown VAT code") << with("<idIva>1</idIva>", "<idIva>999</idIva>")
                                      << messages::rowVatUnknown.arg(1);
    QTest::newRow("discount above 100") << with("<sconto>0</sconto>", "<sconto>101</sconto>")
                                        << messages::rowDiscountInvalid.arg(1);
    QTest::newRow("negative discount") << with("<sconto>0</sconto>", "<sconto>-5</sconto>")
                                       << messages::rowDiscountInvalid.arg(1);
    // Each figure is valid alone with its nine digits, but their product is close to 10 to the
    // 18th, so the refusal concerns the amount of the line and not a field.
    QTest::newRow("line beyond the largest amount")
        << with("<quantita>1</quantita>", "<quantita>999999999</quantita>")
               .replace("<importoUnitario>100<", "<importoUnitario>999999999<")
        << messages::rowAmountTooLarge.arg(1);
    // A good first row does not save the request: the whole item is refused, and the message names
    // row 2.
    QTest::newRow("the second row named")
        << good + with("<sconto>0</sconto>", "<sconto>abc</sconto>") << messages::rowFigureInvalid.arg(2).arg("sconto");
}

void TestConteggi::malformedRowsRefused()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    const Answer a = conteggi(m_users.at("consulente"), { { "item", item }, { "raPercentuale", "20" } });
    QCOMPARE(a.code(), QStringLiteral("-1"));
    QCOMPARE(a.message(), message);
    // A refusal brings no totals, not even those of the rows that were good.
    QVERIFY(a.payload().empty());
}

void TestConteggi::doctypeRefused_data()
{
    QTest::addColumn<QString>("item");
    const QString good = row({ "Consulenza", "1", "100", "0", "1" });
    QTest::newRow("internal entities") << "<!DOCTYPE row [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
            + QString(good).replace("Consulenza", "&b;");
    // The whole CDATA section is replaced, since inside it "&x;" would be plain text and not a
    // reference to the entity.
    QTest::newRow("external entity") << "<!DOCTYPE row [<!ENTITY x SYSTEM \"riga-esterna.ent\">]>"
            + QString(good).replace("<![CDATA[Consulenza]]>", "&x;");
    QTest::newRow("external subset") << "<!DOCTYPE row SYSTEM \"http://example.com/row.dtd\">" + good;
    // In these last two cases the DOCTYPE stands where XML does not allow one. The expected
    // message is still the one about the DOCTYPE, not the general one for malformed rows.
    QTest::newRow("after the first row") << good + "<!DOCTYPE row>" + good;
    QTest::newRow("inside a row") << QString(good).replace("<id>0</id>", "<!DOCTYPE row><id>0</id>");
}

void TestConteggi::doctypeRefused()
{
    QFETCH(QString, item);
    const Answer a = conteggi(m_users.at("consulente"), { { "item", item } });
    QCOMPARE(a.code(), QStringLiteral("-1"));
    QCOMPARE(a.message(), messages::itemDoctype);
}

void TestConteggi::percentagesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    // The upper bound is included: 100 is accepted, and 100.5 below is not.
    QTest::newRow("100") << "raPercentuale"
                         << "100" << true;
    QTest::newRow("three decimals") << "cassaPercentuale"
                                    << "4.125" << true;
    // An empty percentage counts as zero and is no error, unlike an empty VAT code in a row.
    QTest::newRow("empty: zero") << "inpsPercentuale"
                                 << "" << true;
    QTest::newRow("above 100") << "raPercentuale"
                               << "100.5" << false;
    QTest::newRow("negative") << "inpsPercentuale"
                              << "-5" << false;
    QTest::newRow("decimal comma") << "rpPercentuale"
                                   << "8,5" << false;
    QTest::newRow("percent sign") << "cassaPercentuale"
                                  << "4%" << false;
    QTest::newRow("words") << "raPercentuale"
                           << "venti" << false;
}

void TestConteggi::percentagesRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    // The rows are good and only the percentage under test is sent, so a refusal can come from
    // nothing else.
    const Answer a = conteggi(m_users.at("consulente"), { { "item", rows(consultant) }, { name, value } });
    if (accepted) {
        QCOMPARE(a.code(), QStringLiteral("FA15"));
    } else {
        QCOMPARE(a.code(), QStringLiteral("-1"));
        // The message carries the parameter's name, which tells the four percentages apart for
        // whoever reads it.
        QCOMPARE(a.message(), messages::percentageInvalid.arg(name));
    }
}

void TestConteggi::rowCountLimit()
{
    // At 0.01 a row, the expected fees of 10.00 also show how many rows were counted: 10.00 / 0.01
    // = 1000.
    const QString one = row({ "Ora di consulenza", "1", "0.01", "0", "1" });
    QString item;
    for (qsizetype i = 0; i < ItemRowParser::maxRows; ++i)
        item += one;
    const Answer full = conteggi(m_users.at("consulente"), { { "item", item } });
    QCOMPARE(full.code(), QStringLiteral("FA15"));
    QCOMPARE(single(full, "competenzeTotale"), QStringLiteral("10.00"));

    // One row beyond the limit refuses the whole item; the rows up to the limit are not calculated
    // on their own.
    const Answer over = conteggi(m_users.at("consulente"), { { "item", item + one } });
    QCOMPARE(over.code(), QStringLiteral("-1"));
    QCOMPARE(over.message(), messages::itemTooManyRows.arg(ItemRowParser::maxRows));
}

void TestConteggi::overHttp()
{
    // A service of its own, with its own accounts: the users of m_fixture do not exist here, so
    // one is registered and signed in first. Profession 1 is that of the consultant, whose figures
    // are expected below.
    RunningService service;
    QVERIFY(service.started());
    QCOMPARE(service.utente(RunningService::registration("lucia", { { "idProfessione", "1" } }))->code(),
        QStringLiteral("1"));
    const auto signedIn = service.signIn("lucia", "password-lucia");
    const std::string token = signedIn->text("token").toStdString();
    const std::string id = signedIn->text("profilo", "idUtente").toStdString();
    QVERIFY(!token.empty() && !id.empty());

    const auto fa15 = [&](const std::string& item, const std::string& tokenSent) {
        Form form { { "action", "FA15" }, { "item", item }, { "inpsPercentuale", "4" }, { "cassaPercentuale", "0" },
            { "raPercentuale", "20" }, { "rpPercentuale", "0" }, { "idDestinatario", "-1" },
            { "idUtenteInLavorazione", id } };
        // An empty token means that the parameter is not sent at all, which gives the case of a
        // request without a session.
        if (!tokenSent.empty())
            form.emplace("token", tokenSent);
        return parse(service.client()->Post("/GestioneDocumenti.do", httplib::Params(form.begin(), form.end())));
    };
    const std::string item = rows(consultant).toStdString();

    const auto answer = fa15(item, token);
    QVERIFY(answer->parsed);
    QCOMPARE(answer->status, 200);
    QCOMPARE(answer->code(), QStringLiteral("FA15"));
    // The same figures as in the consultant's case of answersTheTotals(), now after form encoding,
    // the session and the XML of the answer.
    const std::pair<const char*, const char*> expected[] = { { "competenzeTotale", "1476.00" },
        { "inpsPrevidenziale", "59.04" }, { "cassaPrevidenziale", "0.00" }, { "imponibile", "1535.04" },
        { "importoIva", "337.71" }, { "ritAcconto", "307.01" }, { "ritPrevidenziale", "0.00" }, { "totale", "1908.25" },
        { "nettoAPagare", "1601.24" }, { "bollo", "0.00" } };
    for (const auto& [name, amount] : expected)
        QCOMPARE(answer->text(name), QString::fromLatin1(amount));
    QCOMPARE(answer->text("riepilogoIva", "idIva"), QStringLiteral("1"));
    QCOMPARE(answer->text("riepilogoIva", "imposta"), QStringLiteral("337.71"));

    // The row is not closed. A refused calculation still has HTTP status 200, and only the code
    // "-1" in the answer tells it from a success.
    const auto malformed = fa15("<row><id>0</id><nota><![CDATA[x]]></nota>", token);
    QCOMPARE(malformed->status, 200);
    QCOMPARE(malformed->code(), QStringLiteral("-1"));
    QCOMPARE(malformed->message(), messages::itemMalformed);

    const auto doctype = fa15("<!DOCTYPE row [<!ENTITY e \"boom\">]>" + item, token);
    QCOMPARE(doctype->code(), QStringLiteral("-1"));
    QCOMPARE(doctype->message(), messages::itemDoctype);

    // The first request again after two refusals: the same total shows that neither left anything
    // behind in the service.
    QCOMPARE(fa15(item, token)->text("totale"), QStringLiteral("1908.25"));

    // No token at all, then one that the service did not issue. Both get the same message, and the
    // good item sent along brings no total.
    for (const std::string& wrong : { std::string(), std::string("not-a-token") }) {
        const auto refused = fa15(item, wrong);
        QCOMPARE(refused->code(), QStringLiteral("-1"));
        QCOMPARE(refused->message(), messages::sessionRequired);
        QVERIFY(refused->text("totale").isEmpty());
    }
}

// Supplies main() with an application object that needs no display. The moc file is included after
// it because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// unit.
QTEST_GUILESS_MAIN(TestConteggi)
#include "tst_conteggi.moc"
