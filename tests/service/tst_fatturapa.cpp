// A sales invoice as its e-invoice file ("FA40", "FA41"): the worked examples' kinds of invoice of
// docs/fiscal.md exported, valid for xmllint against the published schema, their figures read back
// from the file equal to the service's; the recipient's routing; what is missing refused with its
// message and no progressive spent; the progressive per issuer, kept for the same content; another
// user's invoice and a proforma refused; the exchange system's checks on files that break them.

#include "HandlerFixture.h"
#include "ItemRows.h"
#include "accounts/ItalianTaxCodes.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/FatturaElettronica.h"
#include "actions/ModalitaPagamento.h"
#include "actions/ProfiloFatturazione.h"
#include "actions/Rubrica.h"
#include "documents/DocumentStore.h"
#include "einvoice/EInvoiceChecks.h"
#include "einvoice/EInvoiceExportMessages.h"
#include "einvoice/EInvoiceFigures.h"
#include "einvoice/EInvoiceReader.h"
#include "einvoice/EInvoiceSchema.h"
#include "einvoice/EInvoiceText.h"
#include "store/FiscalDataStore.h"
#include "store/Sql.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

using Form = QList<std::pair<QString, QString>>;

// Keeps the order of the pairs and appends each one, so a name listed twice would be sent twice.
// That is why the helpers below replace a default in the form instead of adding a second value.
Parameters parameters(const Form& form)
{
    Parameters p;
    for (const auto& [name, value] : form)
        p.append(name, value);
    return p;
}

// The issuer's identity: a person's fiscal code and a VAT number with their right check characters.
const QString issuerVat = QStringLiteral("04718290374");
// Must differ from issuerVat: an invoice whose client has the issuer's number is refused at
// export, as missingDataRefused() checks.
const QString clientVat = QStringLiteral("02983740586");
// Computed from fixed personal data, so it is the same at each call. setProfile() stores it, and
// workedExamples() expects it again in the name of the file.
QString personCode()
{
    return ItalianTaxCodes::fiscalCode(
        QStringLiteral("Rossi"), QStringLiteral("Mario"), QDate(1980, 5, 17), false, QStringLiteral("H501"));
}

// Reads an amount as whole cents without going through floating point: "1020.00" has its point at
// 4 and a length of 7, so the difference is 3 and the digits give 102000. Text without exactly two
// decimals, and the empty text of a missing node, give the lowest qint64, so that the comparison
// fails instead of passing on a wrong format.
qint64 cents(const pugi::xml_node& n)
{
    const QString text = QString::fromUtf8(n.text().get());
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || text.size() - point != 3)
        return std::numeric_limits<qint64>::min();
    QString digits = text;
    digits.remove(point, 1);
    return digits.toLongLong();
}

// Nothing selected gives 0, so an example without a fund, a stamp or a withholding simply expects
// 0 and needs no case of its own.
qint64 sum(const pugi::xml_node& root, const char* xpath)
{
    qint64 total = 0;
    for (const pugi::xpath_node& n : root.select_nodes(xpath))
        total += cents(n.node());
    return total;
}

// One worked example: the profile it is issued under and the invoice's rows, with the figures of
// docs/fiscal.md that the file must state.
struct Kind {
    // Sent as idProfessione when the issuer's profile is saved, as regime is sent as
    // regimeFiscale.
    QString profession;
    QString regime;
    // Percentages as the form takes them, "0" for none; they go to cassaPercentuale,
    // inpsPercentuale, raPercentuale and rpPercentuale.
    QString cassa, inps, ra, rp;
    std::vector<Line> lines;
    // In cents, so 190825 is 1908.25. The rows of workedExamples_data() fill the struct by
    // position, so moving a field here moves the figures to the wrong names without an error from
    // the compiler.
    qint64 totale, nettoAPagare, importoIva, ritAcconto, ritPrevidenziale, bollo, inpsImporto, cassaImporto;
    QString tipoCassa; // of the fund's contribution; empty without one
};

} // namespace

// Lets QtTest carry a Kind in its data table, for addColumn and QFETCH. The macro specialises a Qt
// template and so must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestFatturaPA : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void workedExamples_data();
    void workedExamples();
    void routing_data();
    void routing();
    void missingDataRefused_data();
    void missingDataRefused();
    void creditNote();
    void progressivePerIssuer_data();
    void progressivePerIssuer();
    void onlyOwnInvoices();
    void checksRefuseBrokenFiles_data();
    void checksRefuseBrokenFiles();
    void paymentMethods_data();
    void paymentMethods();
    void latinText();

private:
    [[nodiscard]] qint64 user(const QString& name, const Form& profile = {});
    void setProfile(qint64 user, const Form& changes) const;
    [[nodiscard]] qint64 client(qint64 user, const Form& changes = {}) const;
    [[nodiscard]] qint64 invoice(qint64 user, qint64 client, const std::vector<Line>& lines, const Form& changes = {},
        const QString& idDocumento = {}) const;
    [[nodiscard]] Answer exported(qint64 user, qint64 id) const;
    [[nodiscard]] qint64 progressives(qint64 user) const;
    [[nodiscard]] static bool xmllintAccepts(const QByteArray& xml, QString* output);

    // Opened once in initTestCase() and shared by the tests, which keep out of each other's way by
    // creating new users.
    HandlerFixture m_fixture;
    // The database the test at hand works on: the SQLite one, or a PostgreSQL one of its own.
    HandlerFixture* m_db = &m_fixture;
    // Makes user names unique: a test with a data table asks for the same name once per row, on
    // the same database.
    int m_users = 0;
};

