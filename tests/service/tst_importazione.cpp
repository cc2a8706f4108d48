// Importing a supplier's e-invoice (29): the consultant's invoice with withholding and INPS
// rivalsa, the flat-rate one with stamp duty and the multi-rate one become the expected purchase
// invoices, also signed (a .p7m signed at test time with a throwaway key), with the supplier found
// by VAT number or created and the original file kept as the attachment; files that are broken,
// fail the schema, do not add up, are too large, are already registered or carry a corrupted
// signature are refused with their reason and leave nothing behind; over HTTP the multipart upload
// imports the file and the purchase list shows it.

#include "HandlerFixture.h"
#include "ServiceFixture.h"
#include "actions/Documenti.h"
#include "actions/DocumentiImportazione.h"
#include "actions/Rubrica.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "documents/FileStore.h"
#include "fiscal/Cents.h"
#include "store/FiscalDataStore.h"
#include "store/Sql.h"

#include <QFile>
#include <QTest>

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Reads a sample invoice from the source tree. A file that cannot be opened gives an empty array,
// which initTestCase checks for.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/service/data/einvoice/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets unique_ptr release OpenSSL objects. The free function is a template argument, so the
// deleter holds no state, and the early returns below leak nothing.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};

// `content` signed as a CMS envelope (DER) with a key and self-signed certificate made for this
// run only, as a signing program makes a .p7m.
QByteArray signedEnvelope(const QByteArray& content)
{
    std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, Deleter<X509, X509_free>> cert(X509_new());
    if (!key || !cert)
        return {};
    // The version field counts from zero, so 2 means an X.509 v3 certificate.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from now for 3600 seconds, which is ample for one test run.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    // This pointer belongs to the certificate and must not be freed. The entry is added to it in
    // place, and the same name is then copied as issuer, which makes the certificate self-issued.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Firma di prova"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Signing comes last because the signature covers the fields set above; a later change would
    // invalidate it.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
        return {};
    // The BIO reads the caller's bytes without copying them, so `content` has to stay alive until
    // CMS_sign has finished.
    std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> in(BIO_new_mem_buf(content.constData(), int(content.size())));
    // Without CMS_DETACHED the invoice is embedded in the envelope, as the importer needs.
    // CMS_BINARY keeps its bytes as they are instead of converting line endings.
    std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>> cms(
        CMS_sign(cert.get(), key.get(), nullptr, in.get(), CMS_BINARY));
    std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> out(BIO_new(BIO_s_mem()));
    if (!cms || i2d_CMS_bio(out.get(), cms.get()) != 1)
        return {};
    char* bytes = nullptr;
    // The memory still belongs to `out`, so the bytes are copied into the result before the BIO is
    // freed on return.
    const long size = BIO_get_mem_data(out.get(), &bytes);
    return QByteArray(bytes, qsizetype(size));
}

// Replaces each occurrence of `from`. If the fixture no longer contains it, a text naming what was
// sought is returned instead, so the test fails rather than running on an unmodified invoice.
QByteArray replaced(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    return bytes.contains(from) ? bytes.replace(from, to) : QByteArray("fixture text not found: ") + from;
}

// Builds the request a handler would get from a multipart upload with one part called "file".
Parameters upload(const QByteArray& content, const QString& fileName)
{
    Parameters p;
    p.appendFile({ QStringLiteral("file"), fileName, QStringLiteral("application/octet-stream"), content });
    return p;
}

// What an imported fixture must become.
struct Expected {
    QString numero;
    QDate data;
    QString ragSociale;
    QString piva;
    // A line without a nature leaves two spaces in a row, as in "imponibile 2200  100000", because
    // the text is built from four parts and the third is empty.
    QStringList linee; // each line: tipoImporto, VAT rate in hundredths and nature, total
    // Amounts in cents, given by position in the constants below.
    DocumentTotals totali;
    // Both percentages are in hundredths: 400 is 4% and 2000 is 20%.
    int inps = 0;
    int ra = 0;
    // A null date when the invoice states no due date, as for the multi-rate one.
    QDate scadenza;
};

