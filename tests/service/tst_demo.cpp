// The demo account: made once with a random password that only its hash keeps, never made
// twice; realistic data (valid VAT numbers and fiscal codes, five years of documents up to today,
// totals that add up in cents); the same data from the same day; and the command line that makes
// it and prints the credentials. Its documents, stored without a PDF, get one when first asked for.

#include "HandlerFixture.h"
#include "ServiceFixture.h"
#include "accounts/AccountStore.h"
#include "accounts/ItalianTaxCodes.h"
#include "accounts/PasswordHasher.h"
#include "accounts/Secrets.h"
#include "actions/Allegati.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/FatturaElettronica.h"
#include "actions/ProfiloFatturazione.h"
#include "actions/Utente.h"
#include "contacts/ContactStore.h"
#include "demo/DemoAccount.h"
#include "demo/DemoData.h"
#include "demo/DemoTotals.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "render/MoneyText.h"
#include "store/Sql.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QTest>

#include <thread>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Returns the first column of the first row as an int, or -1 when the statement yields no row. A
// COUNT query can't produce -1, so a missing row never passes for a count of zero. The statement
// needn't be a count: one test below reads a document's idPdf through it.
int count(const QSqlDatabase& db, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery q = sql::exec(db, statement, values);
    return q.next() ? q.value(0).toInt() : -1;
}

// The ids are gathered into a vector first, so the query is finished before the caller starts
// reading the documents one by one.
std::vector<qint64> documentIds(const QSqlDatabase& db, qint64 owner)
{
    std::vector<qint64> ids;
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT id FROM documenti WHERE idUtente = ? ORDER BY id"), { owner });
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

// The first of the user's documents of that kind.
qint64 firstOfKind(const QSqlDatabase& db, qint64 owner, int tipo, int skip = 0)
{
    // Ordering by id makes the choice repeatable, and skip passes over that many matches: 0 gives
    // the first document of the kind, 2 the third. The result is 0 when there are too few.
    QSqlQuery q
        = sql::exec(db, QStringLiteral("SELECT id FROM documenti WHERE idUtente = ? AND tipoDocumento = ? ORDER BY id"),
            { owner, tipo });
    while (q.next()) {
        if (skip-- == 0)
            return q.value(0).toLongLong();
    }
    return 0;
}

int pdfRows(const QSqlDatabase& db, qint64 idDocumento)
{
    return count(db, QStringLiteral("SELECT COUNT(*) FROM file WHERE idDocumento = ? AND tipo = 1"), { idDocumento });
}

// The PDF's text as a reader extracts it.
QString pdfText(const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    // The bytes go through a real file because pdftotext is a separate process. The flush is
    // needed before it starts, or the tail of the PDF could still sit in this object's buffer. The
    // temporary file lives until the function returns, after the process has been waited for.
    file.write(pdf);
    file.flush();
    QProcess p;
    // The last argument, a dash, sends the text to standard output, where it is read back.
    // pdftotext must be on the PATH: without it the text is empty and the checks on its content
    // fail.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file.fileName(), QStringLiteral("-") });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfIdOf(const Answer& load)
{
    const auto fatture = load.elements(QStringLiteral("fattura"));
    // The id counts only when the answer holds exactly one fattura element with a pdf child.
    // Everything else gives an empty string, which callers must rule out before they compare ids,
    // since two empty ids would look equal.
    const Element* pdf = fatture.size() == 1 ? fatture.front()->child(QStringLiteral("pdf")) : nullptr;
    return pdf ? pdf->childText(QStringLiteral("id")) : QString();
}

} // namespace

// Each slot that needs an account makes its own fixture, service or data directory, so the tests
// can run alone or in another order. Qt Test runs initTestCase first, and calls a slot ending in
// _data to fill the table for the slot of the same name, which then runs once per row.
class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void taxCodes_data();
    void taxCodes();
    void totalsInCents_data();
    void totalsInCents();
    void createdOnceWithItsOwnPassword();
    void realisticData();
    void completeBillingProfile();
    void sameDayGivesSameData();
    void commandLine();
    void pdfRenderedWhenFirstAskedFor_data();
    void pdfRenderedWhenFirstAskedFor();
    void concurrentFirstRequestsStoreOnePdf();
    void pdfOlderThanItsDocumentRenderedAgain();
    void previewOfADemoInvoiceOverHttp();
};