// Gives an account with a saved profile, ready to issue invoices. A new user has spent no
// progressives, so its first export can be expected to be 00001.
qint64 TestFatturaPA::user(const QString& name, const Form& profile)
{
    const qint64 id = m_db->addUser(name + QString::number(++m_users));
    setProfile(id, profile);
    return id;
}

// Starts from a profile complete enough to export and applies the changes on top, so a test names
// only what it is about; { "piva", "" } blanks the VAT number and keeps the rest.
void TestFatturaPA::setProfile(qint64 user, const Form& changes) const
{
    Form form { { "ragSociale", "Studio Rossi" }, { "piva", issuerVat }, { "codFiscale", personCode() },
        { "ufficioIndirizzo", "Via dei Mille 14" }, { "ufficioCap", "40121" }, { "ufficioCitta", "Bologna (BO)" },
        { "ufficioPaese", "Italia" }, { "email", "studio@example.it" }, { "idProfessione", "1" },
        { "regimeFiscale", "RF01" } };
    for (const auto& [name, value] : changes) {
        // A name already in the form has its value replaced in place, and a new one is added at
        // the end. client() and invoice() do the same.
        auto it = std::find_if(form.begin(), form.end(), [&](const auto& f) { return f.first == name; });
        if (it != form.end())
            it->second = value;
        else
            form.append({ name, value });
    }
    const Answer a = m_db->call(&ProfiloFatturazione::save, user, parameters(form));
    // A failure here returns from setProfile() only: the test is marked as failed, but user()
    // still returns the id and the caller goes on.
    QVERIFY2(a.code() == u"UT61", qPrintable(a.message()));
}

// Saves a company in Italy with VAT number, full address and recipient code, unless changed. No
// contact id is sent by default, so each call asks for a new contact. A refusal is logged and
// gives 0, for the caller to check.
qint64 TestFatturaPA::client(qint64 user, const Form& changes) const
{
    Form form { { "tipoId", "1" }, { "ragSociale", "Officina Quadri S.r.l." }, { "piva", clientVat },
        { "indirizzo", "Viale Carducci 3" }, { "cap", "55100" }, { "citta", "Lucca (LU)" }, { "paese", "Italia" },
        { "codiceDestinatario", "M5UXCR1" } };
    for (const auto& [name, value] : changes) {
        auto it = std::find_if(form.begin(), form.end(), [&](const auto& f) { return f.first == name; });
        if (it != form.end())
            it->second = value;
        else
            form.append({ name, value });
    }
    const Answer a = m_db->call(&Rubrica::save, user, parameters(form));
    if (a.code() != u"CO51")
        qWarning("contact refused: %s", qPrintable(a.message()));
    return a.code() == u"CO51" ? single(a, "contatto", "id").toLongLong() : 0;
}

// Saves an invoice and returns its id, or 0 when it is refused. Given an idDocumento, it saves
// over that document, and the id returned is then the same one.
qint64 TestFatturaPA::invoice(
    qint64 user, qint64 client, const std::vector<Line>& lines, const Form& changes, const QString& idDocumento) const
{
    // The percentages start at 0, so a contribution or withholding appears only when a test asks
    // for it. The date is fixed, so the results do not depend on the day of the run. Document type
    // 1 is the sales invoice; onlyOwnInvoices() changes it to 5 for a proforma.
    Form form { { "tipodoc", "1" }, { "data", "15/03/2024" }, { "mittenteDataScadenza", "15/04/2024" },
        { "oggetto", "Prestazioni di marzo" }, { "destinatarioIdRubrica", QString::number(client) },
        { "inpsPercentuale", "0" }, { "cassaPercentuale", "0" }, { "raPercentuale", "0" }, { "rpPercentuale", "0" },
        { "item", item(lines) } };
    if (!idDocumento.isEmpty())
        form.append({ "idDocumento", idDocumento });
    for (const auto& [name, value] : changes) {
        auto it = std::find_if(form.begin(), form.end(), [&](const auto& f) { return f.first == name; });
        if (it != form.end())
            it->second = value;
        else
            form.append({ name, value });
    }
    const Answer a = m_db->call(&DocumentiSalvataggio::save, user, parameters(form));
    if (a.code() != u"FA11.1")
        qWarning("invoice refused: %s", qPrintable(a.message()));
    return a.code() == u"FA11.1" ? single(a, "fattura", "id").toLongLong() : 0;
}

// Hands back the whole answer, not just the file, because some tests expect a refusal and read its
// message. Exporting is not a mere read: it can spend one of the issuer's progressives.
Answer TestFatturaPA::exported(qint64 user, qint64 id) const
{
    return m_db->call(&FatturaElettronica::exportInvoice, user, { { "idDocumento", QString::number(id) } });
}