// Fees of 1500.00 plus 4% rivalsa (60.00) make 1560.00; 22% VAT adds 343.20 for a total of
// 1903.20. The 20% withholding is taken on 1560.00, so 312.00 comes off and 1591.20 is left to
// pay.
const Expected consulente { QStringLiteral("17/2025"), QDate(2025, 3, 10), QStringLiteral("Lucia Ferraresi"),
    QStringLiteral("04718290374"),
    { QStringLiteral("imponibile 2200  100000"), QStringLiteral("imponibile 2200  50000") },
    { 150000, 0, 6000, 156000, 34320, 31200, 0, 190320, 159120 }, 400, 2000, QDate(2025, 4, 9) };
// 800.00 plus 4% rivalsa (32.00) make 832.00, with neither VAT nor withholding; the 2.00 stamp
// brings the total to 834.00.
const Expected forfettario { QStringLiteral("9"), QDate(2025, 4, 2), QStringLiteral("Davide Marchetti"),
    QStringLiteral("02983740586"), { QStringLiteral("imponibile 0 N2.2 80000") },
    { 80000, 0, 3200, 83200, 0, 0, 0, 83400, 83400 }, 400, 0, QDate(2025, 5, 2) };
const Expected multialiquota { QStringLiteral("FT-2025/0142"), QDate(2025, 5, 20),
    QStringLiteral("Forniture Orobiche S.r.l."), QStringLiteral("05839201646"),
    { QStringLiteral("imponibile 2200  4050"), QStringLiteral("imponibile 1000  3600"),
        QStringLiteral("imponibile 400  3980"), QStringLiteral("nonImponibile 0 N1 840") },
    { 11630, 0, 0, 11630, 1410, 0, 0, 13880, 13880 }, 0, 0, QDate() };
// The consultant's invoice withholding on half the fee and rivalsa, as an agent's does.
const Expected consulenteMetaRitenuta { consulente.numero, consulente.data, consulente.ragSociale, consulente.piva,
    consulente.linee, { 150000, 0, 6000, 156000, 34320, 15600, 0, 190320, 174720 }, 400, 2000, consulente.scadenza };
// The flat-rate invoice with its stamp charged as a line of its own, and with the stamp not charged.
const Expected forfettarioBolloInRiga { forfettario.numero, forfettario.data, forfettario.ragSociale, forfettario.piva,
    { QStringLiteral("imponibile 0 N2.2 80000"), QStringLiteral("nonImponibile 0 N1 200") },
    { 80000, 0, 3200, 83200, 0, 0, 0, 83400, 83400 }, 400, 0, forfettario.scadenza };
// The total stays at 832.00, so total and amount to pay are both 2.00 below those of
// `forfettario`.
const Expected forfettarioSenzaBollo { forfettario.numero, forfettario.data, forfettario.ragSociale, forfettario.piva,
    forfettario.linee, { 80000, 0, 3200, 83200, 0, 0, 0, 83200, 83200 }, 400, 0, forfettario.scadenza };

// Adds a second line of 2.00 with nature N1 and the summary that goes with it. Each replacement
// text ends with the tag it was found by, so that tag is put back after the insertion. The stated
// document total stays at 834.00, since the stamp was already part of it.
QByteArray stampAsLine()
{
    const QByteArray line
        = "<DettaglioLinee><NumeroLinea>2</NumeroLinea><Descrizione>Imposta di bollo</Descrizione>"
          "<PrezzoUnitario>2.00</PrezzoUnitario><PrezzoTotale>2.00</PrezzoTotale>"
          "<AliquotaIVA>0.00</AliquotaIVA><Natura>N1</Natura></DettaglioLinee>\n      <DatiRiepilogo>";
    const QByteArray summary = "<DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N1</Natura>"
                               "<ImponibileImporto>2.00</ImponibileImporto><Imposta>0.00</Imposta></DatiRiepilogo>"
                               "</DatiBeniServizi>";
    return replaced(
        replaced(fixture("forfettario.xml"), "\n      <DatiRiepilogo>", line), "</DatiBeniServizi>", summary);
}

} // namespace

// Needed for the test tables to carry the pointer through QVariant. It points to the constants
// above, which outlive the rows.
Q_DECLARE_METATYPE(const Expected*)

class TestImportazione : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void imports_data();
    void imports();
    void refusalsStoreNothing_data();
    void refusalsStoreNothing();
    void supplierMatchedByVatNumber();
    void overHttp();

