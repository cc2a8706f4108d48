// The document lists (FA13, PR08, 23) and the dashboard (DI19) on a seeded database: the four
// kinds kept apart, one accounting year at a time, newest first, 20 rows a page, the three
// search parameters; another user's documents never seen; the monthly sums against sums the
// test makes itself from the seeded rows; a deleted contact's documents intact; and the lists
// over HTTP with the token in the query string.

#include "HandlerFixture.h"
#include "ServiceFixture.h"
#include "actions/Diagrammi.h"
#include "actions/Documenti.h"
#include "actions/Paging.h"
#include "actions/Rubrica.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "store/Sql.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <map>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Typed as plain int so that they fit the int test columns, the SQL bindings and QString::number,
// which the checks on tipoDocumento go through.
constexpr int fattura = DocumentType::fattura;
constexpr int proforma = DocumentType::proforma;
constexpr int preventivo = DocumentType::preventivo;
constexpr int acquisto = DocumentType::fatturaAcquisto;

// What was stored and for whom. The id sits beside the document because it is the insert's return
// value, not something the test sets in the document it builds.
struct Seeded {
    qint64 owner = 0;
    qint64 id = 0;
    Document document;
};

// Capitals, an ampersand and an accented letter are here for the searches: "bianchi" has to find
// the first word of the second name and "CITTÀ" the first word of the third.
const char* const counterparties[] = { "Rossi Costruzioni S.r.l.", "BIANCHI & Figli", "Città Nuova S.n.c.",
    "Verdi Giuseppe", "Nuvola Hosting S.p.A." };
// "Sconto 10% cliente" and "Sconto 100 euro" belong together: a search for "10%" that took the
// sign as a wildcard would find both. In the same way "Progetto_alfa" is the only subject with a
// real underscore. Changing these texts can empty or blunt the rows of search_data.
const char* const subjects[] = { "Consulenza tecnica", "Manutenzione sito web", "Progettazione impianto",
    "Sconto 10% cliente", "Sconto 100 euro", "Formazione del personale", "Progetto_alfa" };