// Counts the rows in the table itself, past the handlers, so a progressive spent by a refused
// export would show. It asks m_db, and so follows the database in use; -1 means that the query
// gave no row and cannot be taken for "none spent".
qint64 TestFatturaPA::progressives(qint64 user) const
{
    QSqlQuery q = sql::exec(
        m_db->db(), QStringLiteral("SELECT COUNT(*) FROM fatture_elettroniche WHERE idUtente = ?"), { user });
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The published schema's own validator, as anyone receiving the file would run it.
bool TestFatturaPA::xmllintAccepts(const QByteArray& xml, QString* output)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("fattura.xml")));
    // A file written only in part would be judged as broken XML, so the write must cover every
    // byte.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return false;
    // Closing flushes what is still buffered before the other process reads the file.
    file.close();
    QProcess p;
    // Needs xmllint on the path. --nonet stops it from fetching anything over the network, and
    // --noout leaves out the copy of the document, so that only its messages remain.
    p.start(QStringLiteral("xmllint"),
        { QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
            QStringLiteral(QUILLORA_SOURCE_DIR "/service/einvoice/schema/Schema_VFPR12_v1.2.3.xsd"), file.fileName() });
    p.waitForFinished(20000);
    *output = QString::fromUtf8(p.readAllStandardError());
    // xmllint exits with a code other than 0 when the file does not validate; its messages are in
    // `output`, for the caller to show.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// QtTest calls this before the other tests and runs none of them if it fails.
void TestFatturaPA::initTestCase()
{
    QVERIFY(m_fixture.open());
}

void TestFatturaPA::workedExamples_data()
{
    // First row, in euros: 12 x 85.00 = 1020.00 and 480.00 less 5 % = 456.00 make 1476.00; 4 % on
    // top is 59.04, so VAT is 22 % of 1535.04 = 337.71. With the 35.50 outside VAT the total is
    // 1908.25. The withholding, 20 % of 1535.04 = 307.01, leaves 1601.24 to pay.
    QTest::addColumn<Kind>("kind");
    // VAT codes (ivaXCombo ids): 1 22 %, 2 10 %, 10 0 % N1, 12 0 % N2.2, 19 0 % N4.
    QTest::newRow("1 consultant, rivalsa and withholding") << Kind { "1", "RF01", "0", "4", "20", "0",
        { { "Consulenza organizzativa (ore)", "1", "imponibile", "12", "0", "85.00" },
            { "Analisi dei processi", "1", "imponibile", "1", "5", "480.00" },
            { "Diritti di segreteria anticipati", "10", "nonImponibile", "1", "0", "35.50" } },
        190825, 160124, 33771, 30701, 0, 0, 5904, 0, {} };
    // 2500.00 and 6 x 120.00 less 10 % make 3148.00, and the fund's 4 % is 125.92. VAT is due on
    // both, 22 % of 3273.92 = 720.26, but the withholding is taken on the 3148.00 alone: 629.60.
    // That differs from the first example, where the added 4 % is part of the withholding's base.
    QTest::newRow("2 engineer, fund contribution") << Kind { "2", "RF01", "4", "0", "20", "0",
        { { "Progettazione impianto elettrico", "1", "imponibile", "1", "0", "2500.00" },
            { "Direzione lavori (giornate)", "1", "imponibile", "6", "10", "120.00" } },
        399418, 336458, 72026, 62960, 0, 0, 0, 12592, "TC04" };
    // 1020.00 plus 4 % (40.80) plus the stamp of 2.00 gives 1062.80. There is no VAT and no
    // withholding, so the total and the amount to pay are the same.
    QTest::newRow("3 flat rate, stamp duty") << Kind { "10", "RF19", "0", "4", "0", "0",
        { { "Sviluppo sito web", "12", "imponibile", "1", "0", "900.00" },
            { "Hosting annuale", "12", "imponibile", "1", "0", "120.00" } },
        106280, 106280, 0, 0, 0, 200, 4080, 0, {} };
    // The fees make 32000.00. The withholding is 23 % of half of them, 3680.00. 8.5 % of the whole
    // would be 2720.00, but the ceiling holds it to 2554.85. The amount to pay is 39040.00 less
    // both: 32805.15.
    QTest::newRow("4 agent, Enasarco above the ceiling") << Kind { "8", "RF01", "0", "0", "23", "8.5",
        { { "Provvigioni su vendite aprile-giugno", "1", "imponibile", "1", "0", "28750.00" },
            { "Premio di produzione", "1", "imponibile", "1", "0", "3250.00" } },
        3904000, 3280515, 704000, 368000, 255485, 0, 0, 0, {} };
    // The fund's 5 % is spread over the rates: 1200.00 becomes 1260.00 with VAT of 277.20, and
    // 75.50 becomes 79.28 with VAT of 7.93, together 285.13. The total is 1351.00 + 67.55 + 285.13
    // + 2.00 of stamp = 1705.68.
    QTest::newRow("6 several rates") << Kind { "5", "RF01", "5", "0", "20", "0",
        { { "Rilievo topografico", "1", "imponibile", "1", "0", "1200.00" },
            { "Picchetti e materiale di tracciamento", "2", "imponibile", "1", "0", "75.50" },
            { "Corso di formazione sulla sicurezza", "19", "imponibile", "1", "0", "75.50" } },
        170568, 143548, 28513, 27020, 0, 200, 0, 6755, "TC03" };
    // 3 x 0.125 = 0.375 counts as 0.38, which with 11.87 makes 12.25. VAT of 22 % is 2.695 and
    // goes up to 2.70; cutting it to 2.69 would make the total 14.94 instead of 14.95.
    QTest::newRow("7 half-cent rounding") << Kind { "12", "RF01", "0", "0", "20", "0",
        { { "Copie (pagine)", "1", "imponibile", "3", "0", "0.125" },
            { "Rilegatura", "1", "imponibile", "1", "0", "11.87" } },
        1495, 1250, 270, 245, 0, 0, 0, 0, {} };
}

