// The statistics (DI19, DI00, DI12, DI06, DI03, DI20) on the sums the database keeps: the figures
// of a small fixture of invoices, proforma, quotes, purchase invoices and negative documents over
// two years, as a table; the kept sums equal to the ones recomputed from the documents after a
// random sequence of saves, edits and deletes (on both databases); the check reporting a kept row
// that no longer agrees; the save and delete handlers moving the figures; the pie's "Altri".

#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "ItemRows.h"
#include "actions/Diagrammi.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/FattureAcquisto.h"
#include "actions/Rubrica.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "documents/StatisticsStore.h"
#include "store/Sql.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// The check's reports print these as bare numbers: the texts expected in checkReportsADifference
// need fattura to be kind 1 and acquisto kind 2.
constexpr int fattura = DocumentType::fattura;
constexpr int proforma = DocumentType::proforma;
constexpr int preventivo = DocumentType::preventivo;
constexpr int acquisto = DocumentType::fatturaAcquisto;

// One document of the fixture: kind, date, registration date (purchase invoices), counterparty,
// taxable amount and VAT in cents.
struct Riga {
    int tipo;
    QDate data;
    // Left null for kinds other than purchase invoices. For purchases the expected figures follow
    // this date, not data.
    QDate protocollo;
    const char* controparte;
    // UTF-8 and not owned. document() copies it into a QString, so a temporary such as the result
    // of qPrintable has to live only until that call returns.
    qint64 imponibile;
    qint64 iva;
};

// Builds a document in memory with its totals given directly and no id set. The gross total is
// derived, so 100000 taxable and 22000 VAT give 122000 cents. The running number also serves as
// the printed one.
Document document(const Riga& r, int progressivo)
{
    Document d;
    d.tipoDocumento = r.tipo;
    d.data = r.data;
    d.destinatarioDataProtocollo = r.protocollo;
    d.progressivo = progressivo;
    d.numero = QString::number(progressivo);
    d.controparte.ragSociale = QString::fromUtf8(r.controparte);
    d.totali.imponibile = r.imponibile;
    d.totali.importoIva = r.iva;
    d.totali.totale = r.imponibile + r.iva;
    return d;
}

} // namespace

// Qt Test runs each slot once per database before it goes on to the next slot, so the stores stay
// open side by side and what one slot writes is still there for the later ones. For that reason
// the slots that add documents work under users of their own, and the one that tampers with
// alice's kept rows puts them back.
class TestStatistiche : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void figuresOfTheFixture_data();
    void figuresOfTheFixture();
    void vatByMonth();
    void byCounterpartyLargestFirst();
    void manyCounterpartiesGatherAsAltri();
    void keptSumsFollowRandomChanges();
    void checkReportsADifference();
    void handlersSaveAndDeleteMoveTheFigures();
    void quoteConversionAndPurchasesThroughTheirHandlers();
    void badYearRefused();
    void tagListAnswers();

private:
    HandlerFixture& fixture();
    qint64 insert(qint64 user, const Riga& r);

    // Open stores by database kind, filled on first use by fixture() and kept until the test
    // object is destroyed.
    std::map<QString, std::unique_ptr<HandlerFixture>> m_fixtures;
    // The id of alice in each database. An entry here also tells init() that the fixture is
    // already loaded there.
    std::map<QString, qint64> m_users;
    // Never reset and shared by users and databases, so the documents this class inserts directly
    // into the store all have different numbers.
    int m_numero = 0;
};

// Global data: every slot of the class runs once for each kind listed here and reads the current
// one with QFETCH_GLOBAL.
void TestStatistiche::initTestCase_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// Opens the store of the current database on first use and hands back the same one afterwards. A
// store that does not open ends the whole run through qFatal, since no slot could go on without
// it.
HandlerFixture& TestStatistiche::fixture()
{
    QFETCH_GLOBAL(QString, database);
    // A reference to the map's slot, which operator[] creates as null, so that assigning to f
    // below stores the fixture in the map.
    std::unique_ptr<HandlerFixture>& f = m_fixtures[database];
    if (!f) {
        f = std::make_unique<HandlerFixture>(database);
        if (!f->open())
            qFatal("the %s store did not open", qPrintable(database));
    }
    return *f;
}