void TestDemo::initTestCase()
{
    // Done once before the other slots, so the secrets are ready by the time an account is made or
    // a password verified.
    Secrets::ensureInitialised();
}

void TestDemo::taxCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // The last digit is a check digit. Digits in odd places add up as they are, 0+2+4+6+8 = 20;
    // those in even places are doubled, less 9 when above 9, 2+6+1+5+9 = 23. The sum is 43, and 7
    // more reach the next multiple of ten.
    QTest::newRow("a valid VAT number") << "01234567897" << true;
    // The tenth digit goes from 9 to 8, so its share falls from 9 to 7 and the sum to 41. The
    // check digit would have to be 9, not 7.
    QTest::newRow("one digit changed") << "01234567887" << false;
    // Swapping neighbours changes which of them is doubled: the sum becomes 42, which calls for an
    // 8.
    QTest::newRow("two digits swapped") << "10234567897" << false;
    QTest::newRow("ten digits") << "0123456789" << false;
    QTest::newRow("a letter") << "0123456789A" << false;
}

void TestDemo::taxCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(ItalianTaxCodes::isValidVatNumber(code), valid);
    // The textbook fiscal codes: a man born in Rome, and a woman (day plus 40) with a short name.
    QCOMPARE(ItalianTaxCodes::fiscalCode("Rossi", "Mario", QDate(1980, 1, 1), false, "H501"),
        QStringLiteral("RSSMRA80A01H501U"));
    const QString anna = ItalianTaxCodes::fiscalCode("D'Angelo", "Anna", QDate(1975, 12, 24), true, "F205");
    // The apostrophe is dropped, leaving DNG. Anna has only two consonants, so a vowel fills the
    // third place: NNA. T stands for December, and the 24th becomes 64 for a woman. The control
    // letter is left out of this comparison; only the length shows that it is there.
    QCOMPARE(anna.left(15), QStringLiteral("DNGNNA75T64F205"));
    QCOMPARE(anna.size(), 16);
    // Four consonants or more in the name: the first, the third and the fourth.
    QCOMPARE(ItalianTaxCodes::fiscalCode("Bianchi", "Gianfranco", QDate(1962, 6, 5), false, "L219").mid(3, 3),
        QStringLiteral("GFR"));
}

void TestDemo::totalsInCents_data()
{
    QTest::addColumn<qint64>("competenze");
    QTest::addColumn<int>("cassa");
    QTest::addColumn<int>("inps");
    QTest::addColumn<int>("ra");
    QTest::addColumn<qint64>("imponibile");
    QTest::addColumn<qint64>("iva");
    QTest::addColumn<qint64>("ritenuta");
    QTest::addColumn<qint64>("netto");
    // 1000.00 of fees: 40.00 rivalsa, 1040.00 taxable, 228.80 VAT, 208.00 withheld, 1060.80 to pay.
    QTest::newRow("separate scheme") << qint64(100000) << 0 << 400 << 2000 << qint64(104000) << qint64(22880)
                                     << qint64(20800) << qint64(106080);
    // A fund's 4 % joins the taxable amount but bears no withholding.
    QTest::newRow("fund contribution") << qint64(53400) << 400 << 0 << 2000 << qint64(55536) << qint64(12218)
                                       << qint64(10680) << qint64(57074);
    // 22 % of 0.25 is 0.055: the half cent rounds up.
    QTest::newRow("rounding") << qint64(25) << 0 << 0 << 0 << qint64(25) << qint64(6) << qint64(0) << qint64(31);
}