// Takes each example from the form to the file, then checks the file three ways: by XPath on its
// elements, through the service's reader of received invoices, and as a download that must hold
// the same bytes.
void TestFatturaPA::workedExamples()
{
    QFETCH(Kind, kind);
    // A new issuer for each row, so that the file name can be expected to end in 00001.
    const qint64 owner
        = user(QStringLiteral("esempio"), { { "idProfessione", kind.profession }, { "regimeFiscale", kind.regime } });
    // The IBAN is typed with spaces, in uneven groups and with words around it. The file must
    // state it joined up, and the way of paying is derived from these texts too.
    const Answer method = m_db->call(&ModalitaPagamento::save, owner,
        { { "descrizione", "Bonifico bancario" }, { "testo", "IBAN IT60 X054 2811 1010 0000 0123 456, a 30 giorni" },
            { "isDefault", "0" } });
    const QString idPagamento = single(method, "idSaved");
    const qint64 id = invoice(owner, client(owner), kind.lines,
        { { "cassaPercentuale", kind.cassa }, { "inpsPercentuale", kind.inps }, { "raPercentuale", kind.ra },
            { "rpPercentuale", kind.rp }, { "idPagamento", idPagamento } });
    QVERIFY(id > 0);

    const Answer a = exported(owner, id);
    QVERIFY2(a.code() == u"FA40", qPrintable(a.message()));
    const QString nomeFile = single(a, "fatturaElettronica", "nomeFile");
    // The name carries the issuer's fiscal code, not the VAT number, although the profile holds
    // both.
    QCOMPARE(nomeFile, QStringLiteral("IT%1_00001.xml").arg(personCode()));
    QCOMPARE(single(a, "fatturaElettronica", "progressivo"), QStringLiteral("00001"));
    const QByteArray xml = single(a, "fatturaElettronica", "contenuto").toUtf8();
    QString lint;
    QVERIFY2(xmllintAccepts(xml, &lint), qPrintable(lint));

    // The figures the file states, read back, are the service's.
    const std::optional<Document> stored = DocumentStore::find(m_db->db(), owner, id);
    QVERIFY(stored);
    // The stored totals are compared first, so a failure here points to the calculation, and one
    // further down to the way the file states it.
    QCOMPARE(stored->totali.totale, kind.totale);
    QCOMPARE(stored->totali.nettoAPagare, kind.nettoAPagare);
    pugi::xml_document doc;
    QVERIFY(doc.load_buffer(xml.constData(), size_t(xml.size())));
    // By default pugixml leaves the XML declaration out of the tree, so the first child is the
    // root element.
    const pugi::xml_node root = doc.first_child();
    const pugi::xml_node general = root.select_node("//DatiGeneraliDocumento").node();
    QCOMPARE(QString::fromUtf8(general.child("TipoDocumento").text().get()), QStringLiteral("TD01"));
    QCOMPARE(cents(general.child("ImportoTotaleDocumento")), kind.totale);
    // Rebuilds the total from the summary blocks, one per rate or nature: for the first example
    // 1535.04 + 35.50 + 337.71 = 1908.25. The charged stamp has to be in one of these blocks as
    // well, or the third example would be 2.00 short.
    QCOMPARE(sum(root, "//DatiRiepilogo/ImponibileImporto") + sum(root, "//DatiRiepilogo/Imposta"), kind.totale);
    QCOMPARE(sum(root, "//DatiRiepilogo/Imposta"), kind.importoIva);
    // RT01 and RT02 are the income tax withholding of natural and of legal persons; RT04 is the
    // Enasarco contribution. The fourth example has both kinds, 3680.00 here and 2554.85 in the
    // next check.
    QCOMPARE(sum(root, "//DatiRitenuta[TipoRitenuta='RT01' or TipoRitenuta='RT02']/ImportoRitenuta"), kind.ritAcconto);
    QCOMPARE(sum(root, "//DatiRitenuta[TipoRitenuta='RT04']/ImportoRitenuta"), kind.ritPrevidenziale);
    // TC22 is INPS: the 4 % charged on top is written as a fund contribution of that type, so the
    // type alone tells it from a profession's own fund.
    QCOMPARE(sum(root, "//DatiCassaPrevidenziale[TipoCassa='TC22']/ImportoContributoCassa"), kind.inpsImporto);
    QCOMPARE(sum(root, "//DatiCassaPrevidenziale[TipoCassa!='TC22']/ImportoContributoCassa"), kind.cassaImporto);
    // The sum above would also be right under a wrong fund type; this asks for the very one.
    if (!kind.tipoCassa.isEmpty())
        QCOMPARE(root.select_nodes(
                         qPrintable(QStringLiteral("//DatiCassaPrevidenziale[TipoCassa='%1']").arg(kind.tipoCassa)))
                     .empty(),
            false);
    QCOMPARE(sum(root, "//DatiBollo/ImportoBollo"), kind.bollo);
    // What the client has to pay is the amount after withholdings, not the document's total.
    QCOMPARE(sum(root, "//DettaglioPagamento/ImportoPagamento"), kind.nettoAPagare);
    QCOMPARE(QString::fromUtf8(root.select_node("//DettaglioPagamento/ModalitaPagamento").node().text().get()),
        QStringLiteral("MP05"));
    QCOMPARE(QString::fromUtf8(root.select_node("//DettaglioPagamento/IBAN").node().text().get()),
        QStringLiteral("IT60X0542811101000000123456"));
    // Lines: as many as the invoice's, and the stamp charged as one more outside VAT.
    QCOMPARE(qint64(root.select_nodes("//DettaglioLinee").size()), qint64(kind.lines.size() + (kind.bollo ? 1 : 0)));

    // The service's own reader of received invoices finds the same figures in it.
    const EInvoiceReader::Result read = EInvoiceReader::read(xml, false);
    QVERIFY2(read.ok(), qPrintable(read.error));
    // Works the totals out again from the parsed file instead of taking those stated in it, using
    // the database's VAT codes.
    const EInvoiceFigures::Result figures
        = EInvoiceFigures::compute(*read.invoice, FiscalDataStore::vatCodes(m_db->db()));
    QVERIFY2(figures.ok(), qPrintable(figures.error));
    QCOMPARE(figures.figures->result.totale, kind.totale);
    QCOMPARE(figures.figures->result.nettoAPagare, kind.nettoAPagare);

    // By address, the same file as a download.
    const Answer f = m_db->call(&FatturaElettronica::file, owner, { { "idDocumento", QString::number(id) } });
    QVERIFY(f.isFile());
    QCOMPARE(f.fileType(), QByteArrayLiteral("application/xml"));
    QCOMPARE(f.fileDisposition(), QByteArray("attachment; filename=\"") + nomeFile.toLatin1() + '"');
    QCOMPARE(f.fileContent(), xml);
    // The invoice has been exported twice by now, once as an answer and once as a download, and
    // the unchanged content has cost one progressive.
    QCOMPARE(progressives(owner), 1);
}