// Writes straight through DocumentStore in a transaction of its own, without the save handlers, so
// the kept sums have to follow from the database write itself.
qint64 TestStatistiche::insert(qint64 user, const Riga& r)
{
    const Document d = document(r, ++m_numero);
    return fixture().store().transaction([&](const QSqlDatabase& tx) { return DocumentStore::insert(tx, user, d, 1); });
}

// The fixture: one user with two years of documents, and another user whose documents never count.
void TestStatistiche::init()
{
    QFETCH_GLOBAL(QString, database);
    // Qt Test calls init() before each slot and each data row. Without this return the documents
    // would be added again each time and the figures would grow from test to test.
    if (m_users.count(database))
        return;
    const qint64 alice = fixture().addUser(QStringLiteral("alice"));
    const qint64 bob = fixture().addUser(QStringLiteral("bob"));
    m_users[database] = alice;
    // Amounts are in cents, and the order matters for Rossi: the March spelling belongs to the
    // later document of 2024, so it is the one shown for that year. The credit note brings March
    // revenue to 30000 - 20000 = 10000, which is 100.00. The invoice of 2022 is there for the
    // three-year comparison of DI12.
    const Riga righe[] = {
        { fattura, QDate(2024, 1, 10), {}, "Rossi S.r.l.", 100000, 22000 },
        { fattura, QDate(2024, 1, 20), {}, "Bianchi", 50000, 11000 },
        { fattura, QDate(2024, 3, 5), {}, "ROSSI S.R.L.", 30000, 6600 }, // the same client, other case
        { fattura, QDate(2024, 3, 25), {}, "Bianchi", -20000, -4400 }, // a credit note
        { proforma, QDate(2024, 3, 1), {}, "Rossi S.r.l.", 999900, 219978 }, // never revenue
        { preventivo, QDate(2024, 4, 1), {}, "Verdi", 888800, 195536 }, // never revenue
        { fattura, QDate(2024, 12, 31), {}, "Verdi", 10000, 2200 },
        { acquisto, QDate(2024, 2, 10), QDate(2024, 2, 12), "Fornitore Uno", 40000, 8800 },
        // Dated in 2023, registered in 2024: a cost of January 2024.
        { acquisto, QDate(2023, 12, 28), QDate(2024, 1, 3), "Fornitore Due", 15000, 3300 },
        { acquisto, QDate(2024, 11, 2), QDate(2024, 11, 2), "Fornitore Uno", -5000, -1100 },
        { fattura, QDate(2023, 1, 15), {}, "Rossi S.r.l.", 70000, 15400 },
        { fattura, QDate(2023, 6, 15), {}, "Verdi", 25000, 5500 },
        { acquisto, QDate(2023, 6, 1), QDate(2023, 6, 1), "Fornitore Due", 12000, 2640 },
        { fattura, QDate(2022, 3, 3), {}, "Verdi", 9900, 2178 },
    };
    for (const Riga& r : righe)
        insert(alice, r);
    // Same month and same names as documents of alice, so a sum that forgot the user would show at
    // once: her January revenue would be 9277.00 instead of 1500.00.
    insert(bob, { fattura, QDate(2024, 1, 10), {}, "Rossi S.r.l.", 777700, 171094 });
    insert(bob, { acquisto, QDate(2024, 1, 10), QDate(2024, 1, 10), "Fornitore Uno", 666600, 146652 });
}