void TestDemo::totalsInCents()
{
    QFETCH(qint64, competenze);
    QFETCH(int, cassa);
    QFETCH(int, inps);
    QFETCH(int, ra);
    QFETCH(qint64, imponibile);
    QFETCH(qint64, iva);
    QFETCH(qint64, ritenuta);
    QFETCH(qint64, netto);
    // Amounts are in cents and rates in hundredths of a percent, so 2200 is 22 % and 400 is 4 %.
    // In the fund row, 534.00 bears 21.36 of contribution, giving 555.36 taxable; VAT of 122.1792
    // rounds to 122.18, and 106.80 is withheld on the fees alone, leaving 570.74 to pay.
    const DocumentTotals t = DemoTotals::compute(competenze, cassa, inps, ra, 0, 2200);
    QCOMPARE(t.competenzeTotale, competenze);
    QCOMPARE(t.imponibile, imponibile);
    QCOMPARE(t.importoIva, iva);
    QCOMPARE(t.ritAcconto, ritenuta);
    // The total is taken before withholding; only the net to pay is reduced by it.
    QCOMPARE(t.totale, imponibile + iva);
    QCOMPARE(t.nettoAPagare, netto);
    // 26 hours at 55.00 less 10 %.
    QCOMPARE(DemoTotals::lineTotal(5500, 2600, 1000), qint64(128700));
}