private:
    // Rows of `table` that belong to `user`, or -1 if the query yields no row. Used before and
    // after a call to see whether anything was stored.
    [[nodiscard]] qint64 count(const char* table, qint64 user) const;
    // The handlers' today, on the service's local calendar.
    [[nodiscard]] QDate today() { return QDateTime::fromMSecsSinceEpoch(m_fixture.clock().now()).date(); }
    [[nodiscard]] qint64 addContact(qint64 user, int tipoId, const QString& ragSociale, const QString& piva) const;

    // One database shared by the handler tests; they keep apart by working with users of their
    // own.
    HandlerFixture m_fixture;
    // VAT codes by id, loaded once, to turn the idIva of a stored line back into a rate and a
    // nature.
    QHash<qint64, VatCode> m_codes;
    // Number for the next user name, so that the rows of both data-driven tests get distinct
    // users.
    int m_users = 0;
};

qint64 TestImportazione::count(const char* table, qint64 user) const
{
    // A table name cannot be a bound value, so it is put into the text; callers pass literals. The
    // user is bound.
    QSqlQuery q = sql::exec(m_fixture.db(),
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idUtente = ?").arg(QString::fromLatin1(table)), { user });
    return q.next() ? q.value(0).toLongLong() : -1;
}

qint64 TestImportazione::addContact(qint64 user, int tipoId, const QString& ragSociale, const QString& piva) const
{
    const Answer a = m_fixture.call(&Rubrica::save, user,
        { { "tipoId", QString::number(tipoId) }, { "ragSociale", ragSociale }, { "piva", piva } });
    // 0 stands for a refused save, which is why callers check for an id above zero.
    return a.code() == u"CO51" ? single(a, QStringLiteral("contatto"), QStringLiteral("id")).toLongLong() : 0;
}

void TestImportazione::initTestCase()
{
    QVERIFY(m_fixture.open());
    m_codes = FiscalDataStore::vatCodes(m_fixture.db());
    for (const char* name : { "consulente.xml", "forfettario.xml", "multialiquota.xml" })
        QVERIFY2(!fixture(QString::fromLatin1(name)).isEmpty(), name);
    // signedEnvelope reports a failure as an empty array. Checking it here, before the data
    // functions run, keeps an OpenSSL problem from showing up as a puzzling import refusal.
    QVERIFY(!signedEnvelope("prova").isEmpty());
}

void TestImportazione::imports_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<const Expected*>("expected");
    // Signed once and shared by the DER, PEM and base64 rows. Each call makes a new key, so
    // separate calls would compare different envelopes rather than encodings of the same one.
    const QByteArray signedFile = signedEnvelope(fixture("consulente.xml"));
    QTest::newRow("consultant, withholding and INPS rivalsa")
        << fixture("consulente.xml") << "IT04718290374_00017.xml" << &consulente;
    // 156.00 is half of the 312.00 that 20% of 1560.00 gives, so the invoice must be read as
    // withholding on 50% of the amount, with the rate still at 20%.
    QTest::newRow("withholding on a share")
        << replaced(fixture("consulente.xml"), "<ImportoRitenuta>312.00", "<ImportoRitenuta>156.00") << "consulente.xml"
        << &consulenteMetaRitenuta;
    QTest::newRow("flat-rate, stamp duty") << fixture("forfettario.xml") << "forfettario.xml" << &forfettario;
    QTest::newRow("multi-rate, discount and an excluded line")
        << fixture("multialiquota.xml") << "multialiquota.xml" << &multialiquota;
    QTest::newRow("consultant signed, DER") << signedFile << "IT04718290374_00017.xml.p7m" << &consulente;
    QByteArray pem = "-----BEGIN PKCS7-----\n";
    const QByteArray base64 = signedFile.toBase64();
    // PEM text is broken into lines of 64 characters; mid() gives a shorter last line when the
    // length is not a multiple of 64.
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    pem += "-----END PKCS7-----\n";
    QTest::newRow("consultant signed, PEM") << pem << "IT04718290374_00017.xml.p7m" << &consulente;
    // Bare base64 without header or line breaks, here with the extension in capitals, so its case
    // must not matter either.
    QTest::newRow("consultant signed, base64")
        << signedFile.toBase64(QByteArray::Base64Encoding) << "IT04718290374_00017.xml.P7M" << &consulente;
    QTest::newRow("flat-rate, stamp charged as a line")
        << stampAsLine() << "forfettario.xml" << &forfettarioBolloInRiga;
    QTest::newRow("flat-rate, stamp not charged")
        << replaced(fixture("forfettario.xml"), "<ImportoTotaleDocumento>834.00", "<ImportoTotaleDocumento>832.00")
        << "forfettario.xml" << &forfettarioSenzaBollo;
}