// Cents as the answers write them, made here without the service's helper.
QString euro(qint64 cents)
{
    // The remainder is padded to two digits, so 5 cents give "0.05" and 150609 give "1506.09".
    // Amounts must not be negative, since the remainder would then carry a sign of its own.
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString clientDate(QDate date)
{
    // A fixed pattern with leading zeros, independent of the locale: 5 March 2024 gives
    // "05/03/2024".
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Qt Test runs the private slots in declaration order, after initTestCase, and calls a slot once
// for each row of the function of the same name ending in _data. Most tests share one database, so
// what a test adds stays there for the later ones; those that add documents do so for Bob, or in a
// store of their own, and Alice's lists and sums stay as seeded.
class TestDocumenti : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listsNewestFirstByPages_data();
    void listsNewestFirstByPages();
    void rowFields();
    void search_data();
    void search();
    void purchaseInvoiceCountsInItsRegistrationYear();
    void otherUsersDocumentsNeverListed();
    void badRequests_data();
    void badRequests();
    void dashboardSumsByMonth_data();
    void dashboardSumsByMonth();
    void deletedContactLeavesDocumentsIntact();
    void countsFollowEveryChange();
    void documentNeverLinksAnotherUsersContact();
    void overHttpWithTokenInQuery();

private:
    void seed(qint64 owner, int tipo, int year, int count, const QString& subjectPrefix = {});
    [[nodiscard]] Answer list(qint64 owner, const QString& action, const Parameters& parameters) const;
    // The seeded documents the list should show, in its order.
    [[nodiscard]] std::vector<const Seeded*> expected(qint64 owner, int tipo, int year) const;

    // The store shared by the tests. countsFollowEveryChange and overHttpWithTokenInQuery open
    // their own instead.
    HandlerFixture m_fixture;
    // A fixed seed gives the same rows on every run, so a failure can be repeated. Adding,
    // removing or reordering draws in seed(), or its calls in initTestCase, changes all rows that
    // follow, and with them what the searches find.
    QRandomGenerator m_random { 20240611 };
    // The test's own record, from which expected lists and sums are worked out. A document stored
    // for Alice but not added here would make those comparisons fail. expected() returns pointers
    // into this vector, so nothing may be appended while they are in use.
    std::vector<Seeded> m_seeded;
    // The last number given for each pair of owner-and-kind key and year; a missing entry starts
    // at zero, so the first document gets 1.
    std::map<std::pair<int, int>, int> m_numbers;
    qint64 m_alice = 0;
    qint64 m_bob = 0;
};

// Stores count documents of one kind in one year and records each in m_seeded. Day offsets are
// rounded down to a multiple of three, so a draw of 100 gives 99 and a whole year has at most 122
// different dates, few enough for the larger groups to share some.
void TestDocumenti::seed(qint64 owner, int tipo, int year, int count, const QString& subjectPrefix)
{
    for (int i = 0; i < count; ++i) {
        Document d;
        d.tipoDocumento = tipo;
        // Several documents share a day, so that the number decides among them; numbers are
        // given out of date order, so that the date decides before the number.
        d.data = QDate(year, 1, 1).addDays(m_random.bounded(QDate(year, 1, 1).daysInYear()) / 3 * 3);
        // Only purchases get a registration date, two days after their own. The cap keeps it
        // within the year: in 2023 the latest possible date is 30 December, and two days more
        // would move the document into 2024 and upset the counts seeded per year.
        if (tipo == acquisto) {
            d.destinatarioDataProtocollo = std::min(d.data.addDays(2), QDate(year, 12, 31));
            d.destinatarioLiquidato = m_random.bounded(2) == 1;
        } else {
            // The flag is set on one side only, according to the kind; rowFields then checks that
            // the row shows this side and leaves the other out.
            d.mittenteLiquidato = m_random.bounded(2) == 1;
        }
        // Owner and kind are packed into one key, so owner 2 with kind 5 gives 205. Keys stay
        // distinct as long as kinds are below 100.
        d.progressivo = ++m_numbers[{ int(owner) * 100 + tipo, year }];
        // A purchase carries a number in the supplier's style, different from progressivo: the
        // third of 2024 is "FPR 21/24". The first is "FPR 7/24", which is what the search for "fpr
        // 7" relies on.
        d.numero = tipo == acquisto ? QStringLiteral("FPR %1/%2").arg(d.progressivo * 7).arg(year % 100)
                                    : QString::number(d.progressivo);
        d.oggetto = subjectPrefix + QString::fromUtf8(subjects[m_random.bounded(int(std::size(subjects)))]);
        d.controparte.ragSociale = QString::fromUtf8(counterparties[m_random.bounded(int(std::size(counterparties)))]);
        // Cents, from 1 to 499999, as the upper bound is exclusive. Never zero, so each invoice
        // adds something to the dashboard's taxable sum.
        d.totali.imponibile = m_random.bounded(1, 500000);
        // Integer division drops the fraction of a cent: 1001 gives 22022 / 100 = 220. The tests
        // compare with this stored figure and do not work the tax out again.
        d.totali.importoIva = d.totali.imponibile * 22 / 100;
        d.totali.totale = d.totali.imponibile + d.totali.importoIva;
        DocumentLine line;
        line.nota = d.oggetto;
        line.importo = d.totali.imponibile;
        d.righe.push_back(line);
        // Each document has a transaction of its own. The lambda reads d by reference, so d may be
        // moved into m_seeded only after the insert has returned.
        const qint64 id = m_fixture.store().transaction(
            [&](const QSqlDatabase& tx) { return DocumentStore::insert(tx, owner, d, 1); });
        m_seeded.push_back({ owner, id, std::move(d) });
    }
}

// The sizes matter. Alice's 47 invoices fill pages of 20, 20 and 7, and her 23 quotes and 25
// purchases each spill onto a second page; rowFields needs at least 20 of these three kinds in
// 2024. Bob's subjects all start with a text that none of Alice's contain, which
// otherUsersDocumentsNeverListed searches for.
void TestDocumenti::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which could do nothing without the
    // store.
    QVERIFY(m_fixture.open());
    m_alice = m_fixture.addUser(QStringLiteral("alice"));
    m_bob = m_fixture.addUser(QStringLiteral("bob"));
    seed(m_alice, fattura, 2024, 47);
    seed(m_alice, proforma, 2024, 8);
    seed(m_alice, preventivo, 2024, 23);
    seed(m_alice, acquisto, 2024, 25);
    seed(m_alice, fattura, 2023, 12);
    seed(m_alice, acquisto, 2023, 5);
    for (const int tipo : { fattura, proforma, preventivo, acquisto })
        seed(m_bob, tipo, 2024, 6, QStringLiteral("Segreto di Bob: "));
}

// Calls the handler for the action directly, without HTTP. Whatever is not PR08 or 23 goes to the
// invoice list, which also serves proformas when tipodoc is 5, so DI19 must not be passed here.
Answer TestDocumenti::list(qint64 owner, const QString& action, const Parameters& parameters) const
{
    if (action == u"PR08")
        return m_fixture.call(&Documenti::listQuotes, owner, parameters);
    if (action == u"23")
        return m_fixture.call(&Documenti::listPurchaseInvoices, owner, parameters);
    return m_fixture.call(&Documenti::listInvoices, owner, parameters);
}

// Works out the right list from m_seeded alone, without asking the service, so that both cannot
// share a mistake. The result is the whole year, not one page.
std::vector<const Seeded*> TestDocumenti::expected(qint64 owner, int tipo, int year) const
{
    std::vector<const Seeded*> out;
    for (const Seeded& s : m_seeded) {
        // The registration date decides the year when there is one: a purchase dated 30 December
        // 2023 and registered on 3 January 2024 belongs to 2024.
        const QDate accounting
            = s.document.destinatarioDataProtocollo.isValid() ? s.document.destinatarioDataProtocollo : s.document.data;
        if (s.owner == owner && s.document.tipoDocumento == tipo && accounting.year() == year)
            out.push_back(&s);
    }
    // The order goes by the document's own date even for purchases, whose year came from the
    // registration date. Ties fall to the higher progressivo, and since seed() never repeats a
    // number within one owner, kind and year, the order is fully determined.
    std::sort(out.begin(), out.end(), [](const Seeded* a, const Seeded* b) {
        if (a->document.data != b->document.data)
            return a->document.data > b->document.data;
        return a->document.progressivo > b->document.progressivo;
    });
    return out;
}