// Each row changes the default contact of client(), and the expected values show where the file
// would be delivered.
void TestFatturaPA::routing_data()
{
    QTest::addColumn<Form>("contact");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("pec"); // PECDestinatario; empty: none
    QTest::addColumn<QString>("nazione");

    QTest::newRow("recipient code") << Form {} << "M5UXCR1" << QString() << "IT";
    // Seven zeros stand for an Italian recipient without a code; the certified mail address then
    // goes into an element of its own.
    QTest::newRow("PEC only") << Form { { "codiceDestinatario", "" }, { "pec", "officina@pec.example.it" } }
                              << "0000000"
                              << "officina@pec.example.it"
                              << "IT";
    // Has only a fiscal code, with neither recipient code nor PEC, and is still exported. A
    // company with a VAT number in the same position is refused, as missingDataRefused() checks.
    QTest::newRow("private person") << Form { { "codiceDestinatario", "" }, { "piva", "" },
        { "ragSociale", "Anna Neri" },
        { "codFiscale", ItalianTaxCodes::fiscalCode("Neri", "Anna", QDate(1990, 2, 3), true, "F205") } }
                                    << "0000000" << QString() << "IT";
    // Seven X are the code for recipients abroad, and the country's name from the address book
    // becomes its two-letter code.
    QTest::newRow("abroad") << Form { { "codiceDestinatario", "" }, { "piva", "DE123456789" }, { "paese", "Germania" },
        { "cap", "10115" }, { "citta", "Berlin" } }
                            << "XXXXXXX" << QString() << "DE";
}

void TestFatturaPA::routing()
{
    QFETCH(Form, contact);
    QFETCH(QString, codice);
    QFETCH(QString, pec);
    QFETCH(QString, nazione);
    const qint64 owner = user(QStringLiteral("recapito"));
    const qint64 buyer = client(owner, contact);
    QVERIFY(buyer > 0);
    const qint64 id = invoice(owner, buyer, { { "Consulenza", "1", "imponibile", "1", "0", "100.00" } });
    const Answer a = exported(owner, id);
    QVERIFY2(a.code() == u"FA40", qPrintable(a.message()));
    const QByteArray xml = single(a, "fatturaElettronica", "contenuto").toUtf8();
    QString lint;
    QVERIFY2(xmllintAccepts(xml, &lint), qPrintable(lint));
    pugi::xml_document doc;
    QVERIFY(doc.load_buffer(xml.constData(), size_t(xml.size())));
    QCOMPARE(QString::fromUtf8(doc.select_node("//CodiceDestinatario").node().text().get()), codice);
    // A missing element reads as empty text, and QString treats null and empty as equal, so rows
    // without a PEC also check that the element is absent or empty.
    QCOMPARE(QString::fromUtf8(doc.select_node("//PECDestinatario").node().text().get()), pec);
    QCOMPARE(QString::fromUtf8(doc.select_node("//CessionarioCommittente/Sede/Nazione").node().text().get()), nazione);
}

// Each row spoils one thing, in the issuer's profile or in the contact, and leaves the other at
// its complete default, so the message can only be about that one.
void TestFatturaPA::missingDataRefused_data()
{
    QTest::addColumn<Form>("profile");
    QTest::addColumn<Form>("contact");
    QTest::addColumn<QString>("message");

    QTest::newRow("issuer's VAT number") << Form { { "piva", "" } } << Form {} << messages::issuerVatMissing;
    QTest::newRow("tax regime") << Form { { "regimeFiscale", "" } } << Form {} << messages::issuerRegimeMissing;
    QTest::newRow("issuer's address") << Form { { "ufficioIndirizzo", "" } } << Form {}
                                      << messages::issuerAddressMissing;
    QTest::newRow("recipient code or PEC") << Form {} << Form { { "codiceDestinatario", "" } }
                                           << QStringLiteral("Manca il codice destinatario o la PEC del cliente.");
    QTest::newRow("client's tax numbers") << Form {} << Form { { "piva", "" } } << messages::clientIdMissing;
    QTest::newRow("client's postcode") << Form {} << Form { { "cap", "" } } << messages::clientPostcodeMissing;
    // The country is free text in the address book; a name that is not known is refused, and the
    // message quotes it.
    QTest::newRow("client's country") << Form {} << Form { { "paese", "Atlantide" } }
                                      << messages::clientCountryUnknown.arg("Atlantide");
    QTest::newRow("client is the issuer") << Form {} << Form { { "piva", issuerVat } } << messages::clientIsIssuer;
}