void TestImportazione::imports()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, fileName);
    QFETCH(const Expected*, expected);
    // A new user for each row: several rows carry invoice 17/2025 of the same supplier, and a
    // second import by one user would be refused as a duplicate.
    const qint64 user = m_fixture.addUser(QStringLiteral("importa%1").arg(++m_users));

    const Answer a = m_fixture.call(&DocumentiImportazione::importInvoice, user, upload(file, fileName));
    QVERIFY2(a.code() == u"29", qPrintable(a.message()));
    const qint64 id = single(a, QStringLiteral("idFattura")).toLongLong();
    QCOMPARE(single(a, QStringLiteral("numFattura")), expected->numero);
    QCOMPARE(single(a, QStringLiteral("dataFattura")), expected->data.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(single(a, QStringLiteral("ragSociale")), expected->ragSociale);
    // The answer gives the total as text with two decimals: 190320 cents become "1903.20".
    QCOMPARE(single(a, QStringLiteral("totale")), Cents::format(expected->totali.totale));

    // Read back from the database, so the checks that follow cover what was stored and not just
    // what was answered.
    const std::optional<Document> d = DocumentStore::find(m_fixture.db(), user, id);
    QVERIFY(d);
    QCOMPARE(d->tipoDocumento, DocumentType::fatturaAcquisto);
    QCOMPARE(d->numero, expected->numero);
    QCOMPARE(d->data, expected->data);
    // The protocol date is the day of the import by the fixture's clock, not the date of the
    // invoice.
    QCOMPARE(d->destinatarioDataProtocollo, today());
    QCOMPARE(d->mittenteDataScadenza, expected->scadenza);
    QCOMPARE(d->controparte.ragSociale, expected->ragSociale);
    QCOMPARE(d->controparte.piva, expected->piva);
    QCOMPARE(d->totali, expected->totali);
    QCOMPARE(d->inpsPercentuale, expected->inps);
    QCOMPARE(d->raPercentuale, expected->ra);
    // The stored lines are written in the form of Expected::linee, so one comparison covers their
    // number, order, kind, VAT and amounts.
    QStringList linee;
    for (const DocumentLine& l : d->righe) {
        const VatCode code = m_codes.value(l.idIva);
        linee.append(
            QStringLiteral("%1 %2 %3 %4").arg(l.tipoImporto).arg(code.aliquota).arg(code.natura).arg(l.importo));
    }
    QCOMPARE(linee, expected->linee);

    // The supplier joined the address book, and the file as it came is the document's attachment.
    QVERIFY(d->idRubrica);
    const std::optional<Contact> supplier = ContactStore::find(m_fixture.db(), user, *d->idRubrica);
    QVERIFY(supplier);
    QCOMPARE(supplier->tipoId, Contact::tipoFornitore);
    QCOMPARE(supplier->piva, expected->piva);
    const std::vector<StoredFile> files = FileStore::ofDocument(m_fixture.db(), user, id);
    QCOMPARE(files.size(), size_t(1));
    QCOMPARE(files.front().tipo, StoredFile::tipoAllegato);
    QCOMPARE(files.front().nome, fileName);
    // The attachment must equal the upload byte for byte: for a signed invoice that is the .p7m
    // itself, not the XML taken out of it.
    QCOMPARE(FileStore::find(m_fixture.db(), user, files.front().id)->contenuto, file);

    // It is one of the purchase invoices of the year it was registered in.
    const Answer list = m_fixture.call(
        &Documenti::listPurchaseInvoices, user, { { "annoContabile", QString::number(today().year()) } });
    // The sample invoices are dated 2025, but the list is asked for the year of the import. The
    // user is new, so the imported invoice must be its sole entry.
    QCOMPARE(column(list, QStringLiteral("fattura"), QStringLiteral("id")), QStringList { QString::number(id) });
}