// The last column names the element that holds a row: proformas and purchases come as "fattura",
// like invoices, and only quotes as "preventivo".
void TestDocumenti::listsNewestFirstByPages_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("tipodoc"); // empty: not sent
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("row");
    QTest::newRow("invoices, tipodoc absent") << "FA13" << QString() << fattura << 2024 << "fattura";
    QTest::newRow("invoices, tipodoc 1") << "FA13"
                                         << "1" << fattura << 2024 << "fattura";
    QTest::newRow("invoices of the year before") << "FA13"
                                                 << "1" << fattura << 2023 << "fattura";
    QTest::newRow("proforma") << "FA13"
                              << "5" << proforma << 2024 << "fattura";
    QTest::newRow("quotes") << "PR08" << QString() << preventivo << 2024 << "preventivo";
    QTest::newRow("purchase invoices") << "23" << QString() << acquisto << 2024 << "fattura";
    // An empty list is still expected to have one page, so the test asks for pages 1 and 2 and
    // both must be empty.
    QTest::newRow("a year without documents") << "FA13"
                                              << "1" << fattura << 2019 << "fattura";
}

void TestDocumenti::listsNewestFirstByPages()
{
    QFETCH(QString, action);
    QFETCH(QString, tipodoc);
    QFETCH(int, tipo);
    QFETCH(int, year);
    QFETCH(QString, row);
    QStringList want;
    for (const Seeded* s : expected(m_alice, tipo, year))
        want.append(QString::number(s->id));
    // Rounds up, with one page as the minimum: 47 rows give 66 / 20 = 3, 20 give 39 / 20 = 1, and
    // none give 19 / 20 = 0, raised to 1.
    const int pages = std::max(1, int((want.size() + 19) / 20));

    QStringList got;
    // Goes one page past the last. That page must answer normally, with its own number and the
    // true page count but no rows.
    for (int page = 1; page <= pages + 1; ++page) {
        Parameters p { { "annoContabile", QString::number(year) }, { "pagina", QString::number(page) } };
        if (!tipodoc.isEmpty())
            p.append(QStringLiteral("tipodoc"), tipodoc);
        const Answer a = list(m_alice, action, p);
        // A list that succeeds answers with the action as its code, whereas a refused request has
        // "-1".
        QCOMPARE(a.code(), action);
        QCOMPARE(single(a, "pagina"), QString::number(page));
        QCOMPARE(single(a, "pagine"), QString::number(pages));
        const QStringList ids = column(a, row, "id");
        QVERIFY(ids.size() <= 20);
        // Pages before the last must be full; together with the final comparison this fixes where
        // each page begins.
        if (page < pages)
            QCOMPARE(ids.size(), 20);
        if (page > pages)
            QCOMPARE(ids.size(), 0);
        // The other row element is never used.
        QVERIFY(a.elements(row == u"fattura" ? QStringLiteral("preventivo") : QStringLiteral("fattura")).empty());
        for (const Element* e : a.elements(row))
            QCOMPARE(e->childText(QStringLiteral("tipoDocumento")), QString::number(tipo));
        got += ids;
    }
    // Joining the pages and comparing them in order catches a row lost, repeated or swapped at a
    // page boundary, which checks on single pages could miss.
    QCOMPARE(got, want);
}

// Compares the first page field by field with the expected documents at the same positions.
// Neither pagina nor tipodoc is sent, so the defaults are tested as well: page 1, and invoices for
// FA13.
void TestDocumenti::rowFields()
{
    for (const int tipo : { fattura, preventivo, acquisto }) {
        const auto want = expected(m_alice, tipo, 2024);
        const QString action = tipo == fattura ? QStringLiteral("FA13")
            : tipo == preventivo               ? QStringLiteral("PR08")
                                               : QStringLiteral("23");
        const Answer a = list(m_alice, action, { { "annoContabile", "2024" } });
        const auto rows = a.elements(tipo == preventivo ? QStringLiteral("preventivo") : QStringLiteral("fattura"));
        QCOMPARE(rows.size(), size_t(20));
        for (size_t i = 0; i < rows.size(); ++i) {
            const Document& d = want[i]->document;
            const Element& r = *rows[i];
            QCOMPARE(r.childText(QStringLiteral("id")), QString::number(want[i]->id));
            QCOMPARE(r.childText(QStringLiteral("numero")), d.numero);
            QCOMPARE(r.childText(QStringLiteral("data")), clientDate(d.data));
            QCOMPARE(r.childText(QStringLiteral("ragSociale")), d.controparte.ragSociale);
            QCOMPARE(r.childText(QStringLiteral("oggetto")), d.oggetto);
            QCOMPARE(r.childText(QStringLiteral("totale")), euro(d.totali.totale));
            // Each side's own settlement flag, and only that one.
            const bool sales = tipo != acquisto;
            const QString flag = sales ? QStringLiteral("mittenteLiquidato") : QStringLiteral("destinatarioLiquidato");
            const QString other = sales ? QStringLiteral("destinatarioLiquidato") : QStringLiteral("mittenteLiquidato");
            QCOMPARE(r.childText(flag),
                (sales ? d.mittenteLiquidato : d.destinatarioLiquidato) ? QStringLiteral("1") : QStringLiteral("0"));
            // The element must be missing altogether; an "0" for the other side would fail too.
            QVERIFY(!r.child(other));
        }
    }
}