void TestDemo::createdOnceWithItsOwnPassword()
{
    HandlerFixture first(QStringLiteral("sqlite")); // its file's bytes are read below
    HandlerFixture second;
    QVERIFY(first.open() && second.open());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Both accounts are made with the same timestamp in separate databases, so a password derived
    // from the time or from the demo data would come out the same twice and fail the comparison
    // below.
    const auto a = DemoAccount::create(first.store(), now);
    const auto b = DemoAccount::create(second.store(), now);
    QVERIFY(a && b);
    QCOMPARE(a->password.size(), DemoAccount::passwordLength);
    QVERIFY(QRegularExpression(QStringLiteral("^[a-km-zA-HJ-NP-Z2-9]+$")).match(a->password).hasMatch());
    QVERIFY(a->password != b->password);

    // The password signs in; the database keeps its hash, not the password.
    const auto account = AccountStore::byUserName(first.db(), DemoAccount::userName);
    QVERIFY(account);
    QCOMPARE(account->idUtente, a->idUtente);
    QCOMPARE(PasswordHasher::verify(account->passwordHash, a->password), PasswordHasher::Verdict::Match);
    // The other account's password must be refused, which shows that the match above doesn't come
    // from a check that accepts whatever it is given.
    QCOMPARE(PasswordHasher::verify(account->passwordHash, b->password), PasswordHasher::Verdict::NoMatch);

    // A second run makes nothing and changes nothing.
    const int documents = count(first.db(), QStringLiteral("SELECT COUNT(*) FROM documenti"));
    // A second call returns an empty result, so there are no credentials to hand out again. The
    // unchanged hash checked below means the password given the first time still signs in.
    QVERIFY(!DemoAccount::create(first.store(), now));
    QCOMPARE(count(first.db(), QStringLiteral("SELECT COUNT(*) FROM utente")), 1);
    QCOMPARE(count(first.db(), QStringLiteral("SELECT COUNT(*) FROM documenti")), documents);
    QCOMPARE(AccountStore::byUserName(first.db(), DemoAccount::userName)->passwordHash, account->passwordHash);

    // The connection is closed before the file is read, so that SQLite can move what is in its
    // write-ahead log into the database file. A log that is still there afterwards is searched as
    // well, since recent rows may exist only in it.
    first.db().close();
    QFile file(first.databaseFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QFile wal(first.databaseFile() + QStringLiteral("-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    // The password is plain ASCII, so its Latin-1 bytes are the same as the UTF-8 bytes it would
    // have if it were stored as text.
    QVERIFY(!bytes.contains(a->password.toLatin1()));
}

void TestDemo::realisticData()
{
    HandlerFixture f;
    QVERIFY(f.open());
    const QDate today = QDate::currentDate();
    const auto created = DemoAccount::create(f.store(), QDateTime::currentMSecsSinceEpoch());
    QVERIFY(created);
    const qint64 owner = created->idUtente;
    const QSqlDatabase db = f.db();

    // These counts need no filter on the owner, because the demo account is the only user in this
    // new database.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM contatti WHERE tipoId = 1")), DemoData::clientCount);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM contatti WHERE tipoId = 2")), DemoData::supplierCount);
    // Names go into a set shared by clients and suppliers. A name used twice, even once on each
    // side, leaves the set smaller than the two counts together and fails the check after the
    // loop.
    QSet<QString> names;
    for (const int tipo : { 1, 2 }) {
        const auto page = ContactStore::search(db, owner, tipo, {}, 0, 100);
        for (const Contact& c : page.rows) {
            names.insert(c.ragSociale);
            QVERIFY2(c.piva.isEmpty() || ItalianTaxCodes::isValidVatNumber(c.piva), qPrintable(c.piva));
            // A code of 16 characters is a fiscal code, whose last letter is worked out again from
            // the first 15. A contact without one must repeat its VAT number in this field, as
            // companies do.
            if (c.codFiscale.size() == 16)
                QCOMPARE(ItalianTaxCodes::fiscalCodeControl(QStringView(c.codFiscale).left(15)), c.codFiscale[15]);
            else
                QCOMPARE(c.codFiscale, c.piva);
            // The .example domain is reserved, so mail sent from the demo account can't reach a
            // real mailbox.
            QVERIFY(c.email.endsWith(QStringLiteral(".example")));
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{5}$")).match(c.cap).hasMatch());
            QVERIFY2(QRegularExpression(QStringLiteral("^.+ \\([A-Z]{2}\\)$")).match(c.citta).hasMatch(),
                qPrintable(c.citta));
        }
    }
    QCOMPARE(names.size(), DemoData::clientCount + DemoData::supplierCount);

    std::map<int, int> kinds;
    QSet<int> years;
    QSet<int> monthsThisYear;
    int settled = 0;
    const std::vector<qint64> ids = documentIds(db, owner);
    QVERIFY2(ids.size() >= 200 && ids.size() <= 800, qPrintable(QString::number(ids.size())));
    for (const qint64 id : ids) {
        const auto d = DocumentStore::find(db, owner, id);
        QVERIFY(d);
        ++kinds[d->tipoDocumento];
        years.insert(d->anno());
        if (d->anno() == today.year())
            monthsThisYear.insert(d->data.month());
        QVERIFY(d->data <= today);
        QVERIFY(d->idRubrica);
        QVERIFY(!d->controparte.ragSociale.isEmpty());
        QVERIFY(!d->oggetto.isEmpty());
        // A document settled by either party counts once, even when both flags are set.
        settled += (d->mittenteLiquidato || d->destinatarioLiquidato) ? 1 : 0;

        // The totals add up, in cents, from the lines.
        QVERIFY(!d->righe.empty());
        qint64 lines = 0;
        for (const DocumentLine& l : d->righe)
            lines += l.importo;
        const DocumentTotals& t = d->totali;
        QCOMPARE(t.competenzeTotale, lines);
        QCOMPARE(t.imponibile, t.competenzeTotale + t.cassaPrevidenziale + t.inpsPrevidenziale);
        QCOMPARE(t.totale, t.imponibile + t.importoIva);
        QCOMPARE(t.nettoAPagare, t.totale - t.ritAcconto - t.ritPrevidenziale);
        // Each invoice becomes an e-invoice as it stands: firms have their recipient codes.
        if (d->tipoDocumento == DocumentType::fattura) {
            // The export runs through the same handler a user's request reaches, for each invoice
            // in turn, so a single client with incomplete data fails the test and is named in the
            // message.
            const Answer e
                = f.call(&FatturaElettronica::exportInvoice, owner, { { "idDocumento", QString::number(id) } });
            QVERIFY2(e.code() == u"FA40", qPrintable(d->controparte.ragSociale + QStringLiteral(": ") + e.message()));
        }
        // On the sales side the rates are known, so the amounts are worked out again: 22 % VAT, a
        // 4 % contribution and 20 % withholding on fees plus contribution. A client without a VAT
        // number is a private person, who withholds nothing. Purchases are held only to the sums
        // above.
        if (DocumentType::isSalesSide(d->tipoDocumento)) {
            QCOMPARE(t.importoIva, DemoTotals::percentOf(t.imponibile, 2200));
            QCOMPARE(t.inpsPrevidenziale, DemoTotals::percentOf(t.competenzeTotale, 400));
            QCOMPARE(t.ritAcconto,
                DemoTotals::percentOf(
                    t.competenzeTotale + t.inpsPrevidenziale, d->controparte.piva.isEmpty() ? 0 : 2000));
        }
    }
    // A kind that never occurred reads as zero here, because the map adds the missing key, and so
    // fails the minimum.
    for (const int tipo :
        { DocumentType::fattura, DocumentType::proforma, DocumentType::preventivo, DocumentType::fatturaAcquisto })
        QVERIFY2(kinds[tipo] >= 15, qPrintable(QString::number(tipo)));
    QCOMPARE(
        years, (QSet<int> { today.year() - 4, today.year() - 3, today.year() - 2, today.year() - 1, today.year() }));
    // No document is dated after today, so this year's months can't go past the current one.
    // Having as many distinct months as the current month's number therefore means that none is
    // missing: in June, exactly January to June.
    QCOMPARE(monthsThisYear.size(), today.month());
    // Some documents must be settled and some still open: with 300 of them, between 101 and 299
    // settled.
    QVERIFY(settled > int(ids.size()) / 3 && settled < int(ids.size()));
}

// The sign-in answer carries a profile the billing profile's own save accepts as it is, so the
// client asks for nothing; and payment methods with a default that prints the bank details.
void TestDemo::completeBillingProfile()
{
    HandlerFixture f;
    QVERIFY(f.open());
    const auto created = DemoAccount::create(f.store(), QDateTime::currentMSecsSinceEpoch());
    QVERIFY(created);
    const Answer load = f.call(&Utente::load, created->idUtente, {});
    const Element* profilo = load.elements("profilo").front();
    QVERIFY(!profilo->childText("ragSociale").isEmpty());
    QVERIFY(ItalianTaxCodes::isValidVatNumber(profilo->childText("piva")));
    QCOMPARE(profilo->childText("codFiscale").size(), 16);
    // The profile in the answer is turned back into a form, each child's name and text becoming a
    // parameter. This works only while the answer and the form use the same field names.
    Parameters form;
    for (const Element& child : profilo->children())
        form.append(child.name(), child.text());
    const auto read = ProfiloFatturazione::read(form, f.db());
    // The reader returns either a profile or an error text, and the text is printed when it
    // refuses. Comparing the result with the stored profile then shows that no field is lost or
    // altered on the way out and back.
    QVERIFY2(std::holds_alternative<BillingProfile>(read),
        qPrintable(std::holds_alternative<QString>(read) ? std::get<QString>(read) : QString()));
    QVERIFY(std::get<BillingProfile>(read) == AccountStore::byId(f.db(), created->idUtente)->profilo);

    const auto methods = load.elements("modalitaPagamento");
    QVERIFY(methods.size() >= 3);
    QStringList defaults;
    for (const Element* m : methods) {
        if (m->childText("isDefault") == u"true")
            defaults.append(m->childText("testo"));
    }
    // Exactly one method may be the default: with none or with two, the choice for a new document
    // would be unclear.
    QCOMPARE(defaults.size(), 1);
    QVERIFY2(defaults.front().contains(QStringLiteral("IBAN: IT60 X054")), qPrintable(defaults.front()));
}

void TestDemo::sameDayGivesSameData()
{
    // A fixed day keeps the result independent of when the test runs. The two generators are asked
    // for the same things in the same order, so a difference can only come from the generator
    // itself.
    const QDate day(2025, 6, 15);
    DemoData one(day);
    DemoData two(day);
    std::vector<Contact> a = one.contacts();
    std::vector<Contact> b = two.contacts();
    QCOMPARE(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // These contacts are never saved, so no database gives them ids. They are numbered from 1
        // by hand, alike in both lists, before the documents are built from them.
        a[i].id = b[i].id = qint64(i + 1);
        QCOMPARE(a[i].ragSociale, b[i].ragSociale);
        QCOMPARE(a[i].piva, b[i].piva);
        QCOMPARE(a[i].codFiscale, b[i].codFiscale);
    }
    const std::vector<Document> x = one.documents(a, 1);
    const std::vector<Document> y = two.documents(b, 1);
    QCOMPARE(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) {
        QCOMPARE(x[i].numero, y[i].numero);
        QCOMPARE(x[i].data, y[i].data);
        QCOMPARE(x[i].totali, y[i].totali);
        // The limit is the day given to the generator, not the date on which the test runs.
        QVERIFY(x[i].data <= day);
    }
}

void TestDemo::commandLine()
{
    const auto run = [](const QString& dataDir) {
        QProcess p;
        p.setProgram(QStringLiteral(QUILLORA_SERVICE_EXE));
        // The real program runs as a separate process on a directory of its own, so argument
        // parsing, exit code and printed text are tested together.
        p.setArguments({ "--data-dir", dataDir, "--create-demo-account" });
        p.start();
        p.waitForFinished(60000);
        return std::pair { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()) };
    };
    // The pattern is anchored at both ends, so an extra line on standard output fails the match.
    // The capture is the password, used below to compare two accounts and to verify the stored
    // hash.
    static const QRegularExpression printed(
        QStringLiteral("^Demo account user: demo\nDemo account password: ([A-Za-z0-9]{16})\n$"));

    QTemporaryDir one;
    QTemporaryDir two;
    const auto [code, out] = run(one.path());
    QCOMPARE(code, 0);
    const auto match = printed.match(out);
    QVERIFY2(match.hasMatch(), qPrintable(out));
    // Running it again on the same directory isn't an error: it exits with 0 and says the account
    // exists, but prints no credentials.
    const auto [againCode, again] = run(one.path());
    QCOMPARE(againCode, 0);
    QVERIFY2(again.contains(QStringLiteral("already exists")) && !printed.match(again).hasMatch(), qPrintable(again));
    const auto otherMatch = printed.match(run(two.path()).second);
    QVERIFY(otherMatch.hasMatch());
    QVERIFY(otherMatch.captured(1) != match.captured(1));

    // What was printed is the account's password.
    Store store(DatabaseConfig::sqlite(QDir(one.path()).filePath(QStringLiteral("quillora.sqlite"))));
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const auto account = AccountStore::byUserName(store.connection(), QStringLiteral("demo"));
    QVERIFY(account);
    QCOMPARE(PasswordHasher::verify(account->passwordHash, match.captured(1)), PasswordHasher::Verdict::Match);
}

void TestDemo::pdfRenderedWhenFirstAskedFor_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("title");
    // The two titles can't be mistaken for each other, because the number follows directly:
    // "Fattura n. " doesn't occur in "Fattura proforma n. ".
    QTest::newRow("invoice") << DocumentType::fattura << "Fattura";
    QTest::newRow("proforma") << DocumentType::proforma << "Fattura proforma";
}

void TestDemo::pdfRenderedWhenFirstAskedFor()
{
    QFETCH(int, tipo);
    QFETCH(QString, title);
    HandlerFixture f;
    QVERIFY(f.open());
    const auto created = DemoAccount::create(f.store(), QDateTime::currentMSecsSinceEpoch());
    QVERIFY(created);
    const qint64 owner = created->idUtente;
    // The demo's documents are stored without a PDF.
    QCOMPARE(count(f.db(), QStringLiteral("SELECT COUNT(*) FROM file")), 0);
    const qint64 id = firstOfKind(f.db(), owner, tipo);
    const auto document = DocumentStore::find(f.db(), owner, id);
    QVERIFY(document);

    // Loading the document is what makes the PDF: the file table was empty just before, and the
    // answer already carries the new file's id.
    const Answer load = f.call(&DocumentiSalvataggio::load, owner, { { "idDocumento", QString::number(id) } });
    QCOMPARE(load.code(), QStringLiteral("FA10"));
    const QString pdf = pdfIdOf(load);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(pdfRows(f.db(), id), 1);
    // Rendered once: asked again, the same file.
    QCOMPARE(pdfIdOf(f.call(&DocumentiSalvataggio::load, owner, { { "idDocumento", QString::number(id) } })), pdf);
    QCOMPARE(pdfRows(f.db(), id), 1);

    const Answer picture = f.call(&Allegati::show, owner, { { "of", "0" }, { "idFile", pdf } });
    QVERIFY(picture.isFile());
    QCOMPARE(picture.fileType(), QByteArray("image/jpeg"));
    // The first bytes are checked as well as the declared type: a JPEG begins with FF D8 FF, so a
    // PDF sent under the wrong type would fail here.
    QVERIFY(picture.fileContent().startsWith("\xFF\xD8\xFF"));
    const Answer printed = f.call(&Allegati::print, owner, { { "idFile", pdf } });
    QVERIFY(printed.isFile());
    QVERIFY(printed.fileContent().startsWith("%PDF-"));
    // The PDF shows the document: its kind, its client and the total the lists show.
    const QString text = pdfText(printed.fileContent());
    QVERIFY2(text.contains(title + QStringLiteral(" n. ") + document->numero), qPrintable(text));
    QVERIFY2(text.contains(document->controparte.ragSociale), qPrintable(text));
    QVERIFY2(text.contains(MoneyText::euro(document->totali.totale)), qPrintable(text));
    // And the issuer's VAT number and address, and the bank details of the method it was issued with.
    const BillingProfile issuer = AccountStore::byId(f.db(), owner)->profilo;
    QVERIFY2(text.contains(QStringLiteral("P.IVA ") + issuer.piva), qPrintable(text));
    QVERIFY2(text.contains(issuer.ufficioIndirizzo), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("IBAN: IT60 X054 2811 1010 0000 0123 456")), qPrintable(text));
    // Nobody else gets it made or shown.
    const qint64 other = f.addUser(QStringLiteral("altro"));
    QCOMPARE(f.call(&DocumentiSalvataggio::load, other, { { "idDocumento", QString::number(id) } }).code(),
        QStringLiteral("-1"));
    QCOMPARE(f.call(&Allegati::print, other, { { "idFile", pdf } }).httpStatus(), 404);
}