// Each row names a handler, a year and the answer's field to read. Rows with key "numero" expect
// twelve monthly figures from January on; rows with key "nome" expect "name=amount" items in any
// order, because the test sorts them.
void TestStatistiche::figuresOfTheFixture_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("anno");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    // month number (or name) -> expected figure
    QTest::addColumn<QStringList>("expected");
    // The handlers list months without documents too, as "0.00", so each monthly expectation
    // starts from twelve zeros.
    const QStringList zero12 { "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
        "0.00" };
    // Takes months numbered from 1 and overwrites just those in a copy of the zeros: { 3, "100.00"
    // } lands at index 2.
    auto months = [&](std::map<int, QString> set) {
        QStringList out = zero12;
        for (const auto& [m, v] : set)
            out[m - 1] = v;
        return out;
    };
    // January is 1000.00 + 500.00 and March 300.00 - 200.00. The proforma of March and the quote
    // of April leave no trace.
    QTest::newRow("DI00 revenue 2024") << "DI00" << 2024 << "numero"
                                       << "ricavi" << months({ { 1, "1500.00" }, { 3, "100.00" }, { 12, "100.00" } });
    // Costs fall in the month of registration: the 150.00 of January come from the invoice dated
    // 28 December 2023. The negative purchase document leaves November below zero.
    QTest::newRow("DI00 costs 2024") << "DI00" << 2024 << "numero"
                                     << "costi" << months({ { 1, "150.00" }, { 2, "400.00" }, { 11, "-50.00" } });
    QTest::newRow("DI00 revenue 2023") << "DI00" << 2023 << "numero"
                                       << "ricavi" << months({ { 1, "700.00" }, { 6, "250.00" } });
    // December stays at zero although a purchase invoice is dated in it, because that one was
    // registered in January 2024.
    QTest::newRow("DI00 costs 2023") << "DI00" << 2023 << "numero"
                                     << "costi" << months({ { 6, "120.00" } });
    // A year with nothing kept still answers with twelve zero months, not with an empty list.
    QTest::newRow("DI00 a year without documents") << "DI00" << 2020 << "numero"
                                                   << "ricavi" << zero12;
    QTest::newRow("DI19 revenue 2024") << "DI19" << 2024 << "numero"
                                       << "totImp" << months({ { 1, "1500.00" }, { 3, "100.00" }, { 12, "100.00" } });
    // VAT follows the registration month just as the costs do: 3300 cents in January, 8800 in
    // February and -1100 in November.
    QTest::newRow("DI19 VAT on costs 2024")
        << "DI19" << 2024 << "numero"
        << "totIvaPassivo" << months({ { 1, "33.00" }, { 2, "88.00" }, { 11, "-11.00" } });
    QTest::newRow("DI12 this year") << "DI12" << 2024 << "numero"
                                    << "ricavi" << months({ { 1, "1500.00" }, { 3, "100.00" }, { 12, "100.00" } });
    // DI12 is asked for 2024 alone and returns the two earlier years in fields of their own, so
    // these figures are those of 2023.
    QTest::newRow("DI12 the year before") << "DI12" << 2024 << "numero"
                                          << "ricaviAnnoPrecedente" << months({ { 1, "700.00" }, { 6, "250.00" } });
    QTest::newRow("DI12 two years before") << "DI12" << 2024 << "numero"
                                           << "ricaviDueAnniPrima" << months({ { 3, "99.00" } });
    // Rossi adds up to 1000.00 + 300.00 over two spellings, and Bianchi is 500.00 less the credit
    // note's 200.00.
    QTest::newRow("DI03 by client 2024") << "DI03" << 2024 << "nome"
                                         << "data"
                                         << QStringList { "ROSSI S.R.L.=1300.00", "Verdi=100.00", "Bianchi=300.00" };
    // Fornitore Uno is 400.00 - 50.00. Fornitore Due has its 150.00 here by registration date, and
    // its 120.00 in 2023.
    QTest::newRow("DI20 by supplier 2024") << "DI20" << 2024 << "nome"
                                           << "data" << QStringList { "Fornitore Due=150.00", "Fornitore Uno=350.00" };
    // The name is chosen within the year asked for, so 2023 keeps the spelling of its own invoice,
    // not the later one of 2024.
    QTest::newRow("DI03 by client 2023") << "DI03" << 2023 << "nome"
                                         << "data" << QStringList { "Rossi S.r.l.=700.00", "Verdi=250.00" };
}