// The incomplete profile, the contact and the invoice can all be saved; the refusal comes only at
// export. It must bring no file with it and use up no number, or the issuer's sequence would have
// gaps.
void TestFatturaPA::missingDataRefused()
{
    QFETCH(Form, profile);
    QFETCH(Form, contact);
    QFETCH(QString, message);
    const qint64 owner = user(QStringLiteral("incompleto"), profile);
    const qint64 buyer = client(owner, contact);
    QVERIFY(buyer > 0);
    const qint64 id = invoice(owner, buyer, { { "Consulenza", "1", "imponibile", "1", "0", "100.00" } });
    QVERIFY(id > 0);
    const Answer a = exported(owner, id);
    QCOMPARE(a.code(), QStringLiteral("-1"));
    QCOMPARE(a.message(), message);
    QVERIFY(a.elements(QStringLiteral("fatturaElettronica")).empty());
    QCOMPARE(progressives(owner), 0);
}

// An invoice whose total is negative is a credit note: TD04, its amounts stated as positive ones.
void TestFatturaPA::creditNote()
{
    // -2 x 100.00 = -200.00 with VAT of -44.00, and -10.00 outside VAT, make a total of -254.00;
    // the withholding is -40.00. One line is negative by its quantity and the other by its price,
    // so both ways of turning the sign are covered.
    const qint64 owner = user(QStringLiteral("nota"));
    const qint64 id = invoice(owner, client(owner),
        { { "Storno consulenza", "1", "imponibile", "-2", "0", "100.00" },
            { "Rimborso spese", "10", "nonImponibile", "1", "0", "-10.00" } },
        { { "raPercentuale", "20" } });
    const std::optional<Document> stored = DocumentStore::find(m_db->db(), owner, id);
    // Makes sure that the invoice really is negative, without which the signs compared below would
    // prove nothing.
    QVERIFY(stored && stored->totali.totale < 0);
    const Answer a = exported(owner, id);
    QVERIFY2(a.code() == u"FA40", qPrintable(a.message()));
    const QByteArray xml = single(a, "fatturaElettronica", "contenuto").toUtf8();
    QString lint;
    QVERIFY2(xmllintAccepts(xml, &lint), qPrintable(lint));
    pugi::xml_document doc;
    QVERIFY(doc.load_buffer(xml.constData(), size_t(xml.size())));
    QCOMPARE(QString::fromUtf8(doc.select_node("//TipoDocumento").node().text().get()), QStringLiteral("TD04"));
    QCOMPARE(cents(doc.select_node("//ImportoTotaleDocumento").node()), -stored->totali.totale);
    QCOMPARE(
        sum(doc, "//DatiRiepilogo/ImponibileImporto") + sum(doc, "//DatiRiepilogo/Imposta"), -stored->totali.totale);
    QCOMPARE(sum(doc, "//DatiRitenuta/ImportoRitenuta"), -stored->totali.ritAcconto);
    // Both lines turned positive: 200.00 + 10.00 = 210.00.
    QCOMPARE(sum(doc, "//DettaglioLinee/PrezzoTotale"), 21000);
    QCOMPARE(
        QString::fromUtf8(doc.select_node("//DettaglioLinee/Quantita").node().text().get()), QStringLiteral("2.00"));
}