void TestImportazione::refusalsStoreNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("importedBefore"); // the plain consultant's invoice, already registered
    QTest::addColumn<QString>("message"); // the start of return_mes
    const QByteArray c = fixture("consulente.xml");
    const QByteArray m = fixture("multialiquota.xml");
    const QByteArray signedFile = signedEnvelope(c);
    QByteArray altered = signedFile;
    // The envelope holds the XML unencrypted, so its text can be found and changed in place. One
    // letter is swapped and the length stays the same: the structure still decodes, but the
    // content no longer matches the signature. Writing to `altered` detaches it, which leaves
    // signedFile intact for the rows below.
    altered[altered.indexOf("Consulenza fiscale e")] = 'K';

    QTest::newRow("not XML") << QByteArray("Questa non è una fattura\n") << "fattura.xml" << false
                             << "Il file non è un documento XML leggibile: ";
    QTest::newRow("schema: a date the schema refuses")
        << replaced(c, "<Data>2025-03-10</Data>", "<Data>10/03/2025</Data>") << "fattura.xml" << false
        << "Il file non è una fattura elettronica valida: elemento 'Data': '10/03/2025' is not a valid value of the "
           "atomic type 'DataFatturaType'.";
    // With Numero gone, the schema check stumbles on the element that comes in its place, so the
    // message names DatiRitenuta and not the missing one.
    QTest::newRow("schema: a required element missing") << replaced(c, "<Numero>17/2025</Numero>",
        "") << "fattura.xml" << false << "Il file non è una fattura elettronica valida: elemento 'DatiRitenuta': ";
    QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?><fattura/>") << "fattura.xml" << false
                                  << "Il file non è una fattura elettronica: manca l'elemento 'FatturaElettronica'";
    // The search text starts with "<" and ends with a space, so it fits the opening tag of the
    // root and not the closing one. The refusal is for the DOCTYPE itself, even though the entity
    // is never used in the document.
    QTest::newRow("an external entity") << replaced(c, "<p:FatturaElettronica ",
        "<!DOCTYPE p:FatturaElettronica [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><p:FatturaElettronica ")
                                        << "fattura.xml" << false
                                        << "Il file non è una fattura elettronica valida: le dichiarazioni DOCTYPE";
    QTest::newRow("credit note") << replaced(c, "<TipoDocumento>TD06", "<TipoDocumento>TD04") << "fattura.xml" << false
                                 << "Tipo documento TD04 non gestito";
    QTest::newRow("total does not add up")
        << replaced(m, "<ImportoTotaleDocumento>138.80", "<ImportoTotaleDocumento>139.80") << "fattura.xml" << false
        << "I totali del file non tornano: ImportoTotaleDocumento è 139.80 nel file, 138.80 dal calcolo.";
    // The rate's taxable amount is 40.50, and 22% of it is 8.91; a difference of 6 cents is
    // already too much.
    QTest::newRow("VAT of a rate does not add up")
        << replaced(m, "<Imposta>8.91", "<Imposta>8.97") << "fattura.xml" << false
        << "I totali del file non tornano: Imposta del riepilogo (aliquota 22%) è 8.97 nel file, 8.91 dal calcolo.";
    QTest::newRow("a line does not add up")
        << replaced(c, "<PrezzoTotale>500.00", "<PrezzoTotale>510.00") << "fattura.xml" << false
        << "I totali del file non tornano: PrezzoTotale della riga 2 è 510.00 nel file, 500.00 dal calcolo.";
    // The expected 299.52 comes from a share in whole percent: 300.00 out of 312.00 is 96.15%, the
    // nearest share is 96%, and 96% of 312.00 is 299.52. The 156.00 of the accepted row is exactly
    // 50%.
    QTest::newRow("withholding does not add up")
        << replaced(c, "<ImportoRitenuta>312.00", "<ImportoRitenuta>300.00") << "fattura.xml" << false
        << "I totali del file non tornano: ImportoRitenuta (ritenuta d'acconto) è 300.00 nel file, 299.52 dal calcolo.";
    // 4% of the 1500.00 in fees is 60.00.
    QTest::newRow("rivalsa does not add up")
        << replaced(c, "<ImportoContributoCassa>60.00", "<ImportoContributoCassa>61.00") << "fattura.xml" << false
        << "I totali del file non tornano: ImportoContributoCassa (TC22) è 61.00 nel file, 60.00 dal calcolo.";
    QTest::newRow("duplicate") << c << "fattura.xml" << true
                               << "Fattura già registrata: la fattura n. 17/2025 del 10/03/2025 di Lucia Ferraresi";
    // The plain XML was imported first, so the duplicate has to be recognised by the invoice
    // inside the envelope, not by the file's bytes or name.
    QTest::newRow("duplicate, signed copy") << signedFile << "fattura.xml.p7m" << true << "Fattura già registrata: ";
    // The padding alone is as long as the limit, so the file exceeds it by the length of the
    // invoice. Spaces after the root element are allowed in XML, which leaves the size as the only
    // reason to refuse.
    QTest::newRow("too large") << c + QByteArray(DocumentiImportazione::maxFileBytes, ' ') << "fattura.xml" << false
                               << "Il file è troppo grande: una fattura elettronica può essere al più di 5 MB.";
    QTest::newRow("p7m altered") << altered << "fattura.xml.p7m" << false << "La firma del file .p7m non è valida";
    QTest::newRow("p7m truncated") << signedFile.left(signedFile.size() / 2) << "fattura.xml.p7m" << false
                                   << "Il file firmato (.p7m) non è leggibile";
    // A valid plain invoice under a .p7m name is refused as an unreadable signed file rather than
    // read as XML.
    QTest::newRow("p7m not an envelope") << c << "fattura.xml.p7m" << false << "Il file firmato (.p7m) non è leggibile";
    // The empty file name makes the test send a request without a file part, instead of an upload
    // with no content.
    QTest::newRow("no file") << QByteArray() << QString() << false << "Nessun file ricevuto";
}