// Each row sets the texts to send and the kind whose list is searched; search() works out the
// matches itself, so no expected ids are written here.
void TestDocumenti::search_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("oggetto"); // empty: not sent
    QTest::addColumn<QString>("destinatario");
    QTest::addColumn<QString>("mittente");
    QTest::addColumn<QString>("numFattura");
    QTest::addColumn<int>("tipo");

    QTest::newRow("subject only") << "FA13"
                                  << "MANUTENZIONE" << QString() << QString() << QString() << fattura;
    QTest::newRow("client only") << "FA13" << QString() << "rossi" << QString() << QString() << fattura;
    // Ignoring case has to work beyond the plain Latin letters: a capital À must find the small à
    // in "Città Nuova S.n.c.".
    QTest::newRow("accented client") << "FA13" << QString() << "CITTÀ" << QString() << QString() << fattura;
    QTest::newRow("number only") << "FA13" << QString() << QString() << QString() << "1" << fattura;
    QTest::newRow("the client's way, one text in all three") << "FA13"
                                                             << "bianchi"
                                                             << "bianchi" << QString() << "bianchi" << fattura;
    QTest::newRow("a number in all three") << "FA13"
                                           << "4"
                                           << "4" << QString() << "4" << fattura;
    // Must find "Sconto 10% cliente" but not "Sconto 100 euro", which an unescaped SQL LIKE
    // pattern would also return.
    QTest::newRow("a literal % in all three") << "FA13"
                                              << "10%"
                                              << "10%" << QString() << "10%" << fattura;
    // In a LIKE pattern an unescaped underscore stands for any one character, so it would return
    // every document instead of just those on "Progetto_alfa".
    QTest::newRow("a literal _") << "FA13"
                                 << "_"
                                 << "_" << QString() << "_" << fattura;
    // mittente belongs to the purchases' side. Sent alone for invoices it counts as no search, and
    // all 47 invoices of the year are expected.
    QTest::newRow("invoices ignore mittente") << "FA13" << QString() << QString() << "rossi" << QString() << fattura;
    QTest::newRow("proforma by client") << "FA13" << QString() << "verdi" << QString() << QString() << proforma;
    QTest::newRow("quotes, the client's way") << "PR08"
                                              << "sito"
                                              << "sito" << QString() << "sito" << preventivo;
    QTest::newRow("purchases by mittente") << "23" << QString() << QString() << "nuvola" << QString() << acquisto;
    // Among Alice's 25 purchases this text finds the numbers that begin with 7, that is 7, 70 and
    // 77, from the first, tenth and eleventh documents.
    QTest::newRow("purchases, supplier's number") << "23"
                                                  << "fpr 7" << QString() << "fpr 7"
                                                  << "fpr 7" << acquisto;
    QTest::newRow("purchases ignore destinatario")
        << "23" << QString() << "nuvola" << QString() << QString() << acquisto;
}

void TestDocumenti::search()
{
    QFETCH(QString, action);
    QFETCH(QString, oggetto);
    QFETCH(QString, destinatario);
    QFETCH(QString, mittente);
    QFETCH(QString, numFattura);
    QFETCH(int, tipo);
    Parameters p { { "annoContabile", "2024" } };
    // Proformas share FA13 with invoices and are only reached through tipodoc.
    if (tipo == proforma)
        p.append(QStringLiteral("tipodoc"), QStringLiteral("5"));
    for (const auto& [name, value] : { std::pair { "oggetto", oggetto }, std::pair { "destinatario", destinatario },
             std::pair { "mittente", mittente }, std::pair { "numFattura", numFattura } }) {
        // Empty texts are left out of the request, so a row tests a missing parameter, not an
        // empty one.
        if (!value.isEmpty())
            p.append(QString::fromLatin1(name), value);
    }
    // The counterparty is searched by the parameter of the kind's side only.
    const QString counterparty = tipo == acquisto ? mittente : destinatario;
    QStringList want;
    for (const Seeded* s : expected(m_alice, tipo, 2024)) {
        const Document& d = s->document;
        // When only the parameter of the wrong side was sent, nothing counts as searched and the
        // whole year is expected.
        const bool searched = !oggetto.isEmpty() || !counterparty.isEmpty() || !numFattura.isEmpty();
        // One matching field is enough, as the three are joined by "or". Each text is tested for
        // emptiness first because QString::contains is true for an empty string, which would make
        // every document match.
        const bool match = (!oggetto.isEmpty() && d.oggetto.contains(oggetto, Qt::CaseInsensitive))
            || (!counterparty.isEmpty() && d.controparte.ragSociale.contains(counterparty, Qt::CaseInsensitive))
            || (!numFattura.isEmpty() && d.numero.contains(numFattura, Qt::CaseInsensitive));
        if (!searched || match)
            want.append(QString::number(s->id));
    }
    // Without this, a search that found nothing would agree with an empty expectation and prove
    // nothing.
    QVERIFY2(!want.isEmpty(), "the seed should give every search something to find");

    QStringList got;
    const QString row = tipo == preventivo ? QStringLiteral("preventivo") : QStringLiteral("fattura");
    // Three pages are enough for the largest list, the 47 invoices; pages past the end add no ids.
    for (int page = 1; page <= 3; ++page) {
        Parameters paged = p;
        paged.append(QStringLiteral("pagina"), QString::number(page));
        const Answer a = list(m_alice, action, paged);
        QCOMPARE(a.code(), action);
        // The page count must follow the filtered rows, not the whole year: 7 matches among 47
        // invoices make 1 page, not 3.
        QCOMPARE(single(a, "pagine"), QString::number(std::max(1, int((want.size() + 19) / 20))));
        got += column(a, row, "id");
    }
    QCOMPARE(got, want);
}

