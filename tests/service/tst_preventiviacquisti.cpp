// Quotes (PR07, PR03, PR01, PR04), a quote turned into a proforma or an invoice (FA11.1 with
// idPreventivo, and the quote's PR08 row), purchase invoices (21, 20, 22) with the supplier's
// numbers and their registration numbers, and the dashboard's costs after purchase invoices come
// and go. Every test runs on SQLite and, when a PostgreSQL server is there, on a scratch database
// of its own on that server too.

#include "HandlerFixture.h"
#include "ItemRows.h"
#include "actions/Allegati.h"
#include "actions/Conteggi.h"
#include "actions/Diagrammi.h"
#include "actions/Documenti.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/FattureAcquisto.h"
#include "actions/Rubrica.h"
#include "actions/SalvataggioMessages.h"
#include "einvoice/EInvoiceMessages.h"
#include "store/Sql.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

using Handler = Answer (*)(const Parameters&, ActionContext&);

// The VAT code of 22 % in the reference lists of migration 1.
const QString iva22 = QStringLiteral("1");

// The amounts of a document that the purchase test compares, one by one, with the answer of a
// recalculation. The names are looked up as element names in both answers, so they must match them
// exactly.
const char* const totalNames[] = { "competenzeTotale", "inpsPrevidenziale", "cassaPrevidenziale", "imponibile",
    "importoIva", "ritAcconto", "ritPrevidenziale", "totale", "nettoAPagare" };

// A user with a client and a supplier of its own.
struct Party {
    // Zero stands for "not made" in all three fields; newParty stops the run instead of returning
    // one.
    qint64 user = 0;
    qint64 client = 0;
    qint64 supplier = 0;
};

} // namespace

// The tests share one open database per kind and are kept apart by their users: each test makes
// new parties, so numbers start from 1 and document counts from zero, whatever ran before. A test
// that reused a user would depend on the order of the slots.
class TestPreventiviAcquisti : public QObject {
    Q_OBJECT

private slots:
    // The rows of this slot are global data: Qt Test runs each test once for every database, and
    // multiplies that by the test's own rows.
    void initTestCase_data();
    void quoteNumbersPerYear();
    void quoteRoundTrip();
    void othersDocumentsRefused_data();
    void othersDocumentsRefused();
    void conversion_data();
    void conversion();
    void purchaseRoundTripAndRegistration();
    void supplierNumberOncePerYear_data();
    void supplierNumberOncePerYear();
    void dashboardCostsFollowPurchases();

private:
    // The fixture of the current run's database, made at its first use.
    [[nodiscard]] HandlerFixture& fixture();
    [[nodiscard]] Answer call(Handler handler, qint64 user, const Parameters& parameters);
    [[nodiscard]] Party newParty();
    [[nodiscard]] qint64 addContact(qint64 user, const QString& tipoId, const QString& ragSociale, const QString& piva);
    [[nodiscard]] qint64 countDocuments(qint64 user);
    [[nodiscard]] QString pdfText(qint64 user, const Answer& saved, const QString& element);
    // A save of a sales-side document: one line of 1000.00 at 22 %.
    [[nodiscard]] static Parameters sale(qint64 cliente, const QString& tipodoc, const QString& data,
        const QString& numero, const QString& idDocumento = {});
    // A save of a purchase invoice: one line of `importo` at 22 %.
    [[nodiscard]] static Parameters purchase(qint64 fornitore, const QString& numero, const QString& data,
        const QString& registrata, const QString& importo = QStringLiteral("1000"), const QString& idDocumento = {});

    // Keyed by the database's name and kept as long as the test object, so a store is opened once
    // and not for every test.
    std::map<QString, std::unique_ptr<HandlerFixture>> m_fixtures;
    // Counts on across tests and databases and is never reset, which keeps the user names distinct
    // within a shared store.
    int m_users = 0;
};

void TestPreventiviAcquisti::initTestCase_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// Finds the database from the global row now running, so it can be called only while a test runs
// under initTestCase_data.
HandlerFixture& TestPreventiviAcquisti::fixture()
{
    QFETCH_GLOBAL(QString, database);
    // operator[] inserts an empty pointer for a name it has not seen, and the reference lets the
    // code below fill that very entry.
    std::unique_ptr<HandlerFixture>& f = m_fixtures[database];
    if (!f) {
        f = std::make_unique<HandlerFixture>(database);
        // QVERIFY returns from its function without a value, which a function returning a
        // reference cannot do. Aborting also keeps the tests from going on with a store that is
        // not open.
        if (!f->open())
            qFatal("the %s store did not open", qPrintable(database));
    }
    return *f;
}

Answer TestPreventiviAcquisti::call(Handler handler, qint64 user, const Parameters& parameters)
{
    return fixture().call(handler, user, parameters);
}

// Gives the new contact's id, or 0 when the save is answered with anything but CO51. The type is
// "1" for the parties' clients and "2" for suppliers.
qint64 TestPreventiviAcquisti::addContact(
    qint64 user, const QString& tipoId, const QString& ragSociale, const QString& piva)
{
    const Answer a = call(&Rubrica::save, user,
        { { "tipoId", tipoId }, { "ragSociale", ragSociale }, { "email", "posta@example.com" }, { "piva", piva } });
    return a.code() == u"CO51" ? single(a, "contatto", "id").toLongLong() : 0;
}