void TestDemo::concurrentFirstRequestsStoreOnePdf()
{
    HandlerFixture f;
    QVERIFY(f.open());
    const auto created = DemoAccount::create(f.store(), QDateTime::currentMSecsSinceEpoch());
    QVERIFY(created);
    const qint64 owner = created->idUtente;
    const qint64 id = firstOfKind(f.db(), owner, DocumentType::fattura, 1);
    constexpr int requests = 4;
    // Each thread writes only its own element, so no lock is needed, and the array is read only
    // after the joins.
    QString pdf[requests];
    std::vector<std::thread> threads;
    for (int i = 0; i < requests; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before those objects
        // go away. No check stands between start and join: a failing one would return with threads
        // still running, and destroying a joinable std::thread ends the program.
        threads.emplace_back([&, i] {
            pdf[i] = pdfIdOf(f.call(&DocumentiSalvataggio::load, owner, { { "idDocumento", QString::number(id) } }));
        });
    }
    for (std::thread& t : threads)
        t.join();
    QVERIFY(!pdf[0].isEmpty());
    for (const QString& p : pdf)
        QCOMPARE(p, pdf[0]);
    QCOMPARE(pdfRows(f.db(), id), 1);
    // The document must point to the one stored file, not merely have a single row in the file
    // table.
    QCOMPARE(count(f.db(), QStringLiteral("SELECT idPdf FROM documenti WHERE id = ?"), { id }), pdf[0].toInt());
}

