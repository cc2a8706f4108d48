// The price list (Listino.do) on SQLite and PostgreSQL: an entry saved, listed, changed and
// deleted; every field's refusal; another user's entries neither listed, changed nor deleted;
// paging by description, deep pages included; a document line naming only the user's own entry
// and keeping its own description and price when the entry changes or goes; and the substring
// searches of the price list, the address book and the documents giving exactly the rows of a
// plain scan for a table of queries.

#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "ScratchDatabase.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/Listino.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "pricelist/PriceListStore.h"
#include "store/SearchText.h"
#include "store/Store.h"

#include <QTest>

#include <algorithm>
#include <map>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Texts with what a search must treat alike or apart: case, accents (composed or not), the
// LIKE wildcards and the escape character, quotes, a letter whose folding is longer (ß), a
// character beyond the Basic Multilingual Plane.
const char* const texts[] = { "Città Nuova S.r.l.", "CITTÀ VECCHIA", "Sconto 50% S.r.l.", "Sconto 500 euro",
    "Under_score S.p.A.", "Wow! S.n.c.", "L'Aquila \"Centro\"", "Straße Bau GmbH", "ab", "Ab ba", "Fiori 🌼 e piante",
    "Rossi Costruzioni", "rossi & figli" };

using Handler = Answer (*)(const Parameters&, ActionContext&);

// The yardstick for the store searches: both sides are folded with the same key, then compared as
// plain substrings. The empty query is handled apart because every string contains the empty one,
// which would turn no query into a match on every row.
bool plainMatch(const QString& stored, const QString& query)
{
    return query.isEmpty() ? false : SearchText::key(stored).contains(SearchText::key(query));
}

} // namespace

// Each test runs once per database kind, against a fixture that is opened on first use and then
// shared. Nothing is cleaned up between tests; instead each test, and each of its data rows,
// creates its own users, and checks only what those users see.
class TestListino : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void entryRoundTrips();
    void fieldProblems_data();
    void fieldProblems();
    void otherUsersEntryUntouched();
    void pagedByDescription();
    void lineNamesOnlyOwnEntry();
    void lineKeepsItsValues();
    void searchesMatchPlainScan_data();
    void searchesMatchPlainScan();

private:
    HandlerFixture& fixture();
    [[nodiscard]] qint64 newUser();
    // Runs an action as the given user on the fixture of the current database, so the test bodies
    // need not know which database they are on.
    [[nodiscard]] Answer call(Handler handler, qint64 user, const Parameters& parameters)
    {
        return fixture().call(handler, user, parameters);
    }
    [[nodiscard]] qint64 addEntry(qint64 user, const QString& descrizione, const QString& testo = {},
        const QString& importo = QStringLiteral("10"));
    [[nodiscard]] static QString row(const QString& idListino, const QString& nota, const QString& prezzo);

    // Keyed by database kind and kept until the test object goes, so the cost of opening a store
    // is paid once per kind and not once per test.
    std::map<QString, std::unique_ptr<HandlerFixture>> m_fixtures;
    // Not reset between tests or databases, which is what keeps the user names distinct within a
    // shared store.
    int m_users = 0;
};

// Global data: Qt Test repeats every test function for each row here, and fixture() reads the
// current row.
void TestListino::initTestCase_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

HandlerFixture& TestListino::fixture()
{
    QFETCH_GLOBAL(QString, database);
    // A reference to the map's slot, not a copy, so that the fixture made below stays in the map
    // for the next call. On first use the slot is created empty.
    std::unique_ptr<HandlerFixture>& f = m_fixtures[database];
    if (!f) {
        f = std::make_unique<HandlerFixture>(database);
        // Ends the whole run, since a helper that returns a reference has nothing to give back and
        // no test could go on without a store.
        if (!f->open())
            qFatal("the %s store did not open", qPrintable(database));
    }
    return *f;
}

qint64 TestListino::newUser()
{
    return fixture().addUser(QStringLiteral("utente%1").arg(++m_users));
}