void TestImportazione::refusalsStoreNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, fileName);
    QFETCH(bool, importedBefore);
    QFETCH(QString, message);
    const qint64 user = m_fixture.addUser(QStringLiteral("rifiuta%1").arg(++m_users));
    // For the duplicate rows the same user first imports the plain invoice, which has to succeed
    // for the refusal to mean anything.
    if (importedBefore) {
        const Answer first = m_fixture.call(
            &DocumentiImportazione::importInvoice, user, upload(fixture("consulente.xml"), "consulente.xml"));
        QCOMPARE(first.code(), QStringLiteral("29"));
    }
    // Taken after that first import, so the counts include what it stored and must not change from
    // here on.
    const qint64 documents = count("documenti", user);
    const qint64 contacts = count("contatti", user);
    const qint64 files = count("file", user);

    const Answer a = m_fixture.call(
        &DocumentiImportazione::importInvoice, user, fileName.isEmpty() ? Parameters() : upload(file, fileName));
    QCOMPARE(a.code(), QStringLiteral("-1"));
    // Only the start is compared, because some messages end with details such as the XML parser's
    // own text.
    QVERIFY2(a.message().startsWith(message), qPrintable(a.message()));
    QCOMPARE(count("documenti", user), documents);
    QCOMPARE(count("contatti", user), contacts);
    QCOMPARE(count("file", user), files);
}