void TestStatistiche::figuresOfTheFixture()
{
    QFETCH(QString, action);
    QFETCH(int, anno);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    QFETCH_GLOBAL(QString, database);
    // All the handlers have one signature, so the table can pick them by code. A row with a code
    // missing here makes at() throw.
    const std::map<QString, Answer (*)(const Parameters&, ActionContext&)> handlers { { "DI19", &Diagrammi::dashboard },
        { "DI00", &Diagrammi::total }, { "DI12", &Diagrammi::lastYears }, { "DI03", &Diagrammi::byClient },
        { "DI20", &Diagrammi::bySupplier } };
    const Answer a = fixture().call(handlers.at(action), m_users[database], { { "anno", QString::number(anno) } });
    // These actions answer with their own code, so the row's action is also the expected code.
    QCOMPARE(a.code(), action);
    // The key decides the shape of the answer: monthly rows are compared position by position and
    // the test ends there, while the pie is handled below.
    if (key == u"numero") {
        QCOMPARE(column(a, "mese", "numero"),
            QStringList({ "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12" }));
        QCOMPARE(column(a, "mese", "nome"), Diagrammi::mesi);
        QCOMPARE(column(a, "mese", field), expected);
        return;
    }
    // The pie's items, the largest first; the name shown is the latest document's.
    QStringList got;
    for (const Element* e : a.elements("voce"))
        got.append(e->childText("nome") + u'=' + e->childText("data"));
    // Puts the expected items in the order the answer must have, comparing the amounts after the
    // '=' as numbers: 1300.00 comes before 300.00. No row has two equal amounts, which this sort
    // would leave in no fixed order.
    std::sort(expected.begin(), expected.end(), [](const QString& x, const QString& y) {
        return x.section(u'=', 1).toDouble() > y.section(u'=', 1).toDouble();
    });
    QCOMPARE(got, expected);
}

// Checks VAT on sales (tipo E) and on purchases (tipo U), month by month, for alice's 2024.
void TestStatistiche::vatByMonth()
{
    QFETCH_GLOBAL(QString, database);
    const Answer a = fixture().call(&Diagrammi::vat, m_users[database], { { "anno", "2024" } });
    QCOMPARE(a.code(), QStringLiteral("DI06"));
    // Twelve months for each of the two kinds, with the empty months included.
    QCOMPARE(a.elements("datiIva").size(), size_t(24));
    // Keyed by kind and month joined, such as "E1" or "U12". A missing pair makes at() throw
    // instead of passing as an empty text.
    std::map<QString, QString> got;
    for (const Element* e : a.elements("datiIva"))
        got[e->childText("tipo") + e->childText("mese")] = e->childText("importo");
    // 220.00 from Rossi and 110.00 from Bianchi; bob's 1710.94 of the same day must stay out.
    QCOMPARE(got.at("E1"), QStringLiteral("330.00"));
    QCOMPARE(got.at("E3"), QStringLiteral("22.00")); // 66.00 less the credit note's 44.00
    QCOMPARE(got.at("E4"), QStringLiteral("0.00")); // the quote is no sale
    QCOMPARE(got.at("E12"), QStringLiteral("22.00"));
    // From the invoice dated December 2023 and registered on 3 January 2024.
    QCOMPARE(got.at("U1"), QStringLiteral("33.00"));
    QCOMPARE(got.at("U2"), QStringLiteral("88.00"));
    QCOMPARE(got.at("U11"), QStringLiteral("-11.00"));
    QCOMPARE(got.at("U12"), QStringLiteral("0.00"));
}

// Unlike the table above, this spells out the order of the items and also checks the document
// counts.
void TestStatistiche::byCounterpartyLargestFirst()
{
    QFETCH_GLOBAL(QString, database);
    const Answer a = fixture().call(&Diagrammi::byClient, m_users[database], { { "anno", "2024" } });
    // Rossi's two spellings are one client, named as the latest document names it.
    QCOMPARE(column(a, "voce", "nome"), QStringList({ "ROSSI S.R.L.", "Bianchi", "Verdi" }));
    QCOMPARE(column(a, "voce", "data"), QStringList({ "1300.00", "300.00", "100.00" }));
    // A credit note counts as a document even though it lowers the amount, hence 2 for Bianchi.
    QCOMPARE(column(a, "voce", "quanti"), QStringList({ "2", "2", "1" }));
}