// Goes through the save action, so the entry passes the same checks as a user's. A refusal is only
// logged here; a test that depends on the entry can check that the returned id is above 0.
qint64 TestListino::addEntry(qint64 user, const QString& descrizione, const QString& testo, const QString& importo)
{
    const Answer a = call(&Listino::save, user,
        { { "descrizione", descrizione }, { "testo", testo }, { "importo", importo }, { "idIva", "1" } });
    if (a.code() != u"LS02")
        qWarning("save refused: %s", qPrintable(a.message()));
    return single(a, "listino", "idListino").toLongLong();
}

// Builds one document line of quantity 2 with 22% VAT; nota also fills desListino. The
// placeholders follow the order nota, prezzo, idListino, not that of the parameters. The three
// values go in with one arg call, so a percent sign followed by a digit inside a value is not
// taken for another placeholder.
QString TestListino::row(const QString& idListino, const QString& nota, const QString& prezzo)
{
    return QStringLiteral("<row><id>0</id><nota><![CDATA[%1]]></nota><idIva>1</idIva><desIva><![CDATA[22%]]></desIva>"
                          "<imponibile>0</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile"
                          "</tipoImporto><quantita>2</quantita><sconto>0</sconto><importoUnitario>%2</importoUnitario>"
                          "<idListino>%3</idListino><desListino><![CDATA[%1]]></desListino></row>")
        .arg(nota, prezzo, idListino);
}

// Follows one entry through save, change, list and delete, then checks what the actions answer
// once it is gone. The steps build on each other, so their order matters.
void TestListino::entryRoundTrips()
{
    const qint64 alice = newUser();
    // 200 characters beyond the first 65536 fit the description's limit.
    const qint64 emoji = addEntry(alice, QString::fromUtf8("🌼").repeated(200));
    QVERIFY(emoji > 0);
    // Removed so that the later listings hold a single entry.
    QCOMPARE(call(&Listino::remove, alice, { { "idListino", QString::number(emoji) } }).code(), QStringLiteral("LS03"));
    // The description loses its outer blanks, while the text keeps its line break and trailing
    // blank. The price comes back with two decimals, 65.5 as 65.50, and the VAT code with its
    // description.
    const Answer saved = call(&Listino::save, alice,
        { { "descrizione", "  Ora di consulenza  " }, { "testo", "Consulenza\nsu due righe " }, { "importo", "65.5" },
            { "idIva", "4" } });
    QCOMPARE(saved.code(), QStringLiteral("LS02"));
    const QString id = single(saved, "listino", "idListino");
    QVERIFY(id.toLongLong() > 0);
    QCOMPARE(single(saved, "listino", "descrizione"), QStringLiteral("Ora di consulenza"));
    QCOMPARE(single(saved, "listino", "testo"), QStringLiteral("Consulenza\nsu due righe "));
    QCOMPARE(single(saved, "listino", "importo"), QStringLiteral("65.50"));
    QCOMPARE(single(saved, "listino", "idIva"), QStringLiteral("4"));
    QCOMPARE(single(saved, "listino", "desIva"), QStringLiteral("4%"));

    // Leaves testo out on purpose: a change replaces the whole entry, so the listing below must
    // show an empty text and not the earlier one.
    const Answer changed = call(&Listino::save, alice,
        { { "idListino", id }, { "descrizione", "Ora di consulenza senior" }, { "importo", "80" }, { "idIva", "1" } });
    QCOMPARE(changed.code(), QStringLiteral("LS02"));
    // The same id shows that the entry was updated in place and not stored as a second one.
    QCOMPARE(single(changed, "listino", "idListino"), id);
    const Answer listed = call(&Listino::list, alice, {});
    QCOMPARE(listed.code(), QStringLiteral("LS01"));
    QCOMPARE(single(listed, "pagina"), QStringLiteral("1"));
    QCOMPARE(single(listed, "pagine"), QStringLiteral("1"));
    QCOMPARE(single(listed, "listino", "descrizione"), QStringLiteral("Ora di consulenza senior"));
    QCOMPARE(single(listed, "listino", "testo"), QString());
    QCOMPARE(single(listed, "listino", "importo"), QStringLiteral("80.00"));
    QCOMPARE(single(listed, "listino", "desIva"), QStringLiteral("22%"));

    QCOMPARE(call(&Listino::remove, alice, { { "idListino", id } }).code(), QStringLiteral("LS03"));
    // An empty list still counts as one page, and asking for a page past the end gives no rows
    // instead of a refusal.
    const Answer empty = call(&Listino::list, alice, { { "pagina", "2" } });
    QVERIFY(empty.elements("listino").empty());
    QCOMPARE(single(empty, "pagine"), QStringLiteral("1"));
    // Deleting twice is refused the second time, with the same message as for an entry that does
    // not exist.
    const Answer again = call(&Listino::remove, alice, { { "idListino", id } });
    QCOMPARE(again.code(), QStringLiteral("-1"));
    QCOMPARE(again.message(), Listino::entryNotFound);
    // A change of an entry that is gone does not make a new one.
    QCOMPARE(call(&Listino::save, alice,
                 { { "idListino", id }, { "descrizione", "x" }, { "importo", "1" }, { "idIva", "1" } })
                 .message(),
        Listino::entryNotFound);
    QVERIFY(call(&Listino::list, alice, {}).elements("listino").empty());
}