// One row per kind of database that ScratchDatabase offers, so the numbering is tried on each of
// them with the same steps.
void TestFatturaPA::progressivePerIssuer_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestFatturaPA::progressivePerIssuer()
{
    QFETCH(QString, database);
    std::unique_ptr<HandlerFixture> other;
    if (database != u"sqlite") {
        // Databases other than SQLite get a fixture of their own for this row. m_db is switched
        // only after it has opened, so a failed open leaves the shared fixture in use.
        other = std::make_unique<HandlerFixture>(database);
        QVERIFY(other->open());
        m_db = other.get();
    }
    // Puts the shared fixture back however the test ends, failed checks included. Declared after
    // `other`, it runs before that fixture is destroyed, so m_db never points to one that is gone.
    const auto back = qScopeGuard([this] { m_db = &m_fixture; });
    const qint64 alice = user(QStringLiteral("alice"));
    const qint64 bob = user(QStringLiteral("bob"));
    const qint64 aliceClient = client(alice);
    const std::vector<Line> lines { { "Consulenza", "1", "imponibile", "1", "0", "100.00" } };
    const qint64 first = invoice(alice, aliceClient, lines);
    // Each call is a real export and may spend a number, so the order of the checks below matters:
    // each expected value counts on the exports before it.
    const auto name
        = [this](qint64 user, qint64 id) { return single(exported(user, id), "fatturaElettronica", "progressivo"); };

    QCOMPARE(name(alice, first), QStringLiteral("00001"));
    // The same content keeps its name; nothing more is spent.
    QCOMPARE(name(alice, first), QStringLiteral("00001"));
    QCOMPARE(progressives(alice), 1);
    // A changed invoice is a new file: the exchange system refuses a name it has received.
    QCOMPARE(
        invoice(alice, aliceClient, lines, { { "oggetto", "Prestazioni di aprile" } }, QString::number(first)), first);
    QCOMPARE(name(alice, first), QStringLiteral("00002"));
    // So is a changed recipient code in the address book.
    QCOMPARE(client(alice, { { "codiceDestinatario", "KRRH6B9" } }) > 0, true);
    // No idDocumento is passed, so this is another invoice of the same issuer, for a newly saved
    // contact. It takes the number after 00002.
    const qint64 second = invoice(alice, client(alice, { { "codiceDestinatario", "KRRH6B9" } }), lines);
    QCOMPARE(name(alice, second), QStringLiteral("00003"));
    // Each issuer counts on its own.
    QCOMPARE(name(bob, invoice(bob, client(bob), lines)), QStringLiteral("00001"));
    // A deleted invoice's progressives stay spent.
    QCOMPARE(m_db->call(&DocumentiSalvataggio::cancel, alice, { { "idDocumento", QString::number(second) } }).code(),
        QStringLiteral("FA12"));
    // The deleted invoice had 00003. Counting the invoices still there would hand that number out
    // again; the next one must be 00004.
    QCOMPARE(name(alice, invoice(alice, aliceClient, lines, { { "oggetto", "Altro" } })), QStringLiteral("00004"));
    // The progressive is written in base 36 on five places: 36 is one times 36 plus 0, hence
    // 00010. This is called directly, as reaching it through exports would take 36 files.
    QCOMPARE(EInvoiceText::progressive(36), QStringLiteral("00010"));
}

// Another user's invoice gets the answer of one that does not exist, so ids cannot be used to find
// out what others have. The export answers with code -1, while the download by address gives HTTP
// status 404.
void TestFatturaPA::onlyOwnInvoices()
{
    const qint64 alice = user(QStringLiteral("propria"));
    const qint64 bob = user(QStringLiteral("altrui"));
    const std::vector<Line> lines { { "Consulenza", "1", "imponibile", "1", "0", "100.00" } };
    const qint64 id = invoice(alice, client(alice), lines);
    const Answer other = exported(bob, id);
    QCOMPARE(other.code(), QStringLiteral("-1"));
    QCOMPARE(other.message(), QStringLiteral("Documento non trovato."));
    const Answer byAddress = m_db->call(&FatturaElettronica::file, bob, { { "idDocumento", QString::number(id) } });
    QVERIFY(!byAddress.isFile());
    QCOMPARE(byAddress.httpStatus(), 404);
    QCOMPARE(progressives(alice) + progressives(bob), 0);

    // A proforma is a valid document and is saved as usual; only its export is refused.
    const qint64 proforma = invoice(alice, client(alice), lines, { { "tipodoc", "5" } });
    QVERIFY(proforma > 0);
    QCOMPARE(exported(alice, proforma).message(), messages::proformaHasNoEInvoice);
}

// `from` and `to` are pieces of the generated XML as text. They depend on the amounts of the first
// example and on there being no white space between elements, so a change to either in the export
// has to be followed here.
void TestFatturaPA::checksRefuseBrokenFiles_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");

    QTest::newRow("nature with a rate") << "<Ritenuta>SI</Ritenuta></DettaglioLinee>"
                                        << "<Ritenuta>SI</Ritenuta><Natura>N4</Natura></DettaglioLinee>"
                                        << messages::checkNatureUnexpected.arg("linea 1");
    QTest::newRow("rate 0 without nature")
        << "<AliquotaIVA>0.00</AliquotaIVA><Natura>N1</Natura>"
        << "<AliquotaIVA>0.00</AliquotaIVA>" << messages::checkNatureMissing.arg("linea 3");
    // 12 x 85.00 is 1020.00; two cents more is already too far off for a line.
    QTest::newRow("line total") << "<PrezzoTotale>1020.00</PrezzoTotale>"
                                << "<PrezzoTotale>1020.02</PrezzoTotale>" << messages::checkLineTotal.arg("1");
    // 22 % of 1535.04 is 337.71; the changed value is 2.00 too high, while the taxable amount
    // beside it stays right.
    QTest::newRow("tax beyond the tolerance") << "<Imposta>337.71</Imposta>"
                                              << "<Imposta>339.71</Imposta>" << messages::checkTax.arg("22.00%");
    // The lines at 22 % make 1020.00 + 456.00, and the 4 % contribution adds 59.04: 1535.04. The
    // changed amount is 2.00 more than they add up to.
    QTest::newRow("taxable amount beyond the tolerance")
        << "<ImponibileImporto>1535.04</ImponibileImporto>"
        << "<ImponibileImporto>1537.04</ImponibileImporto>" << messages::checkTaxable.arg("22.00%");
    QTest::newRow("withholding data missing") << "<DatiRitenuta>"
                                              << "<DatiRitenutaX>" << messages::checkWithholdingMissing;
    // Only the last digit changes, so the number keeps its length and form, and its check digit
    // gives it away.
    QTest::newRow("client's VAT number") << "<IdCodice>02983740586</IdCodice>"
                                         << "<IdCodice>02983740587</IdCodice>"
                                         << messages::checkIdentifier.arg("la partita IVA del cliente");
    // The code for recipients abroad has the right form, but contradicts the client's Italian
    // address.
    QTest::newRow("foreign code for an Italian client")
        << "<CodiceDestinatario>M5UXCR1</CodiceDestinatario>"
        << "<CodiceDestinatario>XXXXXXX</CodiceDestinatario>" << messages::checkRecipient;
}