void TestDemo::pdfOlderThanItsDocumentRenderedAgain()
{
    HandlerFixture f;
    QVERIFY(f.open());
    const auto created = DemoAccount::create(f.store(), QDateTime::currentMSecsSinceEpoch());
    QVERIFY(created);
    const qint64 owner = created->idUtente;
    const qint64 id = firstOfKind(f.db(), owner, DocumentType::fattura, 2);
    const QString first
        = pdfIdOf(f.call(&DocumentiSalvataggio::load, owner, { { "idDocumento", QString::number(id) } }));
    QVERIFY(!first.isEmpty());

    // The document's data change after its PDF was made, as by a store that keeps no PDF.
    f.clock().advance(std::chrono::minutes(1));
    sql::exec(f.db(), QStringLiteral("UPDATE documenti SET oggetto = ?, aggiornatoIl = ? WHERE id = ?"),
        { QStringLiteral("Oggetto cambiato dopo la stampa"), f.clock().now(), id });
    // The old file's address gives the document as it is now, and it replaces the old file.
    const Answer printed = f.call(&Allegati::print, owner, { { "idFile", first } });
    QVERIFY(printed.isFile());
    QVERIFY(pdfText(printed.fileContent()).contains(QStringLiteral("Oggetto cambiato dopo la stampa")));
    // Still one row: the new rendering takes the place of the old one instead of being added to
    // it. The next load must then give a different id.
    QCOMPARE(pdfRows(f.db(), id), 1);
    const QString second
        = pdfIdOf(f.call(&DocumentiSalvataggio::load, owner, { { "idDocumento", QString::number(id) } }));
    QVERIFY(!second.isEmpty() && second != first);
    QCOMPARE(
        f.call(&Allegati::show, owner, { { "of", "0" }, { "idFile", second } }).fileType(), QByteArray("image/jpeg"));
}