// Each row breaks one field and leaves the others valid, so the expected message can come from
// that field alone.
void TestListino::fieldProblems_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("importo");
    QTest::addColumn<QString>("idIva");
    QTest::addColumn<QString>("message");
    const QString ok = QStringLiteral("Voce");
    const QString required = QStringLiteral("Il campo 'Descrizione' è obbligatorio");
    QTest::newRow("no description") << QString() << QString() << "1"
                                    << "1" << required;
    // Blanks count as no description, in line with the trimming of the outer blanks on save.
    QTest::newRow("blank description") << "   " << QString() << "1"
                                       << "1" << required;
    QTest::newRow("description too long")
        << QString(201, u'x') << QString() << "1"
        << "1" << QStringLiteral("Il campo 'Descrizione' è troppo lungo: al massimo 200 caratteri.");
    // Characters, not UTF-16 units: 200 emoji fit.
    QTest::newRow("description too long in emoji")
        << QString::fromUtf8("🌼").repeated(201) << QString() << "1"
        << "1" << QStringLiteral("Il campo 'Descrizione' è troppo lungo: al massimo 200 caratteri.");
    // One character over the limit of 4000, as the descriptions above are one over theirs of 200.
    QTest::newRow("text too long") << ok << QString(4001, u'x') << "1"
                                   << "1"
                                   << QStringLiteral("Il campo 'Testo' è troppo lungo: al massimo 4000 caratteri.");
    QTest::newRow("no price") << ok << QString() << QString() << "1" << Listino::priceInvalid;
    // The decimal separator is the point; a comma is refused and not read as 1.50.
    QTest::newRow("price with comma") << ok << QString() << "1,50"
                                      << "1" << Listino::priceInvalid;
    QTest::newRow("price not a number") << ok << QString() << "dieci"
                                        << "1" << Listino::priceInvalid;
    QTest::newRow("negative price") << ok << QString() << "-1"
                                    << "1" << Listino::priceInvalid;
    // A well-formed number with too many decimals has a message of its own, and the price is not
    // silently rounded.
    QTest::newRow("three decimals") << ok << QString() << "1.005"
                                    << "1" << Listino::priceTooPrecise;
    QTest::newRow("no VAT code") << ok << QString() << "1" << QString() << Listino::vatInvalid;
    QTest::newRow("unknown VAT code") << ok << QString() << "1"
                                      << "999" << Listino::vatInvalid;
    // The field takes the code's id, not its description: "22%" is what code 1 is shown as.
    QTest::newRow("VAT code not a number") << ok << QString() << "1"
                                           << "22%" << Listino::vatInvalid;
}