void TestStatistiche::manyCounterpartiesGatherAsAltri()
{
    QFETCH_GLOBAL(QString, database);
    // A user of its own, so that these clients do not change the figures expected of alice.
    const qint64 carla = fixture().addUser(QStringLiteral("carla"));
    // Ten clients of 10.00 to 100.00, and one whose documents cancel out.
    for (int i = 1; i <= 10; ++i)
        insert(carla,
            { fattura, QDate(2024, 5, i), {}, qPrintable(QStringLiteral("Cliente %1").arg(i, 2, 10, QLatin1Char('0'))),
                i * 1000, 0 });
    // These two sum to zero, so the client must neither get an item nor add its two documents to
    // the gathered count.
    insert(carla, { fattura, QDate(2024, 6, 1), {}, "Annullato", 5000, 0 });
    insert(carla, { fattura, QDate(2024, 6, 2), {}, "Annullato", -5000, 0 });
    const Answer a = fixture().call(&Diagrammi::byClient, carla, { { "anno", "2024" } });
    // The seven largest keep their names and the rest are gathered: 30.00 + 20.00 + 10.00 = 60.00.
    // The gathered item stands last although it is larger than the 40.00 before it.
    QCOMPARE(column(a, "voce", "nome"),
        QStringList({ "Cliente 10", "Cliente 09", "Cliente 08", "Cliente 07", "Cliente 06", "Cliente 05", "Cliente 04",
            Diagrammi::altri }));
    QCOMPARE(column(a, "voce", "data"),
        QStringList({ "100.00", "90.00", "80.00", "70.00", "60.00", "50.00", "40.00", "60.00" }));
    // One document each from Cliente 03, 02 and 01. With the cancelled client's two it would be 5.
    QCOMPARE(column(a, "voce", "quanti").last(), QStringLiteral("3"));
}

// Random inserts, edits (amount, date, kind of year, counterparty) and deletes, each in its own
// transaction; after them the kept sums agree with the documents, and DI00 with sums the test
// makes itself.
void TestStatistiche::keptSumsFollowRandomChanges()
{
    QFETCH_GLOBAL(QString, database);
    HandlerFixture& f = fixture();
    const qint64 dario = f.addUser(QStringLiteral("dario"));
    // The fixed seed gives the same sequence in each run and on both databases, so a failure can
    // be repeated.
    QRandomGenerator random(20261224);
    // "Beta" and "beta" differ in case alone, and the empty name covers documents without a
    // counterparty name, so edits move amounts between these cases as well.
    const char* const names[] = { "Alfa", "Beta", "beta", "Gamma", "" };
    const int kinds[] = { fattura, proforma, preventivo, acquisto };
    // What the database should hold for this user, by document id. The sums made at the end come
    // from here and not from a query.
    std::map<qint64, Document> live;
    for (int step = 0; step < 150; ++step) {
        // With nothing to edit or delete the step has to be an insert; otherwise insert, edit and
        // delete are equally likely.
        const int choice = live.empty() ? 0 : random.bounded(3);
        if (choice == 0) {
            const int tipo = kinds[random.bounded(4)];
            // Days stop at 28 so that the date is valid in every month, February included.
            const QDate data = QDate(2023 + random.bounded(2), 1 + random.bounded(12), 1 + random.bounded(28));
            // The upper bound is exclusive: registration falls 0 to 9 days after the date, and
            // amounts run from -500.00 to 1999.99. Near the end of a month the registration can
            // fall into the next month, or even the next year.
            Document d = document({ tipo, data, tipo == acquisto ? data.addDays(random.bounded(10)) : QDate(),
                                      names[random.bounded(5)], random.bounded(-50000, 200000), 0 },
                ++m_numero);
            d.totali.importoIva = d.totali.imponibile / 5;
            const qint64 id
                = f.store().transaction([&](const QSqlDatabase& tx) { return DocumentStore::insert(tx, dario, d, 1); });
            live[id] = d;
        } else {
            auto it = live.begin();
            std::advance(it, random.bounded(int(live.size())));
            if (choice == 1) {
                Document d = it->second;
                // The copy kept at insert time has no id, so the update needs it filled in from
                // the map key.
                d.id = it->first;
                d.totali.imponibile = random.bounded(-50000, 200000);
                d.totali.importoIva = random.bounded(0, 40000);
                // A shift of up to 40 days back or 39 forward makes a document change month and
                // sometimes year: 10 January 2023 less 20 days is 21 December 2022. This is why
                // 2022 is among the years checked below.
                d.data = d.data.addDays(random.bounded(-40, 40));
                if (d.tipoDocumento == acquisto)
                    d.destinatarioDataProtocollo = d.data.addDays(random.bounded(5));
                // Drawn anew, so an amount may have to leave one counterparty's sum and enter
                // another's in the same update.
                d.controparte.ragSociale = QString::fromUtf8(names[random.bounded(5)]);
                QVERIFY(f.store().transaction(
                    [&](const QSqlDatabase& tx) { return DocumentStore::update(tx, dario, d, 2); }));
                // Reached only when the update succeeded, since a failed QVERIFY leaves the
                // function; the mirror therefore never runs ahead of the database.
                it->second = d;
            } else {
                const qint64 id = it->first;
                QVERIFY(f.store().transaction(
                    [&](const QSqlDatabase& tx) { return DocumentStore::remove(tx, dario, id); }));
                live.erase(it);
            }
        }
    }
    // The check takes no user, so the documents the earlier slots left in this store have to agree
    // as well.
    QCOMPARE(
        f.store().transaction([](const QSqlDatabase& tx) { return StatisticsStore::differences(tx); }), QStringList());
    for (const int anno : { 2022, 2023, 2024 }) {
        // Revenue comes from invoices alone; proforma and quotes in the mirror are passed over.
        // Year and month come from anno() and dataCompetenza(), so this loop tests the summing and
        // not the rule for which date counts.
        qint64 ricavi[12] = {}, costi[12] = {};
        for (const auto& [id, d] : live) {
            if (d.anno() != anno)
                continue;
            if (d.tipoDocumento == fattura)
                ricavi[d.dataCompetenza().month() - 1] += d.totali.imponibile;
            if (d.tipoDocumento == acquisto)
                costi[d.dataCompetenza().month() - 1] += d.totali.imponibile;
        }
        const Answer a = f.call(&Diagrammi::total, dario, { { "anno", QString::number(anno) } });
        const QStringList gotRicavi = column(a, "mese", "ricavi");
        const QStringList gotCosti = column(a, "mese", "costi");
        for (int m = 0; m < 12; ++m) {
            // Dropping the point turns the text back into cents, "-50.00" into -5000, so the
            // comparison is exact and needs no floating point. It relies on the answer always
            // having two decimals.
            QCOMPARE(QString(gotRicavi[m]).remove(u'.').toLongLong(), ricavi[m]);
            QCOMPARE(QString(gotCosti[m]).remove(u'.').toLongLong(), costi[m]);
        }
    }
}