// The seed never lets a purchase cross into another year, so this test adds one for Bob that does.
void TestDocumenti::purchaseInvoiceCountsInItsRegistrationYear()
{
    Document d;
    d.tipoDocumento = acquisto;
    d.data = QDate(2023, 12, 30);
    d.destinatarioDataProtocollo = QDate(2024, 1, 3);
    d.progressivo = 9999;
    // The number holds a word found in no seeded document, so a search for it singles out this
    // row. Its apostrophe also has to pass through storage unharmed.
    d.numero = QStringLiteral("A cavallo d'anno");
    d.oggetto = QStringLiteral("Fattura di dicembre registrata a gennaio");
    d.totali.imponibile = 12345;
    const qint64 id
        = m_fixture.store().transaction([&](const QSqlDatabase& tx) { return DocumentStore::insert(tx, m_bob, d, 1); });
    m_seeded.push_back({ m_bob, id, d });

    // Ids of the purchases with that word in one accounting year; an empty list means that the
    // year does not claim the document.
    const auto in = [&](int year) {
        return column(m_fixture.call(&Documenti::listPurchaseInvoices, m_bob,
                          { { "annoContabile", QString::number(year) }, { "numFattura", "cavallo" } }),
            "fattura", "id");
    };
    QCOMPARE(in(2024), QStringList { QString::number(id) });
    QCOMPARE(in(2023), QStringList {});
    // The row shows the supplier's date.
    const Answer a = m_fixture.call(
        &Documenti::listPurchaseInvoices, m_bob, { { "annoContabile", "2024" }, { "numFattura", "cavallo" } });
    QCOMPARE(single(a, "fattura", "data"), QStringLiteral("30/12/2023"));
}

void TestDocumenti::otherUsersDocumentsNeverListed()
{
    // The same word goes into all the search parameters, so it is tried whichever of them an
    // action reads.
    const Parameters search { { "annoContabile", "2024" }, { "oggetto", "segreto" }, { "destinatario", "segreto" },
        { "mittente", "segreto" }, { "numFattura", "segreto" } };
    for (const QString action : { QStringLiteral("FA13"), QStringLiteral("PR08"), QStringLiteral("23") }) {
        const Answer alice = list(m_alice, action, search);
        QCOMPARE(alice.code(), action);
        QVERIFY(alice.elements("fattura").empty() && alice.elements("preventivo").empty());
        QCOMPARE(single(alice, "pagine"), QStringLiteral("1"));
        // The same request made by Bob must find rows. This shows that Alice's empty answer comes
        // from ownership and not from a search that matches nothing.
        const Answer bob = list(m_bob, action, search);
        QVERIFY(!bob.elements(action == u"PR08" ? QStringLiteral("preventivo") : QStringLiteral("fattura")).empty());
    }
    // Nor do they enter her unsearched lists: every id she sees is hers.
    QSet<QString> hers;
    for (const Seeded& s : m_seeded) {
        if (s.owner == m_alice)
            hers.insert(QString::number(s.id));
    }
    for (const QString action : { QStringLiteral("FA13"), QStringLiteral("PR08"), QStringLiteral("23") }) {
        // Three pages cover each of these lists to the end, since the longest has 47 rows.
        for (int page = 1; page <= 3; ++page) {
            const Answer a
                = list(m_alice, action, { { "annoContabile", "2024" }, { "pagina", QString::number(page) } });
            for (const QString& id : column(a, action == u"PR08" ? "preventivo" : "fattura", "id"))
                QVERIFY2(hers.contains(id), qPrintable(id));
        }
    }
}