// Tries each bad field twice, as a new entry and as a change of an existing one, because both go
// through the same action and must refuse alike.
void TestListino::fieldProblems()
{
    QFETCH(QString, descrizione);
    QFETCH(QString, testo);
    QFETCH(QString, importo);
    QFETCH(QString, idIva);
    QFETCH(QString, message);
    const qint64 alice = newUser();
    const qint64 id = addEntry(alice, QStringLiteral("Esistente"), QStringLiteral("testo"), QStringLiteral("5"));
    // The empty id asks for a new entry, the other for a change of the one just made.
    for (const QString& target : { QString(), QString::number(id) }) {
        const Answer a = call(&Listino::save, alice,
            { { "idListino", target }, { "descrizione", descrizione }, { "testo", testo }, { "importo", importo },
                { "idIva", idIva } });
        QCOMPARE(a.code(), QStringLiteral("-1"));
        QCOMPARE(a.message(), message);
    }
    // Nothing new, and the existing entry as it was.
    const Answer listed = call(&Listino::list, alice, {});
    // A single name in the list covers both cases: a stored new entry would add a second, and an
    // applied change would replace "Esistente".
    QCOMPARE(column(listed, "listino", "descrizione"), QStringList { "Esistente" });
    QCOMPARE(single(listed, "listino", "importo"), QStringLiteral("5.00"));
}

// Bob tries to change, delete, list and search for Alice's entry. He gets the answer given for an
// entry that does not exist, and Alice's copy must come out with its name and price intact.
void TestListino::otherUsersEntryUntouched()
{
    const qint64 alice = newUser();
    const qint64 bob = newUser();
    const QString id = QString::number(addEntry(alice, QStringLiteral("Di Alice"), {}, QStringLiteral("7")));
    const Answer change = call(&Listino::save, bob,
        { { "idListino", id }, { "descrizione", "Di Bob" }, { "importo", "1" }, { "idIva", "1" } });
    QCOMPARE(change.message(), Listino::entryNotFound);
    QCOMPARE(call(&Listino::remove, bob, { { "idListino", id } }).message(), Listino::entryNotFound);
    QVERIFY(call(&Listino::list, bob, {}).elements("listino").empty());
    // Searched as well as listed: the words do occur in Alice's description, so a search that
    // ignored the owner would find the entry.
    QVERIFY(
        call(&Listino::list, bob, { { "descrizione", "Alice" }, { "testo", "Alice" } }).elements("listino").empty());
    const Answer mine = call(&Listino::list, alice, {});
    QCOMPARE(column(mine, "listino", "descrizione"), QStringList { "Di Alice" });
    QCOMPARE(single(mine, "listino", "importo"), QStringLiteral("7.00"));
    // Zero, a negative and a non-number are asked by the owner herself, so the refusal comes from
    // the id and not from whose entry it is.
    for (const char* bad : { "0", "-3", "abc" })
        QCOMPARE(call(&Listino::remove, alice, { { "idListino", bad } }).message(), Listino::entryNotFound);
    // Pages count from 1. Page 0 is an error, unlike a page past the end, which is just empty.
    QCOMPARE(call(&Listino::list, alice, { { "pagina", "0" } }).code(), QStringLiteral("-1"));
}

// Stores 47 entries out of order and reads them back page by page, once as a plain list and once
// through the search. The pages joined together must give the sorted list exactly.
void TestListino::pagedByDescription()
{
    const qint64 alice = newUser();
    QStringList expected;
    // 47 is prime, so (i * 17) % 47 takes each value from 0 to 46 once, in a mixed order: 0, 17,
    // 34, 4 and so on. The two-digit padding makes text order agree with number order, and the
    // alternating case of the prefix would split the list in two if sorting heeded case.
    for (int i = 0; i < 47; ++i) {
        const QString d
            = QStringLiteral("%1 voce %2").arg(i % 2 ? "alfa" : "ALFA").arg((i * 17) % 47, 2, 10, QLatin1Char('0'));
        QVERIFY(addEntry(alice, d, QStringLiteral("servizio")) > 0);
        expected.append(d);
    }
    // The folded texts all differ, so there are no ties and the expected order is definite.
    std::sort(expected.begin(), expected.end(),
        [](const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); });
    // Unsearched and searched alike (every entry's text holds "servizio"); the last pages are read
    // from the end and must join the first ones without a gap or an overlap.
    for (const Parameters& search :
        { Parameters {}, Parameters { { "descrizione", "vizio" }, { "testo", "vizio" } } }) {
        QStringList seen;
        // Pages of 20, 20 and 7 make up the 47 entries. The fourth is past the end: no rows, but
        // still its own page number and the true count of 3 pages.
        for (int page = 1; page <= 4; ++page) {
            // Copied for each request, so that the page number of an earlier one does not pile up
            // in the parameters.
            Parameters p = search;
            p.append(QStringLiteral("pagina"), QString::number(page));
            const Answer a = call(&Listino::list, alice, p);
            QCOMPARE(single(a, "pagina"), QString::number(page));
            QCOMPARE(single(a, "pagine"), QStringLiteral("3"));
            const QStringList rows = column(a, "listino", "descrizione");
            QCOMPARE(rows.size(), page < 3 ? 20 : page == 3 ? 7 : 0);
            seen += rows;
        }
        QCOMPARE(seen, expected);
    }
}