Party TestPreventiviAcquisti::newParty()
{
    Party p;
    // The counter is raised before use, so the first user is utente1.
    p.user = fixture().addUser(QStringLiteral("utente%1").arg(++m_users));
    p.client = addContact(p.user, "1", "Rossi Costruzioni S.r.l.", "01234567897");
    p.supplier = addContact(p.user, "2", "Nuvola Hosting S.p.A.", "09876543217");
    // A missing id would turn up later as a refused save with a misleading message, so the run
    // ends here. As in fixture(), QVERIFY cannot be used in a function that returns a value.
    if (p.user == 0 || p.client == 0 || p.supplier == 0)
        qFatal("the party was not made");
    return p;
}

// Counts documents of every kind, so a refused action that stored something under another kind is
// noticed too. A failed query gives -1, which no real count equals.
qint64 TestPreventiviAcquisti::countDocuments(qint64 user)
{
    QSqlQuery q
        = sql::exec(fixture().db(), QStringLiteral("SELECT COUNT(*) FROM documenti WHERE idUtente = ?"), { user });
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Goes the way a user's download goes: the PDF's id from the save's answer, the file from
// Allegati::print, then its text through the external pdftotext. The save must have succeeded,
// since front() and child() are used without a check.
QString TestPreventiviAcquisti::pdfText(qint64 user, const Answer& saved, const QString& element)
{
    const QString pdf = saved.elements(element).front()->child("pdf")->childText("id");
    const Answer printed = call(&Allegati::print, user, { { "idFile", pdf } });
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("d.pdf")));
    // The empty text makes the caller's search for a phrase fail.
    if (!printed.isFile() || !out.open(QIODevice::WriteOnly))
        return QString();
    out.write(printed.fileContent());
    out.close();
    QProcess pdftotext;
    // The dash sends the text to standard output, so no second file is needed.
    pdftotext.start(QStringLiteral("pdftotext"), { out.fileName(), QStringLiteral("-") });
    // False also when the program could not be started. The reason is returned as if it were the
    // PDF's text, so that the caller's QVERIFY2 prints it.
    if (!pdftotext.waitForFinished(60000))
        return QStringLiteral("pdftotext did not run (install poppler-utils)");
    // Line breaks and runs of blanks become single blanks, so a phrase is found wherever the
    // page's layout broke it.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// The same parameters serve quotes, invoices and proformas; the handler called and tipodoc make
// the difference. An empty numero asks for the next free number.
Parameters TestPreventiviAcquisti::sale(
    qint64 cliente, const QString& tipodoc, const QString& data, const QString& numero, const QString& idDocumento)
{
    Parameters p { { "tipodoc", tipodoc }, { "numero", numero }, { "data", data },
        { "mittenteDataScadenza", "30/06/2024" }, { "oggetto", "Ristrutturazione uffici" },
        { "mittenteLiquidato", "0" }, { "nota", "Valido 30 giorni" },
        { "destinatarioIdRubrica", QString::number(cliente) }, { "inpsPercentuale", "0" },
        { "item", item({ { "Progetto esecutivo", iva22, "imponibile", "1", "0", "1000" } }) } };
    // Sent only when there is one: without the parameter the save makes a new document, with it
    // the save is aimed at the document of that id.
    if (!idDocumento.isEmpty())
        p.append(QStringLiteral("idDocumento"), idDocumento);
    return p;
}

// Carries two dates: data is the one on the supplier's invoice, registrata the day it is entered.
// An empty registrata leaves the document to be placed by its own date, as the registration and
// dashboard tests show. The percentages are not zero, so the totals differ from the plain line
// amount plus VAT.
Parameters TestPreventiviAcquisti::purchase(qint64 fornitore, const QString& numero, const QString& data,
    const QString& registrata, const QString& importo, const QString& idDocumento)
{
    Parameters p { { "numero", numero }, { "data", data }, { "destinatarioDataProtocollo", registrata },
        { "mittenteDataScadenza", "" }, { "oggetto", "Canone hosting" }, { "destinatarioLiquidato", "1" },
        { "nota", "Addebito in conto" }, { "mittenteIdRubrica", QString::number(fornitore) },
        { "idMittente", QString::number(fornitore) }, { "inpsPercentuale", "4" }, { "raPercentuale", "20" },
        { "item", item({ { "Canone annuale", iva22, "imponibile", "1", "0", importo } }, true) } };
    if (!idDocumento.isEmpty())
        p.append(QStringLiteral("idDocumento"), idDocumento);
    return p;
}