// One wrong parameter for each row, sent alone, with the exact message that the client is to get.
void TestDocumenti::badRequests_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString year = QStringLiteral("Anno contabile non valido.");
    const QString page = QStringLiteral("Numero di pagina non valido.");
    const QString kind = QStringLiteral("Tipo di documento non valido: indicare 1 per le fatture o 5 per le proforma.");
    QTest::newRow("FA13 tipodoc 6") << "FA13"
                                    << "tipodoc"
                                    << "6" << kind;
    QTest::newRow("FA13 tipodoc 2") << "FA13"
                                    << "tipodoc"
                                    << "2" << kind;
    QTest::newRow("FA13 year not a number") << "FA13"
                                            << "annoContabile"
                                            << "duemila" << year;
    QTest::newRow("PR08 year too small") << "PR08"
                                         << "annoContabile"
                                         << "1899" << year;
    QTest::newRow("23 year too large") << "23"
                                       << "annoContabile"
                                       << "10000" << year;
    QTest::newRow("23 page 0") << "23"
                               << "pagina"
                               << "0" << page;
    QTest::newRow("DI19 year") << "DI19"
                               << "anno"
                               << "20x4" << year;
}

void TestDocumenti::badRequests()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const Parameters p { { name, value } };
    // The dashboard is called directly because list() knows only the document actions.
    const Answer a = action == u"DI19" ? m_fixture.call(&Diagrammi::dashboard, m_alice, p) : list(m_alice, action, p);
    QCOMPARE(a.code(), QStringLiteral("-1"));
    QCOMPARE(a.message(), message);
    // A refusal must carry nothing but its code and message, with no partial list or sums.
    QVERIFY(a.payload().empty());
}

// The year is accepted under either name, anno or annoContabile, and both must give the same sums.
void TestDocumenti::dashboardSumsByMonth_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<int>("year");
    QTest::newRow("anno") << "anno" << 2024;
    QTest::newRow("annoContabile") << "annoContabile" << 2024;
    QTest::newRow("the year before") << "anno" << 2023;
    QTest::newRow("a year without documents") << "anno" << 2020;
}

void TestDocumenti::dashboardSumsByMonth()
{
    QFETCH(QString, parameter);
    QFETCH(int, year);
    // Indexed directly by month number, 1 to 12; element 0 stays unused.
    qint64 imp[13] = {}, iva[13] = {}, impPassivo[13] = {}, ivaPassivo[13] = {};
    for (const Seeded& s : m_seeded) {
        const Document& d = s.document;
        if (s.owner != m_alice)
            continue;
        // Sales fall in the month of the document's date. Proformas and quotes pass neither this
        // condition nor the next, so a dashboard that counted them would differ.
        if (d.tipoDocumento == fattura && d.data.year() == year) {
            imp[d.data.month()] += d.totali.imponibile;
            iva[d.data.month()] += d.totali.importoIva;
        }
        // Purchases go by registration, for both year and month: one dated 31 January and
        // registered on 2 February is expected in February.
        if (d.tipoDocumento == acquisto && d.destinatarioDataProtocollo.year() == year) {
            impPassivo[d.destinatarioDataProtocollo.month()] += d.totali.imponibile;
            ivaPassivo[d.destinatarioDataProtocollo.month()] += d.totali.importoIva;
        }
    }
    const Answer a = m_fixture.call(&Diagrammi::dashboard, m_alice, { { parameter, QString::number(year) } });
    QCOMPARE(a.code(), QStringLiteral("DI19"));
    const auto months = a.elements("mese");
    // All twelve months are expected even in a year without documents, each with "0.00" in its
    // sums.
    QCOMPARE(months.size(), size_t(12));
    const QStringList names { "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
        "Settembre", "Ottobre", "Novembre", "Dicembre" };
    qint64 revenue = 0;
    for (int m = 1; m <= 12; ++m) {
        const Element& e = *months[size_t(m - 1)];
        QCOMPARE(e.childText(QStringLiteral("numero")), QString::number(m));
        QCOMPARE(e.childText(QStringLiteral("nome")), names[m - 1]);
        QCOMPARE(e.childText(QStringLiteral("totImp")), euro(imp[m]));
        QCOMPARE(e.childText(QStringLiteral("totIva")), euro(iva[m]));
        QCOMPARE(e.childText(QStringLiteral("totImpPassivo")), euro(impPassivo[m]));
        QCOMPARE(e.childText(QStringLiteral("totIvaPassivo")), euro(ivaPassivo[m]));
        revenue += imp[m];
    }
    // The seed gives the years with documents revenue (proforma and quotes in them do not count).
    QCOMPARE(revenue > 0, year >= 2023);
}