// A document may refer only to entries that exist and belong to its user. One bad line refuses the
// whole document, and the closing count checks that nothing of it was stored.
void TestListino::lineNamesOnlyOwnEntry()
{
    const qint64 alice = newUser();
    const qint64 bob = newUser();
    const qint64 client = addClient(fixture(), alice, QStringLiteral("Cliente"));
    const QString mine = QString::number(addEntry(alice, QStringLiteral("Mia voce")));
    const QString bobs = QString::number(addEntry(bob, QStringLiteral("Voce di Bob")));
    const QString gone = QString::number(addEntry(alice, QStringLiteral("Eliminata")));
    QCOMPARE(call(&Listino::remove, alice, { { "idListino", gone } }).code(), QStringLiteral("LS03"));

    // Returns the answer unchecked, because the loop below expects refusals.
    const auto save = [&](const QString& item) {
        return call(&DocumentiSalvataggio::save, alice,
            { { "tipodoc", "1" }, { "data", "15/03/2024" }, { "destinatarioIdRubrica", QString::number(client) },
                { "item", item } });
    };
    // Another user's entry, a deleted one and an id that was not handed out here must all be
    // refused with the same words.
    for (const QString& other : { bobs, gone, QStringLiteral("999999") }) {
        const Answer refused = save(row(mine, "prima", "10") + row(other, "seconda", "10"));
        QCOMPARE(refused.code(), QStringLiteral("-1"));
        QCOMPARE(
            refused.message(), QStringLiteral("Riga 2: voce di listino non trovata, potrebbe essere stata eliminata."));
    }
    QCOMPARE(fixture().store().connection().isOpen(), true);
    // The id -1 stands for a line without an entry, and it may be mixed with lines that have one.
    const Answer none = call(&DocumentiSalvataggio::save, alice,
        { { "tipodoc", "1" }, { "data", "15/03/2024" }, { "destinatarioIdRubrica", QString::number(client) },
            { "item", row("-1", "senza voce", "10") + row(mine, "con voce", "10") } });
    QCOMPARE(none.code(), QStringLiteral("FA11.1"));
    // Nothing of the refused saves was stored: the one accepted invoice is the only one.
    const DocumentStore::Page stored
        = DocumentStore::list(fixture().store().connection(), alice, DocumentType::fattura, 2024, {}, 0, 20);
    // Three refused saves and one accepted leave one document. Its date lies in 2024, the year
    // asked for.
    QCOMPARE(stored.total, 1);
}