void TestStatistiche::checkReportsADifference()
{
    QFETCH_GLOBAL(QString, database);
    HandlerFixture& f = fixture();
    // The sums have to agree before the tampering, or the count of two differences expected below
    // would mean nothing.
    QCOMPARE(
        f.store().transaction([](const QSqlDatabase& tx) { return StatisticsStore::differences(tx); }), QStringList());
    // A kept row changed behind the triggers' back, then put back.
    const qint64 alice = m_users[database];
    // Does two things in one transaction: adds some cents to alice's invoice sums of March 2024,
    // and deletes one supplier row of her 2023 purchases. Called again with -1 it takes the cent
    // back, while the delete finds no row: MIN over nothing is NULL, which equals no key.
    const auto tamper = [&](qint64 by) {
        f.store().transaction([&](const QSqlDatabase& tx) {
            sql::exec(tx,
                QStringLiteral("UPDATE statistiche_mesi SET imponibile = imponibile + ? WHERE idUtente = ? AND"
                               " tipoDocumento = ? AND anno = 2024 AND mese = 3"),
                { by, alice, fattura });
            sql::exec(tx,
                QStringLiteral("DELETE FROM statistiche_controparti WHERE idUtente = ? AND tipoDocumento = ? AND"
                               " anno = 2023 AND chiave = (SELECT MIN(chiave) FROM statistiche_controparti WHERE"
                               " idUtente = ? AND tipoDocumento = ? AND anno = 2023)"),
                { alice, acquisto, alice, acquisto });
        });
    };
    tamper(1);
    const QStringList found
        = f.store().transaction([](const QSqlDatabase& tx) { return StatisticsStore::differences(tx); });
    // One for the changed month and one for the missing counterparty, in that order. The untouched
    // tables beside them must not be reported.
    QCOMPARE(found.size(), 2);
    // 100.00 plus one cent. VAT (66.00 - 44.00) and the count of two documents were not touched
    // and read the same on both sides.
    QCOMPARE(found[0],
        QStringLiteral("user %1, kind 1, year 2024, month 3: kept 100.01 taxable, 22.00 VAT, 2 documents;"
                       " recomputed 100.00 taxable, 22.00 VAT, 2 documents")
            .arg(alice));
    // The text is checked at its start and its end, which leaves open how the counterparty itself
    // is written in between.
    QVERIFY2(found[1].startsWith(QStringLiteral("user %1, kind 2, year 2023, counterparty").arg(alice)),
        qPrintable(found[1]));
    // A row that is gone reads as zero amount and zero documents, against the one purchase of
    // 120.00 registered in 2023.
    QVERIFY2(
        found[1].endsWith(QStringLiteral("kept 0.00 taxable, 0 documents; recomputed 120.00 taxable, 1 documents")),
        qPrintable(found[1]));
    // Restored, so that the other tests see agreeing sums.
    tamper(-1);
    // Rebuilds the deleted row from the document itself. The fixed count of 1 holds because alice
    // has a single purchase invoice counted in 2023; a second one from the same supplier would
    // need grouping.
    f.store().transaction([&](const QSqlDatabase& tx) {
        sql::exec(tx,
            QStringLiteral("INSERT INTO statistiche_controparti (idUtente, tipoDocumento, anno, chiave, ragSociale,"
                           " imponibile, quanti) SELECT idUtente, tipoDocumento, anno, ragSocialeChiave, ragSociale,"
                           " imponibile, 1 FROM documenti WHERE idUtente = ? AND tipoDocumento = ? AND anno = 2023"),
            { alice, acquisto });
    });
    // Proves that the restoring worked before the next slots use the same store.
    QCOMPARE(
        f.store().transaction([](const QSqlDatabase& tx) { return StatisticsStore::differences(tx); }), QStringList());
}