void TestDemo::previewOfADemoInvoiceOverHttp()
{
    RunningService service;
    QVERIFY(service.started());
    const auto created = DemoAccount::create(service.service().store(), QDateTime::currentMSecsSinceEpoch());
    QVERIFY(created);
    const auto signedIn = service.signIn("demo", created->password.toStdString());
    QCOMPARE(signedIn->code(), QStringLiteral("UT62"));
    // These parameters are appended to each request made after signing in. The string starts with
    // an ampersand, so it must follow a query that already has a parameter.
    const std::string session
        = ("&token=" + signedIn->text("token") + "&idUtenteInLavorazione=" + signedIn->text("profilo", "idUtente"))
              .toStdString();
    // Last year is complete on whatever day the test runs, while the current year may have hardly
    // begun.
    const std::string lastYear = std::to_string(QDate::currentDate().year() - 1);
    const auto list
        = parse(service.client()->Get("/GestioneDocumenti.do?action=FA13&annoContabile=" + lastYear + session));
    QCOMPARE(list->code(), QStringLiteral("FA13"));
    const std::string id = list->text("fattura", "id").toStdString();
    QVERIFY(!id.empty());

    // The editor's load carries the PDF the preview, print and mail buttons need.
    const auto loaded = parse(service.client()->Get("/GestioneDocumenti.do?action=FA10&idDocumento=" + id + session));
    QCOMPARE(loaded->code(), QStringLiteral("FA10"));
    const std::string pdf = loaded->root().child("fattura").child("pdf").child("id").text().get();
    QVERIFY(!pdf.empty());
    const auto picture = service.client()->Get("/GestioneAllegati.do?action=83&of=0" + session + "&idFile=" + pdf);
    QVERIFY(picture);
    QCOMPARE(picture->status, 200);
    QCOMPARE(picture->get_header_value("Content-Type"), std::string("image/jpeg"));
    // Decoding the body shows that the picture arrived whole and readable, which the status and
    // the content type alone can't tell.
    QVERIFY(!QImage::fromData(QByteArray::fromStdString(picture->body), "JPEG").isNull());
}

// Supplies main and runs the slots. The class is declared in a .cpp file, so the moc output has to
// be included after it.
QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