// A line holds its own copy of the description, price and VAT code. The entry is first changed,
// then deleted, and the stored document must show the old values after each step.
void TestListino::lineKeepsItsValues()
{
    const qint64 alice = newUser();
    const qint64 client = addClient(fixture(), alice, QStringLiteral("Cliente"));
    const QString entry = QString::number(addEntry(alice, QStringLiteral("Sviluppo"), {}, QStringLiteral("55")));
    const Answer saved = call(&DocumentiSalvataggio::save, alice,
        { { "tipodoc", "1" }, { "data", "15/03/2024" }, { "destinatarioIdRubrica", QString::number(client) },
            { "item", row(entry, "Sviluppo", "55") } });
    QCOMPARE(saved.code(), QStringLiteral("FA11.1"));
    const QString id = single(saved, "fattura", "id");
    // Loads the document afresh on every call, so each check sees what is stored at that moment.
    // If there is not exactly one line it returns a marker text, which makes the comparison fail
    // with a readable value.
    const auto line = [&](const char* child) {
        const Answer loaded = call(&DocumentiSalvataggio::load, alice, { { "tipodoc", "1" }, { "idDocumento", id } });
        const Element* items
            = loaded.elements("fattura").empty() ? nullptr : loaded.elements("fattura").front()->child("items");
        return items && items->children().size() == 1 ? items->children().front().childText(child)
                                                      : QStringLiteral("<no single line>");
    };
    QCOMPARE(line("idListino"), entry);

    // Changes description, price and VAT code at once, so that any value still read through the
    // entry would show up in the checks below.
    QCOMPARE(call(&Listino::save, alice,
                 { { "idListino", entry }, { "descrizione", "Sviluppo web" }, { "importo", "70" }, { "idIva", "2" } })
                 .code(),
        QStringLiteral("LS02"));
    QCOMPARE(line("nota"), QStringLiteral("Sviluppo"));
    QCOMPARE(line("desListino"), QStringLiteral("Sviluppo"));
    QCOMPARE(line("importoUnitario"), QStringLiteral("55"));
    QCOMPARE(line("idIva"), QStringLiteral("1"));
    QCOMPARE(line("idListino"), entry);

    QCOMPARE(call(&Listino::remove, alice, { { "idListino", entry } }).code(), QStringLiteral("LS03"));
    QCOMPARE(line("nota"), QStringLiteral("Sviluppo"));
    QCOMPARE(line("importoUnitario"), QStringLiteral("55"));
    // The deleted entry is the one thing the line lets go of: its reference becomes -1, the value
    // of a line without an entry, while the copied values stay.
    QCOMPARE(line("idListino"), QStringLiteral("-1"));
    // 2 times 55 is 110, and 22% VAT adds 24.20, which gives 134.20. The changed price of 70 would
    // have given a net amount of 140.
    QCOMPARE(single(call(&DocumentiSalvataggio::load, alice, { { "tipodoc", "1" }, { "idDocumento", id } }), "fattura",
                 "totale"),
        QStringLiteral("134.20"));
}

void TestListino::searchesMatchPlainScan_data()
{
    QTest::addColumn<QString>("query");
    // The wildcard queries are chosen to tell literal from pattern matching. "0%" belongs to
    // "Sconto 50%" but as a pattern would also find "Sconto 500 euro"; "e_s" occurs in none of the
    // texts but as a pattern would find the "ess" in the "nessuno" addresses. "Citta" with a
    // separate accent must behave like "città", and "zzz" covers an empty result.
    for (const char* q : { "città", "CITTÀ", "Citta\u0300", "itt", "ÀN", "50%", "0%", "%", "_", "e_s", "!", "'", "\"",
             "\"Centro\"", "ab", "AB", "a", " ", "ss", "STRASSE", "🌼", "🌼 e", "s.r.l.", "& f", "rossi", "zzz", "o 5" })
        QTest::newRow(q) << QString::fromUtf8(q);
}