// A valid file of the first example, broken in one place: the schema still passes, the check does not.
void TestFatturaPA::checksRefuseBrokenFiles()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    const qint64 owner = user(QStringLiteral("controlli"));
    const qint64 id = invoice(owner, client(owner),
        { { "Consulenza organizzativa (ore)", "1", "imponibile", "12", "0", "85.00" },
            { "Analisi dei processi", "1", "imponibile", "1", "5", "480.00" },
            { "Diritti di segreteria anticipati", "10", "nonImponibile", "1", "0", "35.50" } },
        { { "inpsPercentuale", "4" }, { "raPercentuale", "20" } });
    const Answer a = exported(owner, id);
    QVERIFY2(a.code() == u"FA40", qPrintable(a.message()));
    QString xml = single(a, "fatturaElettronica", "contenuto");
    const QByteArray valid = xml.toUtf8();
    // The untouched file gives no message, so the one expected at the end can only come from the
    // edit.
    QCOMPARE(EInvoiceChecks::check(EInvoiceSchema::read(valid).document.get()), QString());

    // If the export no longer writes this piece, the row stops here with the XML shown, instead of
    // going on with a file that was never broken.
    QVERIFY2(xml.contains(from), qPrintable(xml));
    // Changing a single tag would leave XML that does not parse, so this row takes out whole
    // blocks. The lines still say that they are subject to withholding, which is the contradiction
    // to be found.
    if (from == u"<DatiRitenuta>") {
        // Gone altogether: every withholding block.
        xml.remove(QRegularExpression(QStringLiteral("<DatiRitenuta>.*?</DatiRitenuta>")));
    } else {
        xml.replace(xml.indexOf(from), from.size(), to);
    }
    const EInvoiceSchema::Result parsed = EInvoiceSchema::read(xml.toUtf8());
    // The broken file must still pass the schema, which shows that the rule is caught by
    // EInvoiceChecks and not by the parser.
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    QCOMPARE(EInvoiceChecks::check(parsed.document.get()), message);
}

void TestFatturaPA::paymentMethods_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("iban");

    // The label names no way of paying; the valid IBAN alone makes it a transfer. The words that
    // follow are left out of the result.
    QTest::newRow("transfer by its IBAN") << "Banca"
                                          << "IBAN IT60 X054 2811 1010 0000 0123 456 a Mario"
                                          << "MP05"
                                          << "IT60X0542811101000000123456";
    // A German IBAN has 22 characters, so reading must stop there and not run on into "Berlin".
    QTest::newRow("German IBAN, a word after it") << "Bonifico"
                                                  << "DE89 3704 0044 0532 0130 00 Berlin"
                                                  << "MP05"
                                                  << "DE89370400440532013000";
    // The digits are those of the first row with 61 in place of 60, which fails the IBAN's check.
    // The label still makes it a transfer, but no IBAN is given.
    QTest::newRow("an IBAN whose check digits fail is none") << "Bonifico"
                                                             << "IT61X0542811101000000123456"
                                                             << "MP05" << QString();
    QTest::newRow("cash") << "Contanti"
                          << "alla consegna"
                          << "MP01" << QString();
    QTest::newRow("bank draft") << "Assegno circolare" << QString() << "MP03" << QString();
    QTest::newRow("RiBa") << "RiBa 60 gg"
                          << "ricevuta bancaria"
                          << "MP12" << QString();
    QTest::newRow("direct debit") << "SDD"
                                  << "addebito diretto SEPA"
                                  << "MP19" << QString();
    // "ridotto" begins with the letters of a direct debit's short name; whole words have to be
    // matched. Where nothing is recognised the mode stays empty instead of being guessed.
    QTest::newRow("'rid' inside a word is no direct debit")
        << "Pagamento ridotto" << QString() << QString() << QString();
    QTest::newRow("card") << "Carta di credito" << QString() << "MP08" << QString();
    QTest::newRow("unknown") << "Come d'accordo" << QString() << QString() << QString();
}

void TestFatturaPA::paymentMethods()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, mode);
    QFETCH(QString, iban);
    QCOMPARE(EInvoiceText::paymentMode(label, text), mode);
    // The label and the text are searched as one string, so an IBAN is found in either of them.
    QCOMPARE(EInvoiceText::iban(label + u' ' + text), iban);
}

// The schema's Latin-only texts: accents of Latin-1 kept, others taken off, signs replaced.
void TestFatturaPA::latinText()
{
    // "à" and "ó" exist in Latin-1 and stay, and "ź" loses its accent. "Ł" is no letter with a
    // separable accent and becomes "?". Curly quotes, dash, euro sign and ellipsis get plain
    // spellings, and the line break with its tab becomes one space.
    QCOMPARE(EInvoiceText::latin(QStringLiteral("Città “Nuova” – Łódź € 5…\n\tfine"), 200),
        QStringLiteral("Città \"Nuova\" - ?ódz EUR 5... fine"));
    // The second argument is the greatest length; longer text is cut, not refused.
    QCOMPARE(EInvoiceText::latin(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
}

QTEST_MAIN(TestFatturaPA)
#include "tst_fatturapa.moc"