// A document keeps its own copy of the counterparty's data besides the link to the contact.
// Deleting the contact must clear the link and leave the copy, the totals and the lines as they
// were.
void TestDocumenti::deletedContactLeavesDocumentsIntact()
{
    Contact c;
    c.ragSociale = QStringLiteral("Cliente da eliminare S.r.l.");
    c.piva = QStringLiteral("01234567897");
    c.codFiscale = QStringLiteral("01234567897");
    c.indirizzo = QStringLiteral("Via Roma, 1");
    c.cap = QStringLiteral("20121");
    c.citta = QStringLiteral("Milano (MI)");
    c.email = QStringLiteral("info@elimina.example");
    const qint64 contactId
        = m_fixture.store().transaction([&](const QSqlDatabase& tx) { return ContactStore::insert(tx, m_bob, c, 1); });
    Document d;
    d.tipoDocumento = fattura;
    // Nothing is seeded in 2022, so the list at the end holds this document alone and single() can
    // read its row.
    d.data = QDate(2022, 5, 10);
    d.progressivo = 1;
    d.numero = QStringLiteral("1");
    d.oggetto = QStringLiteral("Fattura a un cliente poi eliminato");
    d.idRubrica = contactId;
    d.controparte = Counterparty::from(c);
    d.totali.imponibile = 100000;
    d.totali.totale = 122000;
    DocumentLine line;
    line.nota = QStringLiteral("Consulenza");
    line.quantita = QStringLiteral("2.5");
    line.importoUnitario = QStringLiteral("400.0000");
    line.importo = 100000;
    // Two identical lines show that both are stored and read back, and not merged into one.
    d.righe = { line, line };
    const qint64 id
        = m_fixture.store().transaction([&](const QSqlDatabase& tx) { return DocumentStore::insert(tx, m_bob, d, 1); });

    // Removal goes through the handler the client uses, while the checks that follow read the
    // stores directly.
    const Answer removed = m_fixture.call(&Rubrica::remove, m_bob, { { "id", QString::number(contactId) } });
    QCOMPARE(removed.code(), QStringLiteral("CO52"));
    QVERIFY(!ContactStore::find(m_fixture.db(), m_bob, contactId));

    auto after = DocumentStore::find(m_fixture.db(), m_bob, id);
    QVERIFY(after);
    QCOMPARE(after->controparte, d.controparte);
    QVERIFY(!after->idRubrica);
    QCOMPARE(after->totali, d.totali);
    QCOMPARE(after->oggetto, d.oggetto);
    QCOMPARE(after->righe.size(), size_t(2));
    // Stored lines come back with ids that the lines built here do not have. They are set to zero
    // so that the comparison covers the content alone.
    for (DocumentLine& l : after->righe)
        l.id = 0;
    QCOMPARE(after->righe, d.righe);
    const Answer listed = m_fixture.call(&Documenti::listInvoices, m_bob, { { "annoContabile", "2022" } });
    QCOMPARE(single(listed, "fattura", "ragSociale"), c.ragSociale);
}

void TestDocumenti::countsFollowEveryChange()
{
    // The unsearched lists take their number of rows from what the database keeps; it must follow
    // deletions and changes of kind or year made by any statement, not only by this service's code.
    HandlerFixture f;
    QVERIFY(f.open());
    // This test has its own database because it deletes and changes rows with plain SQL, which
    // would spoil the shared seed.
    const qint64 owner = f.addUser(QStringLiteral("carla"));
    for (int i = 1; i <= 45; ++i) {
        Document d;
        d.tipoDocumento = fattura;
        // Spreads the documents over the months without leaving 2024: number 11 falls in December
        // and 12 in January.
        d.data = QDate(2024, 1 + i % 12, 1);
        d.progressivo = i;
        d.numero = QString::number(i);
        std::ignore
            = f.store().transaction([&](const QSqlDatabase& tx) { return DocumentStore::insert(tx, owner, d, 1); });
    }
    // Returns the total reported by the list if it equals a real COUNT(*) of the rows, and -1 if
    // they differ. Since no expected count is negative, a disagreement fails the QCOMPARE that
    // called it.
    const auto check = [&](int tipo, int year) {
        const qint64 listed = DocumentStore::list(f.db(), owner, tipo, year, {}, 0, 20).total;
        QSqlQuery q = sql::exec(f.db(),
            QStringLiteral("SELECT COUNT(*) FROM documenti WHERE idUtente = ? AND tipoDocumento = ? AND anno = ?"),
            { owner, tipo, year });
        return q.next() && listed == q.value(0).toLongLong() ? listed : -1;
    };
    QCOMPARE(check(fattura, 2024), qint64(45));
    // Removes numbers 1 to 5, leaving 6 to 45.
    sql::exec(f.db(), QStringLiteral("DELETE FROM documenti WHERE idUtente = ? AND progressivo <= 5"), { owner });
    QCOMPARE(check(fattura, 2024), qint64(40));
    // Of the numbers up to 10 only 6 to 10 are left, so five documents change kind: one count must
    // fall by five and the other rise from nothing.
    sql::exec(f.db(), QStringLiteral("UPDATE documenti SET tipoDocumento = ? WHERE idUtente = ? AND progressivo <= 10"),
        { proforma, owner });
    QCOMPARE(check(fattura, 2024), qint64(35));
    QCOMPARE(check(proforma, 2024), qint64(5));
    sql::exec(
        f.db(), QStringLiteral("UPDATE documenti SET anno = 2025 WHERE idUtente = ? AND progressivo > 40"), { owner });
    // Numbers 41 to 45 moved to 2025, which takes the invoices of 2024 from 35 to 30.
    QCOMPARE(check(fattura, 2024), qint64(30));
    QCOMPARE(check(fattura, 2025), qint64(5));
    QCOMPARE(Paging::pages(check(fattura, 2024)), qint64(2));
    // A change that moves nothing leaves the counts alone.
    sql::exec(f.db(), QStringLiteral("UPDATE documenti SET oggetto = 'x', anno = anno WHERE idUtente = ?"), { owner });
    // The statement above assigns anno its own value in every row, so a count that reacted to the
    // assignment and not to a real change would no longer be 30.
    QCOMPARE(check(fattura, 2024), qint64(30));
}