// The steps run in order for one user, and each expected number depends on those before it. After
// 1, 2 and a chosen 7 in 2024, the next number is 8: it follows the highest one and does not go
// back to fill the gap from 3.
void TestPreventiviAcquisti::quoteNumbersPerYear()
{
    const Party p = newParty();
    // In order: what is asked (a number, a quote saved, an invoice saved), the kind, the year of
    // the request or the date of the save, the number sent, and the number answered ("-1": refused).
    const struct {
        const char* what;
        const char* tipo;
        const char* when;
        const char* numero;
        const char* expected;
    } steps[] = {
        { "number", "6", "2024", "", "1" },
        { "quote", "6", "15/01/2024", "", "1" },
        { "quote", "6", "20/01/2024", "1", "2" }, // taken: the next free one
        { "quote", "6", "10/01/2025", "1", "1" }, // another year, a sequence of its own
        { "quote", "6", "01/02/2024", "7", "7" }, // a free number is kept, gaps stay
        { "number", "6", "2024", "", "8" },
        { "number", "6", "2025", "", "2" },
        { "quote", "", "02/02/2024", "", "8" }, // no kind: a quote
        { "quote", "1", "02/02/2024", "", "-1" }, // a quote's save stores no invoice
        // Quotes leave the other sequences alone; a quote being turned into one asks for its number.
        { "number", "1", "2024", "", "1" },
        { "invoice", "1", "03/02/2024", "", "1" },
        { "number", "1", "2024", "", "2" },
        { "number", "5", "2024", "", "1" },
        { "number", "2", "2024", "", "-1" },
    };
    for (const auto& s : steps) {
        // Names the step in a failure, since all of them run in one loop and not as separate rows.
        const QString label = QStringLiteral("%1 %2 %3 %4").arg(s.what, s.tipo, s.when, s.numero);
        // Only a starting value; both branches below replace it.
        Answer a = Answer::success(QString());
        if (qstrcmp(s.what, "number") == 0) {
            // For a "number" step the when column is a bare year; for the saves it is a full date.
            a = call(
                &DocumentiSalvataggio::quoteNextNumber, p.user, { { "tipoDoc", s.tipo }, { "annoContabile", s.when } });
        } else {
            Parameters doc = sale(p.client, s.tipo, s.when, s.numero);
            a = call(qstrcmp(s.what, "quote") == 0 ? &DocumentiSalvataggio::quoteSave : &DocumentiSalvataggio::save,
                p.user, doc);
        }
        // A refused step has no number to read, so the loop goes on to the next one.
        if (qstrcmp(s.expected, "-1") == 0) {
            QVERIFY2(a.code() == u"-1", qPrintable(label));
            continue;
        }
        // The number asked for comes in a preventivo element whatever kind it is for, because
        // quoteNextNumber answers all of them. Only a saved invoice answers with fattura.
        const QString element
            = qstrcmp(s.what, "invoice") == 0 ? QStringLiteral("fattura") : QStringLiteral("preventivo");
        QVERIFY2(a.code() != u"-1", qPrintable(label + u' ' + a.message()));
        QCOMPARE(single(a, element, "numero"), QString::fromLatin1(s.expected));
        if (qstrcmp(s.what, "quote") == 0) {
            // What is stored, and its PDF's name: the quote's own number and year.
            const Answer loaded
                = call(&DocumentiSalvataggio::quoteLoad, p.user, { { "id", single(a, element, "id") } });
            // The answer of the save could name a number that was not the one stored, so the quote
            // is loaded again.
            QCOMPARE(single(loaded, element, "numero"), QString::fromLatin1(s.expected));
            // The year is the last four characters of the date: 10/01/2025 with number 1 gives
            // Preventivo_1_2025.pdf.
            QCOMPARE(a.elements(element).front()->child("pdf")->childText("value"),
                QStringLiteral("Preventivo_%1_%2.pdf").arg(s.expected, QString::fromLatin1(s.when).right(4)));
        }
    }
}