void TestImportazione::supplierMatchedByVatNumber()
{
    const qint64 user = m_fixture.addUser(QStringLiteral("fornitori"));
    const qint64 other = m_fixture.addUser(QStringLiteral("altro"));
    // The consultant is a supplier already (written with the country code); the flat-rate supplier's
    // VAT number belongs to a client only; another user has the multi-rate supplier.
    const qint64 consultant
        = addContact(user, Contact::tipoFornitore, QStringLiteral("Studio Ferraresi"), "it 04718290374");
    QVERIFY(consultant > 0);
    QVERIFY(addContact(user, Contact::tipoCliente, QStringLiteral("Marchetti cliente"), "02983740586") > 0);
    QVERIFY(addContact(other, Contact::tipoFornitore, QStringLiteral("Orobiche"), "05839201646") > 0);
    // Counted once the contacts above exist, so later differences come from the imports alone.
    const qint64 contacts = count("contatti", user);

    // Imports a file for `user` and returns the stored document. The QtTest macros leave with a
    // bare return, which a lambda with a result cannot use, so a refusal is printed as a warning
    // and reported as nullopt for the caller to check.
    const auto imported = [&](const QByteArray& file) -> std::optional<Document> {
        const Answer a = m_fixture.call(&DocumentiImportazione::importInvoice, user, upload(file, "f.xml"));
        if (a.code() != u"29") {
            qWarning("%s", qPrintable(a.message()));
            return std::nullopt;
        }
        return DocumentStore::find(m_fixture.db(), user, single(a, QStringLiteral("idFattura")).toLongLong());
    };
    const std::optional<Document> first = imported(fixture("consulente.xml"));
    QVERIFY(first);
    QCOMPARE(first->idRubrica, std::optional<qint64>(consultant));
    // The document takes the name from the address book, "Studio Ferraresi", and not the "Lucia
    // Ferraresi" written in the file.
    QCOMPARE(first->controparte.ragSociale, QStringLiteral("Studio Ferraresi"));
    QCOMPARE(count("contatti", user), contacts);

    const std::optional<Document> second = imported(fixture("forfettario.xml"));
    QVERIFY(second);
    const std::optional<Contact> created = ContactStore::find(m_fixture.db(), user, *second->idRubrica);
    QVERIFY(created);
    // The client with the same VAT number is not reused: a contact counts as a match only if it is
    // a supplier, so a second one is created.
    QCOMPARE(created->tipoId, Contact::tipoFornitore);
    // The new contact is filled from the file; town and province end up together in one field.
    const QStringList fields { created->ragSociale, created->piva, created->codFiscale, created->indirizzo,
        created->cap, created->citta, created->paese };
    QCOMPARE(fields,
        QStringList({ "Davide Marchetti", "02983740586", "MRLMVU93H30U046T", "Via Appia Nuova, 210", "00183",
            "Roma (RM)", "Italia" }));

    // Another supplier's invoice under the consultant's number is no duplicate; another user's
    // supplier is not this user's.
    const std::optional<Document> third = imported(replaced(fixture("multialiquota.xml"), "FT-2025/0142", "17/2025"));
    QVERIFY(third);
    QVERIFY(*third->idRubrica != *second->idRubrica && *third->idRubrica != consultant);
    // Two new contacts for three imports: the flat-rate and the multi-rate supplier were created,
    // while the consultant was already there.
    QCOMPARE(count("contatti", user), contacts + 2);
}

void TestImportazione::overHttp()
{
    // A service of its own, apart from m_fixture, so the account and the session have to be set up
    // here through HTTP as well.
    RunningService service;
    QVERIFY(service.started());
    QCOMPARE(service.utente(RunningService::registration("gina"))->code(), QStringLiteral("1"));
    // The sign-in answer provides the token and the user id, and the requests that follow need
    // both.
    const auto gina = service.signIn("gina", "password-gina");
    const std::string token = gina->text("token").toStdString();
    const std::string id = gina->text("profilo", "idUtente").toStdString();
    const QByteArray file = fixture("consulente.xml");

    // Action, session and user travel as plain fields in the same multipart body as the file.
    const httplib::MultipartFormDataItems items { { "action", "29", "", "" }, { "token", token, "", "" },
        { "idUtenteInLavorazione", id, "", "" },
        { "file", file.toStdString(), "IT04718290374_00017.xml", "application/xml" } };
    const auto answer = parse(service.client()->Post("/GestioneDocumenti.do", items));
    QCOMPARE(answer->status, 200);
    QVERIFY2(answer->code() == u"29", qPrintable(answer->message()));
    QVERIFY(answer->text("idFattura").toLongLong() > 0);
    QCOMPARE(answer->text("numFattura"), QStringLiteral("17/2025"));
    QCOMPARE(answer->text("ragSociale"), QStringLiteral("Lucia Ferraresi"));
    QCOMPARE(answer->text("totale"), QStringLiteral("1903.20"));

    const auto list = parse(service.client()->Post("/GestioneDocumenti.do",
        httplib::Params { { "action", "23" }, { "token", token }, { "idUtenteInLavorazione", id } }));
    QCOMPARE(list->code(), QStringLiteral("23"));
    // The id given by the import must be the one the purchase list shows, which ties the two
    // answers to the same stored document.
    QCOMPARE(list->text("fattura", "id"), answer->text("idFattura"));
    QCOMPARE(list->text("fattura", "numero"), QStringLiteral("17/2025"));

    // Without a session nothing is imported.
    const httplib::MultipartFormDataItems anonymous { { "action", "29", "", "" },
        { "file", file.toStdString(), "fattura.xml", "application/xml" } };
    QCOMPARE(parse(service.client()->Post("/GestioneDocumenti.do", anonymous))->code(), QStringLiteral("-1"));
}

QTEST_GUILESS_MAIN(TestImportazione)
#include "tst_importazione.moc"