// Fills the three tables with the same texts, computes the expected rows in memory with plainMatch
// and compares them with each store's search. The stores are called directly, so their total and a
// large page can be checked without the paging of the actions.
void TestListino::searchesMatchPlainScan()
{
    QFETCH(QString, query);
    const qint64 alice = newUser();
    const qint64 bob = newUser();
    const QSqlDatabase db = fixture().store().connection();
    // Each text once as a description and once as a longer text (another entry's), as a client's
    // name and as a supplier's e-mail, as a document's subject and as another's counterparty.
    std::vector<std::pair<QString, QString>> entries; // descrizione, testo
    std::vector<std::pair<QString, QString>> contacts; // ragSociale, email
    std::vector<std::pair<QString, QString>> documents; // oggetto, ragSociale
    int n = 0;
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        // The running number makes every row distinct, so a missing or doubled row shows up in the
        // comparison.
        const QString filler = QStringLiteral("voce %1").arg(++n);
        entries.push_back({ text, filler });
        entries.push_back({ filler, text });
        contacts.push_back({ text, QStringLiteral("nessuno%1@example.com").arg(n) });
        contacts.push_back({ filler, text });
        documents.push_back({ text, filler });
        documents.push_back({ filler, text });
    }
    fixture().store().transaction([&](const QSqlDatabase& tx) {
        // Bob gets the same rows as Alice. A search that forgot the user would return each match
        // twice and double the total.
        for (const qint64 user : { alice, bob }) {
            // Starts again for each user, as the numbers belong to a user's own documents.
            int progressivo = 0;
            for (const auto& [d, t] : entries)
                std::ignore = PriceListStore::insert(tx, user, { 0, d, t, 100, 1 }, 0);
            for (const auto& [name, email] : contacts) {
                Contact c;
                c.tipoId = Contact::tipoCliente;
                c.ragSociale = name;
                c.email = email;
                std::ignore = ContactStore::insert(tx, user, c, 0);
            }
            for (const auto& [oggetto, controparte] : documents) {
                Document d;
                d.tipoDocumento = DocumentType::fattura;
                d.progressivo = ++progressivo;
                d.numero = QString::number(progressivo);
                // One day apart, from 2 to 27 January 2024 for the 26 documents: the dates give
                // newest first a single possible order and stay within the year searched below.
                d.data = QDate(2024, 1, 1).addDays(progressivo);
                d.oggetto = oggetto;
                d.controparte.ragSociale = controparte;
                std::ignore = DocumentStore::insert(tx, user, d, 0);
            }
        }
        return true;
    });

    // The plain scan: every row whose folded field contains the folded query, in the list's order.
    QStringList expectedEntries;
    std::vector<std::pair<QString, QString>> sortedEntries = entries;
    // Sorted by the folded description, the order the store is expected to list in. This is text
    // order, so "voce 10" comes before "voce 2".
    std::stable_sort(sortedEntries.begin(), sortedEntries.end(),
        [](const auto& a, const auto& b) { return SearchText::key(a.first) < SearchText::key(b.first); });
    for (const auto& [d, t] : sortedEntries) {
        if (plainMatch(d, query) || plainMatch(t, query))
            expectedEntries.append(d + u'|' + t);
    }
    QStringList gotEntries;
    // The same query goes to both fields, and a row matching in either is expected once. The limit
    // of 1000 is far above the 26 rows, so the page must hold every match and agree with the
    // total.
    const PriceListStore::Page entryPage = PriceListStore::search(db, alice, { query, query }, 0, 1000);
    for (const PriceListEntry& e : entryPage.rows)
        gotEntries.append(e.descrizione + u'|' + e.testo);
    QCOMPARE(gotEntries, expectedEntries);
    QCOMPARE(entryPage.total, qint64(expectedEntries.size()));

    QStringList expectedContacts;
    for (const auto& [name, email] : contacts) {
        if (plainMatch(name, query) || plainMatch(email, query))
            expectedContacts.append(name + u'|' + email);
    }
    QStringList gotContacts;
    const ContactStore::Page contactPage
        = ContactStore::search(db, alice, Contact::tipoCliente, { query, query }, 0, 1000);
    for (const Contact& c : contactPage.rows)
        gotContacts.append(c.ragSociale + u'|' + c.email);
    // Both sides are sorted before comparing, so for contacts the test checks which rows are found
    // but not their order.
    expectedContacts.sort();
    gotContacts.sort();
    QCOMPARE(gotContacts, expectedContacts);
    QCOMPARE(contactPage.total, qint64(expectedContacts.size()));

    // Documents come newest first: the later inserted, the earlier listed.
    QStringList expectedDocuments;
    // Dates rise with insertion, so walking the list backwards gives newest first. Unlike the
    // contacts, the documents are compared in order.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        if (plainMatch(it->first, query) || plainMatch(it->second, query))
            expectedDocuments.append(it->first + u'|' + it->second);
    }
    QStringList gotDocuments;
    const DocumentStore::Page documentPage
        = DocumentStore::list(db, alice, DocumentType::fattura, 2024, { query, query, query }, 0, 1000);
    for (const DocumentSummary& s : documentPage.rows)
        gotDocuments.append(s.oggetto + u'|' + s.ragSociale);
    QCOMPARE(gotDocuments, expectedDocuments);
    QCOMPARE(documentPage.total, qint64(expectedDocuments.size()));
}

QTEST_MAIN(TestListino)
#include "tst_listino.moc"