// Ownership of the linked contact is checked by the insert itself, so the rule holds for code that
// does not come through a handler.
void TestDocumenti::documentNeverLinksAnotherUsersContact()
{
    Contact c;
    c.ragSociale = QStringLiteral("Cliente di Bob");
    const qint64 bobs
        = m_fixture.store().transaction([&](const QSqlDatabase& tx) { return ContactStore::insert(tx, m_bob, c, 1); });
    Document d;
    d.data = QDate(2021, 2, 3);
    d.progressivo = 1;
    d.idRubrica = bobs;
    // The exception has to leave transaction() as well, and not be swallowed there, for the caller
    // to learn of the refusal.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_fixture.store().transaction([&](const QSqlDatabase& tx) {
        return DocumentStore::insert(tx, m_alice, d, 1);
    }));
    // Alice has no seeded documents in 2021, so a row here could only come from the refused
    // insert.
    QVERIFY(DocumentStore::list(m_fixture.db(), m_alice, fattura, 2021, {}, 0, 20).rows.empty());
}

// Runs a complete service with its own store: registers a user, signs in, stores a document
// directly and reads it back with real GET requests. It covers the routing, the session check and
// the XML text, which the direct handler calls do not go through.
void TestDocumenti::overHttpWithTokenInQuery()
{
    RunningService service;
    QVERIFY(service.started());
    QCOMPARE(service.utente(RunningService::registration("dora"))->code(), QStringLiteral("1"));
    const auto signedIn = service.signIn("dora", "password-dora");
    const QString token = signedIn->text("token");
    const QString id = signedIn->text("profilo", "idUtente");
    Document d;
    d.tipoDocumento = fattura;
    d.data = QDate(2024, 3, 15);
    d.progressivo = 7;
    d.numero = QStringLiteral("7");
    // Angle brackets, an ampersand and an accented letter must come back unchanged, which needs
    // correct escaping and encoding in the XML answer.
    d.oggetto = QStringLiteral("Consulenza <tecnica> & più");
    // Cents that add up: 22% of 123450 is 27159, and together they make 150609, shown below as
    // "1506.09".
    d.totali.imponibile = 123450;
    d.totali.importoIva = 27159;
    d.totali.totale = 150609;
    std::ignore = DocumentStore::insert(service.service().store().connection(), id.toLongLong(), d, 1);

    // Added to the end of each address. The session needs both the token and the id of the user it
    // was issued to.
    const QString session = QStringLiteral("&token=%1&idUtenteInLavorazione=%2").arg(token, id);
    const auto fa13 = parse(service.client()->Get(
        ("/GestioneDocumenti.do?action=FA13&annoContabile=2024&pagina=1" + session).toStdString()));
    QCOMPARE(fa13->code(), QStringLiteral("FA13"));
    QCOMPARE(fa13->text("fattura", "oggetto"), d.oggetto);
    QCOMPARE(fa13->text("fattura", "totale"), QStringLiteral("1506.09"));
    QCOMPARE(fa13->text("fattura", "data"), QStringLiteral("15/03/2024"));
    const auto di19
        = parse(service.client()->Get(("/GestioneDiagrammi.do?action=DI19&anno=2024" + session).toStdString()));
    QCOMPARE(di19->code(), QStringLiteral("DI19"));
    QCOMPARE(di19->text("mese", "totImp"), QStringLiteral("0.00")); // January
    // Months come in calendar order, so two steps from January reach March, the month of the
    // document. Its name is checked first to prove that the right element was reached.
    const pugi::xml_node march = di19->root().child("mese").next_sibling("mese").next_sibling("mese");
    QCOMPARE(QString::fromUtf8(march.child("nome").text().get()), QStringLiteral("Marzo"));
    QCOMPARE(QString::fromUtf8(march.child("totImp").text().get()), QStringLiteral("1234.50"));
    QCOMPARE(QString::fromUtf8(march.child("totIva").text().get()), QStringLiteral("271.59"));

    // Another user's id with this token is no session.
    const auto wrongUser = parse(service.client()->Get(
        ("/GestioneDocumenti.do?action=FA13&token=" + token + "&idUtenteInLavorazione=999999").toStdString()));
    // The token is the valid one from the sign-in above, so the refusal can only be due to the id
    // that does not go with it.
    QCOMPARE(wrongUser->code(), QStringLiteral("-1"));
    QVERIFY(!wrongUser->root().child("fattura"));
}

// Runs without a GUI application, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDocumenti)
#include "tst_documenti.moc"