// Follows one quote through its life: saved, loaded, printed, saved again under its id, deleted,
// and then refused to both load and delete.
void TestPreventiviAcquisti::quoteRoundTrip()
{
    const Party p = newParty();
    Parameters doc = sale(p.client, "6", "05/03/2024", "");
    // sale() has already put a "0" under this name. The appended "1" is the value that counts, as
    // the loaded quote shows below.
    doc.append(QStringLiteral("mittenteLiquidato"), QStringLiteral("1"));
    const Answer saved = call(&DocumentiSalvataggio::quoteSave, p.user, doc);
    QCOMPARE(saved.code(), QStringLiteral("PR03"));
    const QString id = single(saved, "preventivo", "id");

    const Answer loaded = call(&DocumentiSalvataggio::quoteLoad, p.user, { { "idDocumento", id } });
    QCOMPARE(loaded.code(), QStringLiteral("PR01"));
    QVERIFY(loaded.elements("fattura").empty());
    // Refers into the loaded answer, which must stay alive as long as q is used.
    const Element& q = *loaded.elements("preventivo").front();
    // The one line of 1000.00 gives 220.00 of VAT at 22 % and a total of 1220.00. Amounts come
    // back with two decimals and a point.
    const std::pair<const char*, const char*> fields[] = { { "tipoDocumento", "6" }, { "numero", "1" },
        { "data", "05/03/2024" }, { "mittenteDataScadenza", "30/06/2024" }, { "oggetto", "Ristrutturazione uffici" },
        { "mittenteLiquidato", "1" }, { "destinatario", "Rossi Costruzioni S.r.l." }, { "imponibile", "1000.00" },
        { "importoIva", "220.00" }, { "totale", "1220.00" }, { "nota", "Valido 30 giorni" } };
    for (const auto& [name, value] : fields)
        QCOMPARE(q.childText(QString::fromLatin1(name)), QString::fromLatin1(value));
    // Loading must answer the PDF made at the save, not render another one under a new id.
    QCOMPARE(q.child("pdf")->childText("id"), saved.elements("preventivo").front()->child("pdf")->childText("id"));
    const QString text = pdfText(p.user, saved, "preventivo");
    QVERIFY2(text.contains(QStringLiteral("Preventivo n. 1 del 05/03/2024")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Rossi Costruzioni S.r.l.")), qPrintable(text));

    // Stored again under its id, it stays one quote; deleted, it is gone.
    const qint64 before = countDocuments(p.user);
    // The same id and an unchanged count together show that the quote was replaced: a save that
    // ignored the id would add a document.
    QCOMPARE(single(call(&DocumentiSalvataggio::quoteSave, p.user, sale(p.client, "6", "06/03/2024", "1", id)),
                 "preventivo", "id"),
        id);
    QCOMPARE(countDocuments(p.user), before);
    QCOMPARE(
        call(&DocumentiSalvataggio::quoteCancel, p.user, { { "idDocumento", id } }).code(), QStringLiteral("PR04"));
    QCOMPARE(countDocuments(p.user), before - 1);
    QCOMPARE(call(&DocumentiSalvataggio::quoteLoad, p.user, { { "idDocumento", id } }).code(), QStringLiteral("-1"));
    // Deleting twice is refused, not taken as already done.
    QCOMPARE(call(&DocumentiSalvataggio::quoteCancel, p.user, { { "idDocumento", id } }).code(), QStringLiteral("-1"));
}

// The first six rows are another user's attempts with the right action for the document; the other
// nine are the owner's own, with an action meant for a different kind. Owner and kind are thus
// tested apart, and a handler that checks only one of them fails some rows.
void TestPreventiviAcquisti::othersDocumentsRefused_data()
{
    // Who asks (the owner, or another user with a client and a supplier of its own), the action,
    // and the owner's document it names. Each answers "Documento non trovato." and changes nothing.
    QTest::addColumn<bool>("stranger");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    const struct {
        const char* tag;
        bool stranger;
        const char* action;
        const char* target;
    } rows[] = {
        { "another user loads a quote", true, "PR01", "quote" },
        { "another user saves over a quote", true, "PR03", "quote" },
        { "another user deletes a quote", true, "PR04", "quote" },
        { "another user loads a purchase invoice", true, "20", "purchase" },
        { "another user saves over a purchase invoice", true, "21", "purchase" },
        { "another user deletes a purchase invoice", true, "22", "purchase" },
        { "an invoice's load of a quote", false, "FA10", "quote" },
        { "an invoice's save over a quote", false, "FA11.1", "quote" },
        { "an invoice's delete of a purchase invoice", false, "FA12", "purchase" },
        { "a quote's load of an invoice", false, "PR01", "invoice" },
        { "a quote's save over an invoice", false, "PR03", "invoice" },
        { "a quote's delete of a purchase invoice", false, "PR04", "purchase" },
        { "a purchase invoice's load of a quote", false, "20", "quote" },
        { "a purchase invoice's save over an invoice", false, "21", "invoice" },
        { "a purchase invoice's delete of an invoice", false, "22", "invoice" },
    };
    for (const auto& r : rows)
        QTest::newRow(r.tag) << r.stranger << QString::fromLatin1(r.action) << QString::fromLatin1(r.target);
}

// Saves one document of each kind for the owner, takes a picture of all three, runs the row's
// action against one of them, and then compares all three with the picture.
void TestPreventiviAcquisti::othersDocumentsRefused()
{
    QFETCH(bool, stranger);
    QFETCH(QString, action);
    QFETCH(QString, target);
    const Party owner = newParty();
    // The stranger is a complete party, so that its saves can name contacts of its own.
    const Party other = newParty();
    const std::map<QString, std::pair<Handler, QString>> loads {
        { "quote", { &DocumentiSalvataggio::quoteLoad, "preventivo" } },
        { "invoice", { &DocumentiSalvataggio::load, "fattura" } },
        { "purchase", { &FattureAcquisto::load, "fattura" } },
    };
    // If one of these saves failed, its id would not name a stored document and the row would
    // prove little.
    const std::map<QString, QString> ids {
        { "quote",
            single(call(&DocumentiSalvataggio::quoteSave, owner.user, sale(owner.client, "6", "05/03/2024", "")),
                "preventivo", "id") },
        { "invoice",
            single(call(&DocumentiSalvataggio::save, owner.user, sale(owner.client, "1", "05/03/2024", "")), "fattura",
                "id") },
        { "purchase",
            single(
                call(&FattureAcquisto::save, owner.user, purchase(owner.supplier, "A-1", "01/03/2024", "02/03/2024")),
                "fattura", "id") },
    };
    // Taken before the action and kept as whole XML answers, so a change to any field that a load
    // answers is seen, not only a deletion.
    std::map<QString, QByteArray> before;
    for (const auto& [kind, load] : loads)
        before[kind] = call(load.first, owner.user, { { "idDocumento", ids.at(kind) } }).toXml();
    const qint64 count = countDocuments(owner.user);

    // The saves below use the contacts of whoever asks. A stranger who named the owner's client
    // could be refused for that alone, and the check on the document's id would go untested.
    const Party& who = stranger ? other : owner;
    const QString id = ids.at(target);
    // Building the map runs none of the actions; it only pairs each handler with its parameters.
    // The saves carry other dates and numbers than the stored documents, so a save that got
    // through would leave a visible change.
    const std::map<QString, std::pair<Handler, Parameters>> actions {
        { "PR01", { &DocumentiSalvataggio::quoteLoad, { { "idDocumento", id } } } },
        { "PR03", { &DocumentiSalvataggio::quoteSave, sale(who.client, "6", "07/03/2024", "9", id) } },
        { "PR04", { &DocumentiSalvataggio::quoteCancel, { { "idDocumento", id } } } },
        { "FA10", { &DocumentiSalvataggio::load, { { "idDocumento", id } } } },
        { "FA11.1", { &DocumentiSalvataggio::save, sale(who.client, "1", "07/03/2024", "9", id) } },
        { "FA12", { &DocumentiSalvataggio::cancel, { { "idDocumento", id } } } },
        { "20", { &FattureAcquisto::load, { { "idDocumento", id } } } },
        { "21", { &FattureAcquisto::save, purchase(who.supplier, "B-2", "07/03/2024", "07/03/2024", "5", id) } },
        { "22", { &FattureAcquisto::cancel, { { "idDocumento", id } } } },
    };
    const auto& [handler, parameters] = actions.at(action);
    const Answer a = call(handler, who.user, parameters);
    QCOMPARE(a.code(), QStringLiteral("-1"));
    // The same message for another user's document and for one of the wrong kind, so the answer
    // does not reveal that the id exists.
    QCOMPARE(a.message(), messages::documentNotFound);
    QVERIFY(a.payload().empty());

    QCOMPARE(countDocuments(owner.user), count);
    // A refused save must not turn into a new document of the user who asked, either.
    QCOMPARE(countDocuments(other.user), qint64(0));
    for (const auto& [kind, load] : loads)
        QCOMPARE(call(load.first, owner.user, { { "idDocumento", ids.at(kind) } }).toXml(), before[kind]);
}

void TestPreventiviAcquisti::conversion_data()
{
    QTest::addColumn<QString>("tipodoc");
    QTest::newRow("into an invoice") << "1";
    QTest::newRow("into a proforma") << "5";
}

// Makes a quote into a new document and checks the link from both ends: after the save, after a
// later save without the link, after wrong links, and after either of the two is deleted.
void TestPreventiviAcquisti::conversion()
{
    QFETCH(QString, tipodoc);
    const Party p = newParty();
    const Party other = newParty();
    // Numbers already taken in the target's sequence, so that the new document's number is its own.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(call(&DocumentiSalvataggio::save, p.user, sale(p.client, tipodoc, "01/02/2024", "")).code(),
            QStringLiteral("FA11.1"));
    // The quote is number 1 while the target's sequence already stands at 3, so a document that
    // took over the quote's number could not pass for a correct one.
    const Answer quote = call(&DocumentiSalvataggio::quoteSave, p.user, sale(p.client, "6", "05/03/2024", ""));
    const QString quoteId = single(quote, "preventivo", "id");
    QCOMPARE(single(quote, "preventivo", "numero"), QStringLiteral("1"));
    // The whole answer is kept, to show later that the conversion changed nothing in the quote
    // itself.
    const QByteArray quoteBefore = call(&DocumentiSalvataggio::quoteLoad, p.user, { { "id", quoteId } }).toXml();
    // The row is returned as a copy, because the list it belongs to is gone when the lambda ends.
    // A quote that is not in the list gives an element named "missing" in its place.
    const auto quoteRow = [&] {
        const Answer list = call(&Documenti::listQuotes, p.user, { { "annoContabile", "2024" } });
        for (const Element* row : list.elements("preventivo")) {
            if (row->childText("id") == quoteId)
                return *row;
        }
        return Element(QStringLiteral("missing"));
    };
    // Flag, id, kind, number and date of the document the quote became, in the order that the
    // comparisons and the indexes [0] and [1] below rely on.
    const auto converted = [&](const Element& row) {
        return QStringList { row.childText("convertito"), row.childText("convertitoId"),
            row.childText("convertitoTipoDocumento"), row.childText("convertitoNumero"),
            row.childText("convertitoData") };
    };
    QCOMPARE(converted(quoteRow()), QStringList({ "0", "", "", "", "" }));

    // The editor asks for the new kind's number, then saves the new document naming the quote.
    const QString numero = single(
        call(&DocumentiSalvataggio::quoteNextNumber, p.user, { { "tipoDoc", tipodoc }, { "annoContabile", "2024" } }),
        "preventivo", "numero");
    // Three documents of the target kind were saved above, so the next is 4. The request goes
    // through the quotes' handler but counts in the sequence of the kind named.
    QCOMPARE(numero, QStringLiteral("4"));
    Parameters made = sale(p.client, tipodoc, "10/03/2024", numero);
    // This parameter alone links the two documents; the rest is an ordinary save, without an
    // idDocumento, so a new document is made.
    made.append(QStringLiteral("idPreventivo"), quoteId);
    const Answer saved = call(&DocumentiSalvataggio::save, p.user, made);
    QCOMPARE(saved.code(), QStringLiteral("FA11.1"));
    QCOMPARE(single(saved, "fattura", "numero"), numero);
    const QString madeId = single(saved, "fattura", "id");
    // The quote is not rewritten as the new kind: both exist from here on.
    QVERIFY(madeId != quoteId);

    // The quote stays as it was; its row names what it became; the new document is in its list.
    QCOMPARE(call(&DocumentiSalvataggio::quoteLoad, p.user, { { "id", quoteId } }).toXml(), quoteBefore);
    const QStringList shown { "1", madeId, tipodoc, numero, "10/03/2024" };
    QCOMPARE(converted(quoteRow()), shown);
    QVERIFY(column(call(&Documenti::listInvoices, p.user, { { "tipodoc", tipodoc }, { "annoContabile", "2024" } }),
        "fattura", "id")
                .contains(madeId));
    // A later save of the document, which names no quote, keeps where it came from.
    QCOMPARE(call(&DocumentiSalvataggio::save, p.user, sale(p.client, tipodoc, "11/03/2024", numero, madeId)).code(),
        QStringLiteral("FA11.1"));
    // Index 1 is the id. A save that names no quote must not be taken as a wish to clear the link.
    QCOMPARE(converted(quoteRow())[1], madeId);

    // Only a quote of the user's own can be named, and a refused save stores nothing.
    const QString othersQuote
        = single(call(&DocumentiSalvataggio::quoteSave, other.user, sale(other.client, "6", "05/03/2024", "")),
            "preventivo", "id");
    const qint64 count = countDocuments(p.user);
    // Another user's quote, a document of the user's own that is not a quote, and an id that is
    // not a number: all three get the same answer.
    for (const QString& notAQuote : { othersQuote, madeId, QStringLiteral("x1") }) {
        Parameters bad = sale(p.client, tipodoc, "12/03/2024", "");
        bad.append(QStringLiteral("idPreventivo"), notAQuote);
        const Answer refused = call(&DocumentiSalvataggio::save, p.user, bad);
        QCOMPARE(refused.code(), QStringLiteral("-1"));
        QCOMPARE(refused.message(), messages::quoteNotFound);
    }
    // Counted after the loop, so a document stored by any of the three refused saves would show.
    QCOMPARE(countDocuments(p.user), count);

    // The document made from it deleted, the quote's row says it was not converted; the quote
    // deleted, a document made from it stays.
    QCOMPARE(call(&DocumentiSalvataggio::cancel, p.user, { { "id", madeId } }).code(), QStringLiteral("FA12"));
    // Only the flag is looked at here. The quote becomes free again, which the next line uses to
    // convert it a second time.
    QCOMPARE(converted(quoteRow())[0], QStringLiteral("0"));
    // made still names the quote and no document id, so this saves a new document in place of the
    // deleted one.
    const QString again = single(call(&DocumentiSalvataggio::save, p.user, made), "fattura", "id");
    QCOMPARE(call(&DocumentiSalvataggio::quoteCancel, p.user, { { "id", quoteId } }).code(), QStringLiteral("PR04"));
    // Deleting a quote must not take along the document made from it, nor make it unreadable.
    QCOMPARE(call(&DocumentiSalvataggio::load, p.user, { { "id", again } }).code(), QStringLiteral("FA10"));
}

// A purchase invoice has two numbers: the supplier's, kept as text, and protocollo, the user's own
// registration number, counted per year. The test follows both through a save, a load, a change of
// year and a deletion.
void TestPreventiviAcquisti::purchaseRoundTripAndRegistration()
{
    const Party p = newParty();
    // Dated in February and registered in March, so that an answer that mixed up the two dates
    // would fail.
    const Parameters first = purchase(p.supplier, "FT 12/A", "28/02/2024", "02/03/2024");
    const Answer saved = call(&FattureAcquisto::save, p.user, first);
    QCOMPARE(saved.code(), QStringLiteral("21"));
    const QString id = single(saved, "fattura", "id");
    QCOMPARE(single(saved, "fattura", "numero"), QStringLiteral("FT 12/A"));
    QCOMPARE(single(saved, "fattura", "protocollo"), QStringLiteral("1"));
    // The file name is built from the registration number; the supplier's "FT 12/A" has a slash,
    // which cannot stand in a file name.
    QCOMPARE(saved.elements("fattura").front()->child("pdf")->childText("value"),
        QStringLiteral("FatturaAcquisto_1_2024.pdf"));

    const Answer loaded = call(&FattureAcquisto::load, p.user, { { "idDocumento", id } });
    QCOMPARE(loaded.code(), QStringLiteral("20"));
    const Element& f = *loaded.elements("fattura").front();
    const std::pair<const char*, QString> fields[] = { { "tipoDocumento", "2" }, { "numero", "FT 12/A" },
        { "protocollo", "1" }, { "data", "28/02/2024" }, { "destinatarioDataProtocollo", "02/03/2024" },
        { "mittenteDataScadenza", "" }, { "oggetto", "Canone hosting" }, { "destinatarioLiquidato", "1" },
        { "mittenteIdRubrica", QString::number(p.supplier) }, { "mittente", "Nuvola Hosting S.p.A." },
        { "nota", "Addebito in conto" }, { "inpsPercentuale", "4" }, { "raPercentuale", "20" } };
    for (const auto& [name, value] : fields)
        QCOMPARE(f.childText(QString::fromLatin1(name)), value);
    // Both would belong to a document of the sales side: here the user is the one who receives,
    // and the supplier is the mittente.
    QVERIFY(!f.child("idPagamento") && !f.child("destinatario"));
    // The sales arithmetic, exactly as the recalculation answers it for the same parameters.
    const Answer recalculated = call(&Conteggi::recalculate, p.user, first);
    // Comparing with the recalculation, and not with fixed numbers, keeps the amounts shown while
    // editing and those stored from drifting apart.
    for (const char* name : totalNames)
        QCOMPARE(f.childText(QString::fromLatin1(name)), single(recalculated, QString::fromLatin1(name)));
    // One fixed number as an anchor, in case both sides were wrong alike: 1000 plus 4 % is 1040,
    // VAT at 22 % on that is 228.80, together 1268.80. The 20 % of raPercentuale does not enter
    // into this total.
    QCOMPARE(f.childText("totale"), QStringLiteral("1268.80"));
    const QString text = pdfText(p.user, saved, "fattura");
    QVERIFY2(text.contains(QStringLiteral("Fattura di acquisto n. FT 12/A del 28/02/2024")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Nuvola Hosting S.p.A.")), qPrintable(text));

    // Registration numbers: the next one in the year, kept by a later save, a new one in another year.
    const auto protocollo = [&](const Parameters& parameters) {
        return single(call(&FattureAcquisto::save, p.user, parameters), "fattura", "protocollo");
    };
    QCOMPARE(protocollo(purchase(p.supplier, "FT 13/A", "01/03/2024", "03/03/2024")), QStringLiteral("2"));
    // Saved under its id with another day of the same year and another amount, the invoice keeps
    // number 1 although 2 has been given out since.
    QCOMPARE(protocollo(purchase(p.supplier, "FT 12/A", "28/02/2024", "04/03/2024", "900", id)), QStringLiteral("1"));
    // Moved to 2025, where nothing is registered yet, it is number 1 of that year. The lists below
    // show that it did move, which the number alone would not.
    QCOMPARE(protocollo(purchase(p.supplier, "FT 12/A", "28/02/2024", "05/01/2025", "900", id)), QStringLiteral("1"));
    // The list goes by the year of registration: the invoice is dated 2024 and still appears under
    // 2025 only.
    const auto listed = [&](const QString& year) {
        return column(call(&Documenti::listPurchaseInvoices, p.user, { { "annoContabile", year } }), "fattura", "id");
    };
    QVERIFY(listed("2025").contains(id));
    QVERIFY(!listed("2024").contains(id));
    // In 2024 only number 2 is left, and the next is 3: the 1 that moved away is not given out
    // again. With no registration date, the invoice's own date chooses the year.
    QCOMPARE(protocollo(purchase(p.supplier, "FT 14/A", "20/03/2024", "")), QStringLiteral("3"));

    QCOMPARE(call(&FattureAcquisto::cancel, p.user, { { "idDocumento", id } }).code(), QStringLiteral("22"));
    QCOMPARE(call(&FattureAcquisto::load, p.user, { { "idDocumento", id } }).code(), QStringLiteral("-1"));
    // The load above proves that the document is gone; this proves that no row of it stays in the
    // list.
    QVERIFY(!listed("2025").contains(id));
}

void TestPreventiviAcquisti::supplierNumberOncePerYear_data()
{
    // Stored first: "FT 12" of supplier A (VAT 01234567897) dated 10/03/2024, and "FT 12" of C,
    // which has no VAT number. Then one more save: its supplier, number, dates, and whether it is
    // refused as the same invoice entered twice.
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("registrata");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same supplier, number and year") << "A"
                                                    << "FT 12"
                                                    << "20/05/2024"
                                                    << "21/05/2024" << true;
    // Case and outer blanks do not make a different number. The registration date is empty here,
    // so the refusal does not depend on having one.
    QTest::newRow("the number in other case and blanks") << "A"
                                                         << " ft 12 "
                                                         << "20/05/2024"
                                                         << "" << true;
    // The supplier is recognised by its VAT number and not by the contact's id, so a second
    // contact for the same firm does not open a second sequence.
    QTest::newRow("another contact with the supplier's VAT number") << "A2"
                                                                    << "FT 12"
                                                                    << "20/05/2024"
                                                                    << "" << true;
    // This contact's VAT number is stored with "IT " in front, so the two must be brought to one
    // form before they are compared.
    QTest::newRow("a contact with the VAT number and its country code") << "A3"
                                                                        << "FT 12"
                                                                        << "20/05/2024"
                                                                        << "" << true;
    // The year that counts is the one of the invoice's date, 2024, even though the registration
    // falls in 2025. The row "the supplier's next year" is the counterpart: dated in 2025, it is
    // accepted.
    QTest::newRow("registered in the next year") << "A"
                                                 << "FT 12"
                                                 << "30/12/2024"
                                                 << "03/01/2025" << true;
    QTest::newRow("another supplier") << "B"
                                      << "FT 12"
                                      << "20/05/2024"
                                      << "" << false;
    // C already has an "FT 12", and neither C nor D has a VAT number. Two empty VAT numbers must
    // not count as the same supplier; a plain comparison of the column would refuse this one.
    QTest::newRow("another supplier without VAT number") << "D"
                                                         << "FT 12"
                                                         << "20/05/2024"
                                                         << "" << false;
    QTest::newRow("the supplier's next year") << "A"
                                              << "FT 12"
                                              << "15/01/2025"
                                              << "" << false;
    QTest::newRow("another number") << "A"
                                    << "FT 13"
                                    << "20/05/2024"
                                    << "" << false;
}

void TestPreventiviAcquisti::supplierNumberOncePerYear()
{
    QFETCH(QString, supplier);
    QFETCH(QString, numero);
    QFETCH(QString, data);
    QFETCH(QString, registrata);
    QFETCH(bool, refused);
    const Party p = newParty();
    // All six contacts are made for every row, under a new user. The party's own supplier has the
    // same VAT number as B but no invoice, so "FT 12" is still free for B.
    const std::map<QString, qint64> suppliers {
        { "A", addContact(p.user, "2", "Carta & Toner S.r.l.", "01234567897") },
        { "A2", addContact(p.user, "2", "Carta e Toner (sede di Bari)", "01234567897") },
        { "A3", addContact(p.user, "2", "Carta e Toner (sede di Lecce)", "IT 01234567897") },
        { "B", addContact(p.user, "2", "Nuvola Hosting S.p.A.", "09876543217") },
        { "C", addContact(p.user, "2", "Mario Bianchi", "") },
        { "D", addContact(p.user, "2", "Luigi Verdi", "") },
    };
    // The stored state every row starts from. Both saves must pass: the same number from two
    // different suppliers is no duplicate.
    for (const char* first : { "A", "C" }) {
        QCOMPARE(
            call(&FattureAcquisto::save, p.user, purchase(suppliers.at(first), "FT 12", "10/03/2024", "12/03/2024"))
                .code(),
            QStringLiteral("21"));
    }
    const qint64 before = countDocuments(p.user);
    const Answer a = call(&FattureAcquisto::save, p.user, purchase(suppliers.at(supplier), numero, data, registrata));
    if (refused) {
        QCOMPARE(a.code(), QStringLiteral("-1"));
        // The name comes from the contact in the refused save, not from the one whose invoice was
        // stored first: for A2 the message names A2.
        const QString name = single(call(&Rubrica::load, p.user, { { "id", QString::number(suppliers.at(supplier)) } }),
            "contatto", "ragSociale");
        // Number, date and name in that order, all from the new save; the number is shown without
        // its outer blanks.
        QCOMPARE(a.message(), messages::alreadyRegistered.arg(numero.trimmed(), data, name));
        QCOMPARE(countDocuments(p.user), before);
    } else {
        QCOMPARE(a.code(), QStringLiteral("21"));
        // An accepted number is stored without its outer blanks as well.
        QCOMPARE(single(a, "fattura", "numero"), numero.trimmed());
        QCOMPARE(countDocuments(p.user), before + 1);
    }
}

// Saves and deletes purchase invoices and reads the dashboard after each step, so totals that were
// only added to, or kept from before a deletion, would fail.
void TestPreventiviAcquisti::dashboardCostsFollowPurchases()
{
    const Party p = newParty();
    // Costs and their VAT of February and March 2024, and revenue of March.
    const auto months = [&] {
        // The columns have one value per month with January at index 0, so 1 is February and 2 is
        // March. The revenue is there to show that purchases never count as sales.
        const Answer a = call(&Diagrammi::dashboard, p.user, { { "anno", "2024" } });
        const QStringList costs = column(a, "mese", "totImpPassivo");
        const QStringList vat = column(a, "mese", "totIvaPassivo");
        return QStringList { costs.value(1), costs.value(2), vat.value(2), column(a, "mese", "totImp").value(2) };
    };
    QCOMPARE(months(), QStringList({ "0.00", "0.00", "0.00", "0.00" }));
    const auto save
        = [&](const QString& numero, const QString& data, const QString& registrata, const QString& importo) {
              // Without contributions and withholding, so that the taxable amount is the lines'.
              Parameters parameters = purchase(p.supplier, numero, data, registrata, importo);
              // purchase() has already sent 4 and 20 under these names; the values appended last
              // are the ones used.
              parameters.append(QStringLiteral("inpsPercentuale"), QStringLiteral("0"));
              parameters.append(QStringLiteral("raPercentuale"), QStringLiteral("0"));
              // The id is needed for the deletions below, and is empty when the save was refused.
              return single(call(&FattureAcquisto::save, p.user, parameters), "fattura", "id");
          };
    // Dated in February, registered in March: a cost of March.
    const QString first = save("FT 1", "28/02/2024", "02/03/2024", "1000");
    QCOMPARE(months(), QStringList({ "0.00", "1000.00", "220.00", "0.00" }));
    const QString second = save("FT 2", "15/03/2024", "", "250.50");
    // 1000 and 250.50 make 1250.50, and 22 % of that is 275.11. This invoice has no registration
    // date and counts in the month of its own date.
    QCOMPARE(months(), QStringList({ "0.00", "1250.50", "275.11", "0.00" }));
    // Registered in the next year: no cost of this one.
    QVERIFY(!save("FT 3", "20/03/2024", "02/01/2025", "80").isEmpty());
    // Index 1 is the cost of March. The 80 of "FT 3" would make it 1330.50 if the invoice's date
    // decided.
    QCOMPARE(months()[1], QStringLiteral("1250.50"));

    QCOMPARE(call(&FattureAcquisto::cancel, p.user, { { "idDocumento", first } }).code(), QStringLiteral("22"));
    // What is left is the second invoice alone: 250.50, and 55.11 of VAT.
    QCOMPARE(months(), QStringList({ "0.00", "250.50", "55.11", "0.00" }));
    QCOMPARE(call(&FattureAcquisto::cancel, p.user, { { "idDocumento", second } }).code(), QStringLiteral("22"));
    // "FT 3" is still stored, but it belongs to 2025, so the year shown goes back to zero.
    QCOMPARE(months(), QStringList({ "0.00", "0.00", "0.00", "0.00" }));
}

// Makes a GUI application object when Qt Gui is linked, which Qt needs for drawing text with
// fonts, as the PDFs of these tests do.
QTEST_MAIN(TestPreventiviAcquisti)
#include "tst_preventiviacquisti.moc"