// Through the save and delete handlers of a sales invoice, as the client saves.
void TestStatistiche::handlersSaveAndDeleteMoveTheFigures()
{
    HandlerFixture& f = fixture();
    const qint64 elena = f.addUser(QStringLiteral("elena"));
    const qint64 client = addClient(f, elena, QStringLiteral("Cliente Prova"));
    const Answer saved = saveInvoice(f, elena, client, QString());
    QCOMPARE(saved.code(), QStringLiteral("FA11.1"));
    const QString id = single(saved, "fattura", "id");
    // Asks the handler anew at each call, so the same expression gives the figure before and after
    // the delete. Index 2 is March, the month in which the helper's invoice counts.
    const auto march = [&] {
        return column(f.call(&Diagrammi::total, elena, { { "anno", "2024" } }), "mese", "ricavi").at(2);
    };
    QCOMPARE(march(), QStringLiteral("1000.00"));
    QCOMPARE(column(f.call(&Diagrammi::byClient, elena, { { "anno", "2024" } }), "voce", "nome"),
        QStringList { "Cliente Prova" });
    const Answer deleted = f.call(&DocumentiSalvataggio::cancel, elena, { { "idDocumento", id } });
    QCOMPARE(deleted.code(), QStringLiteral("FA12"));
    QCOMPARE(march(), QStringLiteral("0.00"));
    // With its last document gone the client leaves the pie altogether instead of staying as an
    // item of 0.00.
    QVERIFY(f.call(&Diagrammi::byClient, elena, { { "anno", "2024" } }).elements("voce").empty());
}

// A quote is no revenue; the invoice made from it is; a purchase invoice saved, moved to another
// registration month and deleted through its own actions moves the costs with it.
void TestStatistiche::quoteConversionAndPurchasesThroughTheirHandlers()
{
    HandlerFixture& f = fixture();
    const qint64 franco = f.addUser(QStringLiteral("franco"));
    const qint64 client = addClient(f, franco, QStringLiteral("Cliente Preventivo"));
    // Made through the address book's own save action; the id in its answer is what the purchase
    // invoices refer to below.
    const qint64 supplier
        = single(f.call(&Rubrica::save, franco,
                     { { "tipoId", "2" }, { "ragSociale", "Fornitore Hosting" }, { "piva", "05831920466" } }),
            "contatto", "id")
              .toLongLong();
    // Quote and invoice share these parameters and differ in kind and date, so both are worth
    // 800.00 and counting the wrong one would show.
    const auto sale = [&](const QString& tipodoc, const QString& data) {
        return Parameters { { "tipodoc", tipodoc }, { "data", data },
            { "destinatarioIdRubrica", QString::number(client) },
            { "item", item({ { "Progetto", QStringLiteral("1"), "imponibile", "1", "0", "800" } }) } };
    };
    // Takes the month from 1 and reads the figure afresh, as costs does below for purchases.
    const auto revenue = [&](int month) {
        return column(f.call(&Diagrammi::total, franco, { { "anno", "2024" } }), "mese", "ricavi").at(month - 1);
    };
    const auto costs = [&](int month) {
        return column(f.call(&Diagrammi::total, franco, { { "anno", "2024" } }), "mese", "costi").at(month - 1);
    };

    const Answer quote = f.call(&DocumentiSalvataggio::quoteSave, franco, sale("6", "05/04/2024"));
    QCOMPARE(quote.code(), QStringLiteral("PR03"));
    QCOMPARE(revenue(4), QStringLiteral("0.00"));
    Parameters made = sale("1", "20/04/2024");
    // Ties the invoice to the quote it is made from. If the quote counted too, April would show
    // 1600.00.
    made.append(QStringLiteral("idPreventivo"), single(quote, "preventivo", "id"));
    QCOMPARE(f.call(&DocumentiSalvataggio::save, franco, made).code(), QStringLiteral("FA11.1"));
    QCOMPARE(revenue(4), QStringLiteral("800.00"));

    // The document date stays 2 May in each call, so any move between months comes from the
    // registration date alone.
    const auto purchase = [&](const QString& registrata, const QString& id) {
        Parameters p { { "numero", "H-7" }, { "data", "02/05/2024" }, { "destinatarioDataProtocollo", registrata },
            { "mittenteIdRubrica", QString::number(supplier) },
            { "item", item({ { "Canone", QStringLiteral("1"), "imponibile", "1", "0", "120" } }, true) } };
        // Without an id the action creates an invoice; with one it saves over the existing
        // document.
        if (!id.isEmpty())
            p.append(QStringLiteral("idDocumento"), id);
        return p;
    };
    const Answer saved = f.call(&FattureAcquisto::save, franco, purchase("03/05/2024", {}));
    QCOMPARE(saved.code(), QStringLiteral("21"));
    const QString id = single(saved, "fattura", "id");
    QCOMPARE(costs(5), QStringLiteral("120.00"));
    // The same invoice registered in June: May has to fall back to zero while June gains the
    // 120.00, so the old amount is taken out and not just the new one added.
    QCOMPARE(f.call(&FattureAcquisto::save, franco, purchase("10/06/2024", id)).code(), QStringLiteral("21"));
    QCOMPARE(costs(5), QStringLiteral("0.00"));
    QCOMPARE(costs(6), QStringLiteral("120.00"));
    QCOMPARE(column(f.call(&Diagrammi::bySupplier, franco, { { "anno", "2024" } }), "voce", "nome"),
        QStringList { "Fornitore Hosting" });
    QCOMPARE(f.call(&FattureAcquisto::cancel, franco, { { "idDocumento", id } }).code(), QStringLiteral("22"));
    QCOMPARE(costs(6), QStringLiteral("0.00"));
    QVERIFY(f.call(&Diagrammi::bySupplier, franco, { { "anno", "2024" } }).elements("voce").empty());
}

void TestStatistiche::badYearRefused()
{
    QFETCH_GLOBAL(QString, database);
    // The list compiles because these handlers share one function type, so a new one with the same
    // signature can simply be added.
    for (const auto handler :
        { &Diagrammi::total, &Diagrammi::lastYears, &Diagrammi::vat, &Diagrammi::byClient, &Diagrammi::bySupplier }) {
        // A year that is not a number must give the error code and an empty payload, rather than
        // figures for some other year.
        const Answer a = fixture().call(handler, m_users[database], { { "anno", "20x4" } });
        QCOMPARE(a.code(), QStringLiteral("-1"));
        QVERIFY(a.payload().empty());
    }
}

// Checks just that the action answers without parameters and with its code; the content is not
// looked at.
void TestStatistiche::tagListAnswers()
{
    QFETCH_GLOBAL(QString, database);
    const Answer a = fixture().call(&Diagrammi::tagList, m_users[database], {});
    QCOMPARE(a.code(), QStringLiteral("142"));
}

// Supplies main(), which runs the slots of the class. The moc output is included after it because
// a Q_OBJECT class defined in a .cpp file needs its meta-object code compiled in the same unit.
QTEST_MAIN(TestStatistiche)
#include "tst_statistiche.moc"
