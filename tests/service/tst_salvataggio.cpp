// Saving, loading and deleting sales invoices and proforma (FA19, FA11.1, FA10, FA12) and their
// stored files (83, 87): a save loads back whole, its totals are the recalculation's for the same
// rows, a taken number is replaced and answered, a second save keeps the document, another
// user's document and files are never read, changed or removed, and over HTTP the PDF reads back
// with the client's name and the total, the page picture is a JPEG 1190 pixels wide.

#include "HandlerFixture.h"
#include "ItemRows.h"
#include "ServiceFixture.h"
#include "accounts/AccountStore.h"
#include "actions/Allegati.h"
#include "actions/Conteggi.h"
#include "actions/Documenti.h"
#include "actions/DocumentiSalvataggio.h"
#include "actions/Rubrica.h"
#include "actions/RubricaMessages.h"
#include "actions/SalvataggioMessages.h"
#include "documents/FileStore.h"
#include "render/DocumentRenderer.h"
#include "store/FiscalDataStore.h"
#include "store/Sql.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// The amounts that totalsAreTheRecalculations compares between the FA15 answer and the loaded
// invoice. An amount missing from this array is not compared there, so a new total has to be added
// here to be covered.
const char* const totalNames[] = { "competenzeTotale", "inpsPrevidenziale", "cassaPrevidenziale", "imponibile",
    "importoIva", "ritAcconto", "ritPrevidenziale", "totale", "nettoAPagare" };

// "1268.80" as the printed page shows it: "1.268,80".
QString italian(const QString& amount)
{
    // The amount must contain a decimal point, since both the whole part and the two digits after
    // the comma are cut at its position.
    const qsizetype point = amount.indexOf(u'.');
    QString whole = amount.left(point);
    // Dots go in from the right, so an insertion does not shift the positions still to be visited.
    // "1268" gets one at 1 and becomes "1.268"; "1234567" gets them at 4 and then 1. Stopping
    // above 0 keeps "268" from turning into ".268".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    // The text after the point is copied as it stands, with no rounding or padding: "1268.80" ends
    // in ",80".
    return whole + u',' + amount.mid(point + 1);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, on one object. Documents saved by
// one test therefore stay in the fixture's database for the next ones, which is why the tests for
// Alice ask for different numbers (41, 70, 80, 100, 110) or send an empty one, and why counts are
// compared with a count taken just before instead of with a fixed figure.
class TestSalvataggio : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name, once, before the other tests and their _data functions.
    // If it fails, the remaining tests are skipped, so they may rely on the members it fills.
    void initTestCase();
    void roundTripsEveryField();
    // The _data suffix ties this slot to the test of the same name: it builds a table, and the
    // test then runs once per row, reading its columns with QFETCH.
    void totalsAreTheRecalculations_data();
    void totalsAreTheRecalculations();
    void nextNumberAndTakenNumberReplaced();
    void secondSaveKeepsTheDocument();
    void otherUsersDocumentRefusedAndUnchanged();
    void badSavesStoreNothing_data();
    void badSavesStoreNothing();
    void othersSaveWhileABigInvoiceRenders();
    void malformedIdsRefused_data();
    void malformedIdsRefused();
    void currentYearIsTheServiceClocks();
    void filesOnlyToTheirOwner();
    void deleteRemovesDocumentAndFiles();
    void overHttp();

private:
    // Saves a contact through the service and answers its id, or 0 when the save does not come
    // back with CO51.
    [[nodiscard]] qint64 addContact(qint64 user, const QString& ragSociale, const QString& email) const;
    // Builds the parameters of a valid save, which tests then spoil or adapt by appending a
    // parameter of the same name. With idDocumento left empty it describes a new document,
    // otherwise a new version of that one.
    [[nodiscard]] Parameters document(
        qint64 cliente, const std::vector<Line>& lines, const QString& numero, const QString& idDocumento = {}) const;
    [[nodiscard]] qint64 countDocuments(qint64 user) const;

    // One database, clock and set of users for the whole run, except overHttp, which starts a
    // service of its own.
    HandlerFixture m_fixture;
    // The ids are 0 until initTestCase has stored the users and contacts.
    qint64 m_alice = 0;
    qint64 m_bob = 0;
    qint64 m_aliceClient = 0;
    qint64 m_bobClient = 0;
    // Ids of two VAT codes, kept as text because a Line carries its idIva as text: the 22 % rate,
    // and the code whose natura is N2.2, used for rows that bear no VAT.
    QString m_iva22;
    QString m_ivaN22;
    // A payment method read for Alice. document() puts it on what it builds, so saves for Bob or
    // Carol that are meant to succeed overwrite it with an empty value.
    QString m_alicePagamento;
};

qint64 TestSalvataggio::addContact(qint64 user, const QString& ragSociale, const QString& email) const
{
    const Answer a = m_fixture.call(&Rubrica::save, user,
        { { "tipoId", "1" }, { "ragSociale", ragSociale }, { "email", email }, { "indirizzo", "Via Roma 1" },
            { "citta", "Bologna" }, { "piva", "01234567897" } });
    // A refused save becomes 0, which initTestCase tells apart from a real id by checking for a
    // value above 0.
    return a.code() == u"CO51" ? single(a, QStringLiteral("contatto"), QStringLiteral("id")).toLongLong() : 0;
}

Parameters TestSalvataggio::document(
    qint64 cliente, const std::vector<Line>& lines, const QString& numero, const QString& idDocumento) const
{
    // The subject holds markup characters and an accent, and the note a line break, so a save and
    // load that escaped or trimmed text wrongly would show. The year 2024 counts too: it appears
    // in the PDF's name and selects the number sequence.
    Parameters p { { "tipodoc", "1" }, { "numero", numero }, { "data", "15/03/2024" },
        { "mittenteDataScadenza", "15/04/2024" }, { "oggetto", "Consulenza <tecnica> & più" },
        { "mittenteLiquidato", "1" }, { "nota", "Grazie.\nA presto" }, { "idPagamento", m_alicePagamento },
        { "destinatarioIdRubrica", QString::number(cliente) }, { "idDestinatario", QString::number(cliente) },
        { "inpsPercentuale", "4" }, { "cassaPercentuale", "0" }, { "raPercentuale", "20" }, { "rpPercentuale", "0" },
        { "item", item(lines) } };
    // A new document is sent without the parameter at all, not with an empty one.
    if (!idDocumento.isEmpty())
        p.append(QStringLiteral("idDocumento"), idDocumento);
    // Tests change a value by appending to this list, and count on the appended value taking
    // effect over the one set above. The second row of the totals table, for instance, appends an
    // inpsPercentuale of 0 over the 4 given here and expects 0 back.
    return p;
}

qint64 TestSalvataggio::countDocuments(qint64 user) const
{
    // The count goes straight to the table, not through a list action, so no filter by year or
    // kind can hide a document that was stored.
    QSqlQuery q
        = sql::exec(m_fixture.db(), QStringLiteral("SELECT COUNT(*) FROM documenti WHERE idUtente = ?"), { user });
    // COUNT(*) gives a row even for a user without documents, so -1 marks a query that gave none
    // and cannot be taken for a count of 0.
    return q.next() ? q.value(0).toLongLong() : -1;
}

void TestSalvataggio::initTestCase()
{
    // The fixture has to be open before users are added, since everything below reads or writes
    // its database.
    QVERIFY(m_fixture.open());
    m_alice = m_fixture.addUser(QStringLiteral("alice"));
    m_bob = m_fixture.addUser(QStringLiteral("bob"));
    m_aliceClient
        = addContact(m_alice, QStringLiteral("Rossi Costruzioni S.r.l."), QStringLiteral("rossi@example.com"));
    m_bobClient = addContact(m_bob, QStringLiteral("Cliente di Bob"), QStringLiteral("bob-client@example.com"));
    // Checked here so that a contact that failed to save stops the run at its cause, not later as
    // a string of refused invoices.
    QVERIFY(m_aliceClient > 0 && m_bobClient > 0);
    for (const VatCode& code : FiscalDataStore::vatCodes(m_fixture.db())) {
        // The rate is in hundredths of a percent, so 2200 is 22 %. The empty natura sets the plain
        // rate apart from a code that has a natura. If several codes match, the last one read is
        // kept.
        if (code.aliquota == 2200 && code.natura.isEmpty())
            m_iva22 = code.id;
        if (code.natura == u"N2.2")
            m_ivaN22 = code.id;
    }
    // With an empty id the rows built later would name no VAT code, and saves would fail for a
    // reason unrelated to what their test checks.
    QVERIFY(!m_iva22.isEmpty() && !m_ivaN22.isEmpty());
    const auto methods = AccountStore::paymentMethods(m_fixture.db(), m_alice);
    // back() on an empty list is undefined behaviour, so the list is checked first.
    QVERIFY(!methods.empty());
    m_alicePagamento = QString::number(methods.back().id);
}

// Saves one invoice with a taxable and a non-taxable row, loads it by the id the save answered,
// and compares the loaded fields with what was sent and the PDF entry with what the save answered.
void TestSalvataggio::roundTripsEveryField()
{
    // The first text holds quotes, a line break and "]]>", the sequence that ends a CDATA section,
    // so it comes back whole only if rows are written and read as XML with proper escaping.
    const std::vector<Line> lines { { "Progettazione \"impianto\"\nsecondo rigo ]]> fine", m_iva22, "imponibile", "2",
                                        "10", "500", "-1", "" },
        { "Spese anticipate", m_ivaN22, "nonImponibile", "1", "0", "34.5", "-1", "" } };
    // Number 41 is free in this run for Alice's 2024 invoices, so it must be answered unchanged; a
    // taken number would be replaced.
    const Answer saved = m_fixture.call(&DocumentiSalvataggio::save, m_alice, document(m_aliceClient, lines, "41"));
    QCOMPARE(saved.code(), QStringLiteral("FA11.1"));
    const QString id = single(saved, "fattura", "id");
    QCOMPARE(single(saved, "fattura", "numero"), QStringLiteral("41"));
    const Element* pdf = saved.elements("fattura").front()->child("pdf");
    // The child is a pointer that may be null, and the next line follows it.
    QVERIFY(pdf);
    // The name is made of the document's number and the year of its date: 41 and 15/03/2024 give
    // Fattura_41_2024.pdf.
    QCOMPARE(pdf->childText("value"), QStringLiteral("Fattura_41_2024.pdf"));

    const Answer loaded
        = m_fixture.call(&DocumentiSalvataggio::load, m_alice, { { "tipodoc", "1" }, { "idDocumento", id } });
    QCOMPARE(loaded.code(), QStringLiteral("FA10"));
    // f refers to an element held by the loaded answer, so that answer has to stay in scope as
    // long as f is used.
    const Element& f = *loaded.elements("fattura").front();
    const std::pair<const char*, QString> fields[] = { { "id", id }, { "numero", "41" }, { "data", "15/03/2024" },
        { "mittenteDataScadenza", "15/04/2024" }, { "oggetto", "Consulenza <tecnica> & più" },
        { "mittenteLiquidato", "1" }, { "destinatarioIdRubrica", QString::number(m_aliceClient) },
        { "destinatario", "Rossi Costruzioni S.r.l." }, { "destinatarioEmail", "rossi@example.com" },
        { "inpsPercentuale", "4" }, { "cassaPercentuale", "0" }, { "raPercentuale", "20" }, { "rpPercentuale", "0" },
        { "nota", "Grazie.\nA presto" }, { "idPagamento", m_alicePagamento }, { "tipoDocumento", "1" } };
    for (const auto& [name, value] : fields)
        QCOMPARE(f.childText(QString::fromLatin1(name)), value);
    // The load must name the file that the save made, not a copy or a PDF made afresh with another
    // id.
    QCOMPARE(f.child("pdf")->childText("id"), pdf->childText("id"));
    QCOMPARE(f.child("pdf")->childText("value"), pdf->childText("value"));
    const Element* allegati = f.child("allegati");
    QVERIFY(allegati);
    // Exactly one attachment: the invoice's own PDF is listed here as well as under pdf, and
    // nothing else was attached.
    QCOMPARE(allegati->children().size(), size_t(1));
    QCOMPARE(allegati->children().front().childText("id"), pdf->childText("id"));
    QCOMPARE(allegati->children().front().childText("file_name"), QStringLiteral("Fattura_41_2024.pdf"));

    const Element* items = f.child("items");
    QVERIFY(items);
    // The sizes are compared before the loop, which uses the same index on both lists.
    QCOMPARE(items->children().size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Element& it = items->children()[i];
        QCOMPARE(it.name(), QStringLiteral("item"));
        // Row ids are given by the store, so the test can ask only that there is one. The other
        // fields are compared with the text that was sent.
        QVERIFY(it.childText("id").toLongLong() > 0);
        QCOMPARE(it.childText("nota"), lines[i].nota);
        QCOMPARE(it.childText("idIva"), lines[i].idIva);
        QVERIFY(!it.childText("desIva").isEmpty());
        QCOMPARE(it.childText("tipoImporto"), lines[i].tipoImporto);
        QCOMPARE(it.childText("quantita"), lines[i].quantita);
        QCOMPARE(it.childText("sconto"), lines[i].sconto);
        // The unit price comes back as it was typed, "34.5", while the amount worked out from it
        // is written with two decimals, "34.50", as checked below.
        QCOMPARE(it.childText("importoUnitario"), lines[i].importoUnitario);
        QCOMPARE(it.childText("idListino"), lines[i].idListino);
    }
    // 2 x 500 less 10 % is 900.00, taxable; the expenses are not.
    QCOMPARE(items->children()[0].childText("imponibile"), QStringLiteral("900.00"));
    // The unused column of a row reads "0", not "0.00".
    QCOMPARE(items->children()[0].childText("nonImponibile"), QStringLiteral("0"));
    QCOMPARE(items->children()[1].childText("nonImponibile"), QStringLiteral("34.50"));
    // The 34.50 of expenses stays out of this total; counting it would give 934.50.
    QCOMPARE(f.childText("competenzeTotale"), QStringLiteral("900.00"));
    // 4 % of 900.00. On a base that included the expenses it would be 37.38.
    QCOMPARE(f.childText("inpsPrevidenziale"), QStringLiteral("36.00"));
}

// Each row gives one fee line and the four percentages of the document. No expected totals are
// listed, because the test takes them from the recalculation.
void TestSalvataggio::totalsAreTheRecalculations_data()
{
    QTest::addColumn<QString>("quantita");
    QTest::addColumn<QString>("prezzo");
    QTest::addColumn<QString>("sconto");
    QTest::addColumn<QString>("inps");
    QTest::addColumn<QString>("cassa");
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("rp");
    QTest::addColumn<bool>("forfettario");
    QTest::newRow("fee with rivalsa and withholding") << "1"
                                                      << "1000"
                                                      << "0"
                                                      << "4"
                                                      << "0"
                                                      << "20"
                                                      << "0" << false;
    // 3 x 333.3333 is 999.9999, and less 7.5 % it is 924.9999075, so the amount has to be rounded
    // to cents. A save that rounded at another step than the recalculation could differ by a cent.
    QTest::newRow("fund contribution, odd cents") << "3"
                                                  << "333.3333"
                                                  << "7.5"
                                                  << "0"
                                                  << "2"
                                                  << "20"
                                                  << "0" << false;
    // 1.5 x 1234.56 is 1851.84. Of that, 4 % is 74.0736 and 8.5 % is 157.4064, so both percentages
    // need rounding as well.
    QTest::newRow("social-security withholding") << "1.5"
                                                 << "1234.56"
                                                 << "0"
                                                 << "0"
                                                 << "4"
                                                 << "0"
                                                 << "8.5" << false;
    // The last column makes the test put the N2.2 code on the fee line, so neither of the two
    // lines bears 22 % VAT.
    QTest::newRow("flat-rate, stamp duty") << "1"
                                           << "500"
                                           << "0"
                                           << "4"
                                           << "0"
                                           << "0"
                                           << "0" << true;
    // A negative quantity makes the fee -200 and its 4 % -8, which checks that signs and rounding
    // below zero agree on both sides.
    QTest::newRow("credit note line") << "-1"
                                      << "200"
                                      << "0"
                                      << "4"
                                      << "0"
                                      << "20"
                                      << "0" << false;
}

// Sends the same parameters to the recalculation and to a save, then loads the saved document and
// compares the totals. The arithmetic itself is not judged here, just that what is stored is what
// the recalculation shows.
void TestSalvataggio::totalsAreTheRecalculations()
{
    QFETCH(QString, quantita);
    QFETCH(QString, prezzo);
    QFETCH(QString, sconto);
    QFETCH(QString, inps);
    QFETCH(QString, cassa);
    QFETCH(QString, ra);
    QFETCH(QString, rp);
    QFETCH(bool, forfettario);
    // Besides the fee there is a fixed non-taxable expense of 12.34, so the totals also have to
    // keep the two kinds of amount apart.
    const std::vector<Line> lines { { "Voce", forfettario ? m_ivaN22 : m_iva22, "imponibile", quantita, sconto,
                                        prezzo },
        { "Spese", m_ivaN22, "nonImponibile", "1", "0", "12.34" } };
    // The number is left empty for the service to choose, so that the five rows of the table do
    // not compete for one.
    Parameters p = document(m_aliceClient, lines, "");
    for (const auto& [name, value] : { std::pair { "inpsPercentuale", inps }, { "cassaPercentuale", cassa },
             { "raPercentuale", ra }, { "rpPercentuale", rp } })
        p.append(QString::fromLatin1(name), value);
    // Totals sent by a client are never read.
    p.append(QStringLiteral("totale"), QStringLiteral("1.00"));
    // The recalculation receives the made-up total of 1.00 too. Both actions have to ignore it for
    // the comparison to say anything about the rows.
    const Answer conteggi = m_fixture.call(&Conteggi::recalculate, m_alice, p);
    QCOMPARE(conteggi.code(), QStringLiteral("FA15"));
    const Answer saved = m_fixture.call(&DocumentiSalvataggio::save, m_alice, p);
    QCOMPARE(saved.code(), QStringLiteral("FA11.1"));
    // The totals are read from a load and not from the save's answer, so they are the stored ones.
    const Answer loaded
        = m_fixture.call(&DocumentiSalvataggio::load, m_alice, { { "idDocumento", single(saved, "fattura", "id") } });
    const Element& f = *loaded.elements("fattura").front();
    for (const char* name : totalNames)
        QCOMPARE(f.childText(QString::fromLatin1(name)), single(conteggi, QString::fromLatin1(name)));
    // The percentages are compared as text: "8.5" has to come back as "8.5", not as "8.50".
    QCOMPARE(f.childText("inpsPercentuale"), inps);
    QCOMPARE(f.childText("rpPercentuale"), rp);
}

// Follows one user's numbers through a series of saves, where each expected number depends on the
// saves before it, so the order of the steps matters.
void TestSalvataggio::nextNumberAndTakenNumberReplaced()
{
    // A user of her own starts with no documents; Alice's earlier invoices would make the first
    // expected number something other than 1.
    const qint64 carol = m_fixture.addUser(QStringLiteral("carol"));
    const qint64 cliente = addContact(carol, QStringLiteral("Verdi"), QString());
    // The requests for the next number spell the kind tipoDoc, while a save spells it tipodoc.
    const auto next = [&](const Parameters& p) {
        return single(m_fixture.call(&DocumentiSalvataggio::nextNumber, carol, p), "fattura", "numero");
    };
    QCOMPARE(next({ { "tipoDoc", "1" }, { "annoContabile", "2024" } }), QStringLiteral("1"));
    const std::vector<Line> lines { { "Voce", m_iva22, "imponibile", "1", "0", "100" } };
    // Varies number, kind and date, the values that decide which sequence a document belongs to
    // and whether its number is taken.
    const auto save = [&](const QString& numero, const QString& tipodoc, const QString& data) {
        Parameters p = document(cliente, lines, numero);
        p.append(QStringLiteral("tipodoc"), tipodoc);
        p.append(QStringLiteral("data"), data);
        // document() fills in Alice's payment method, which is not Carol's, so it is blanked here.
        p.append(QStringLiteral("idPagamento"), QString());
        return m_fixture.call(&DocumentiSalvataggio::save, carol, p);
    };
    // 5 is accepted although 1 to 4 were not used. The next number then follows the highest one
    // and does not fill the gap, hence 6 below.
    QCOMPARE(single(save("5", "1", "01/02/2024"), "fattura", "numero"), QStringLiteral("5"));
    QCOMPARE(next({ { "tipoDoc", "1" }, { "annoContabile", "2024" } }), QStringLiteral("6"));
    // Without annoContabile the year is taken from the date, so the answer is the same as for 2024
    // above.
    QCOMPARE(next({ { "tipoDoc", "1" }, { "data", "03/03/2024" } }), QStringLiteral("6"));
    // Another kind, another year and another user have their own sequences.
    QCOMPARE(next({ { "tipoDoc", "5" }, { "annoContabile", "2024" } }), QStringLiteral("1"));
    // Asked before any save dated 2023, so this sequence is still empty.
    QCOMPARE(next({ { "tipoDoc", "1" }, { "annoContabile", "2023" } }), QStringLiteral("1"));
    // Number 5 is in use by an invoice of 2024, yet it is free for kind 5 in that year, and in the
    // next line for an invoice of 2023.
    QCOMPARE(single(save("5", "5", "01/02/2024"), "fattura", "numero"), QStringLiteral("5"));
    QCOMPARE(single(save("5", "1", "01/02/2023"), "fattura", "numero"), QStringLiteral("5"));
    // Taken: the next free one is stored and answered.
    const Answer replaced = save("5", "1", "10/02/2024");
    QCOMPARE(replaced.code(), QStringLiteral("FA11.1"));
    // The replacement is the next number of the 2024 invoices, 5 + 1, and the save succeeds
    // instead of being refused. The client learns the new number from this answer.
    QCOMPARE(single(replaced, "fattura", "numero"), QStringLiteral("6"));
    const Answer loaded
        = m_fixture.call(&DocumentiSalvataggio::load, carol, { { "idDocumento", single(replaced, "fattura", "id") } });
    // The stored number and the PDF's name must both follow the replacement. A PDF named before
    // the number was settled would still say 5.
    QCOMPARE(single(loaded, "fattura", "numero"), QStringLiteral("6"));
    QCOMPARE(
        loaded.elements("fattura").front()->child("pdf")->childText("value"), QStringLiteral("Fattura_6_2024.pdf"));
    // The replaced number counts as used: with 5 and 6 stored, the next is 7.
    QCOMPARE(next({ { "tipoDoc", "1" }, { "annoContabile", "2024" } }), QStringLiteral("7"));
    // Kind 6 has no sequence here; the bad saves below show that a save refuses it too.
    QCOMPARE(
        m_fixture.call(&DocumentiSalvataggio::nextNumber, carol, { { "tipoDoc", "6" } }).code(), QStringLiteral("-1"));
}

// Saves an invoice with two rows, then saves it again under its id with a single other row, and
// checks that the document is replaced in place: same id and number, new rows and a new PDF.
void TestSalvataggio::secondSaveKeepsTheDocument()
{
    const std::vector<Line> first { { "Prima", m_iva22, "imponibile", "1", "0", "100" },
        { "Seconda", m_iva22, "imponibile", "1", "0", "50" } };
    const Answer a = m_fixture.call(&DocumentiSalvataggio::save, m_alice, document(m_aliceClient, first, "70"));
    const QString id = single(a, "fattura", "id");
    // The id of the first PDF has to be noted now, because after the second save nothing the
    // document answers leads to it.
    const qint64 oldPdf = a.elements("fattura").front()->child("pdf")->childText("id").toLongLong();
    // Counted after the first save, so an equal count later means that the second one updated the
    // document and did not add another.
    const qint64 before = countDocuments(m_alice);

    const std::vector<Line> second { { "Sola riga rivista", m_iva22, "imponibile", "3", "0", "10" } };
    const Answer b = m_fixture.call(&DocumentiSalvataggio::save, m_alice, document(m_aliceClient, second, "70", id));
    QCOMPARE(b.code(), QStringLiteral("FA11.1"));
    QCOMPARE(single(b, "fattura", "id"), id);
    // Its own number is not taken by another document.
    QCOMPARE(single(b, "fattura", "numero"), QStringLiteral("70"));
    QCOMPARE(countDocuments(m_alice), before);
    const Answer loaded = m_fixture.call(&DocumentiSalvataggio::load, m_alice, { { "idDocumento", id } });
    const Element& f = *loaded.elements("fattura").front();
    // One row and not three: the rows of the first version are removed, not added to.
    QCOMPARE(f.child("items")->children().size(), size_t(1));
    QCOMPARE(f.child("items")->children().front().childText("nota"), QStringLiteral("Sola riga rivista"));
    // 3 x 10 from the new row alone; the former rows came to 150.
    QCOMPARE(f.childText("competenzeTotale"), QStringLiteral("30.00"));
    // The old PDF is gone, the new one is the document's only file.
    QVERIFY(!FileStore::find(m_fixture.db(), m_alice, oldPdf));
    QCOMPARE(f.child("allegati")->children().size(), size_t(1));
    QCOMPARE(f.child("pdf")->childText("id"), b.elements("fattura").front()->child("pdf")->childText("id"));
}

// Bob tries to load, overwrite and delete an invoice of Alice's by its real id, and is refused
// each time.
void TestSalvataggio::otherUsersDocumentRefusedAndUnchanged()
{
    const std::vector<Line> lines { { "Di Alice", m_iva22, "imponibile", "1", "0", "100" } };
    const Answer a = m_fixture.call(&DocumentiSalvataggio::save, m_alice, document(m_aliceClient, lines, "80"));
    const QString id = single(a, "fattura", "id");
    // Taken before Bob's attempts. Comparing the whole XML answer at the end catches a change in
    // any field it carries, without listing them.
    const QByteArray before = m_fixture.call(&DocumentiSalvataggio::load, m_alice, { { "idDocumento", id } }).toXml();

    const Answer load = m_fixture.call(&DocumentiSalvataggio::load, m_bob, { { "idDocumento", id } });
    QCOMPARE(load.code(), QStringLiteral("-1"));
    // A refusal must not carry the document along with the error code.
    QVERIFY(load.elements("fattura").empty());
    const std::vector<Line> other { { "Di Bob", m_iva22, "imponibile", "1", "0", "1" } };
    // Bob uses his own contact here, so that the client on the document is not what gets the save
    // refused.
    const Answer save = m_fixture.call(&DocumentiSalvataggio::save, m_bob, document(m_bobClient, other, "80", id));
    QCOMPARE(save.code(), QStringLiteral("-1"));
    const Answer cancel = m_fixture.call(&DocumentiSalvataggio::cancel, m_bob, { { "idDocumento", id } });
    QCOMPARE(cancel.code(), QStringLiteral("-1"));
    // Alice's contact is not Bob's to put on a document.
    const Answer stolen = m_fixture.call(&DocumentiSalvataggio::save, m_bob, document(m_aliceClient, other, "1"));
    QCOMPARE(stolen.code(), QStringLiteral("-1"));

    // The refusals alone would not show a write made before the error was answered; this
    // comparison would.
    QCOMPARE(m_fixture.call(&DocumentiSalvataggio::load, m_alice, { { "idDocumento", id } }).toXml(), before);
}

// Each row names one parameter and the value to put over a valid save, so a refusal can be traced
// to that value. The table may use m_iva22 because initTestCase runs before it.
void TestSalvataggio::badSavesStoreNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("number not a number") << "numero"
                                         << "12/A";
    QTest::newRow("number zero") << "numero"
                                 << "0";
    QTest::newRow("date not dd/MM/yyyy") << "data"
                                         << "2024-03-15";
    // Written in the right form, but February has no 31st day, so checking the pattern alone is
    // not enough.
    QTest::newRow("due date invalid") << "mittenteDataScadenza"
                                      << "31/02/2024";
    QTest::newRow("no client") << "destinatarioIdRubrica"
                               << "-1";
    QTest::newRow("unknown client") << "destinatarioIdRubrica"
                                    << "999999";
    QTest::newRow("no lines") << "item"
                              << "";
    // A row that is well-formed XML but lacks the fields of a line.
    QTest::newRow("bad row") << "item"
                             << "<row><id>0</id></row>";
    QTest::newRow("percentage with three decimals") << "raPercentuale"
                                                    << "20.125";
    QTest::newRow("percentage above 100") << "inpsPercentuale"
                                          << "101";
    QTest::newRow("kind of quote") << "tipodoc"
                                   << "6";
    QTest::newRow("unknown document id") << "idDocumento"
                                         << "999999";
    // Begins with a digit, so a reading that stopped at the first other character would take it
    // for document 1.
    QTest::newRow("document id not digits") << "idDocumento"
                                            << "1 OR 1=1";
    // Dated where no list, count or number sequence would find it again.
    QTest::newRow("date in year 1") << "data"
                                    << "01/01/0001";
    QTest::newRow("date before 1900") << "data"
                                      << "31/12/1899";
    QTest::newRow("due date before 1900") << "mittenteDataScadenza"
                                          << "01/06/1899";
    // Counted in characters: 1001 emoji are 1001 characters, though 2002 UTF-16 units.
    QTest::newRow("subject over 1000 characters") << "oggetto" << QString::fromUtf8("\U0001F600").repeated(1001);
    // Eleven texts of 10000 characters make 110000 for the document. The row's message would not
    // say which limit was hit, but its name does: the sum over the lines.
    QTest::newRow("lines' texts over the document's limit")
        << "item" << item(std::vector<Line>(11, Line { QString(10000, u'x'), m_iva22, "imponibile", "1", "0", "100" }));
}

void TestSalvataggio::badSavesStoreNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    // Taken anew for each row of the table, since the earlier tests have left documents of Alice's
    // behind.
    const qint64 before = countDocuments(m_alice);
    Parameters p = document(m_aliceClient, { { "Voce", m_iva22, "imponibile", "1", "0", "100" } }, "90");
    // Replaces one value of an otherwise valid save.
    p.append(name, value);
    const Answer a = m_fixture.call(&DocumentiSalvataggio::save, m_alice, p);
    QCOMPARE(a.code(), QStringLiteral("-1"));
    // The code -1 is shared by many refusals, so there must also be a text that tells the user
    // what is wrong.
    QVERIFY(!a.message().isEmpty());
    QCOMPARE(countDocuments(m_alice), before);
}

// Runs a very large save for Alice in a second thread while this one saves small invoices for Bob
// until hers is done, and counts how many of his fell within her rendering.
void TestSalvataggio::othersSaveWhileABigInvoiceRenders()
{
    // Alice's invoice of the largest size takes seconds to render; Bob saves meanwhile.
    std::vector<Line> rows;
    // The texts are 98 to 100 characters long and 99890 in all, so the invoice stays below the
    // 110000 characters that the bad saves use to exceed the document's limit.
    for (int i = 0; i < 1000; ++i)
        rows.push_back(
            { QStringLiteral("Voce %1: ").arg(i) + QString(90, u'x'), m_iva22, "imponibile", "1", "0", "10" });
    // The thread reads this list by reference, so it must live until the join and not be changed
    // before it.
    Parameters big = document(m_aliceClient, rows, QString());
    // Both threads use this flag at the same time, so it is atomic. The answer is a plain object
    // and is read after the join alone.
    std::atomic<bool> aliceDone { false };
    // A starting value that no check accepts: without a real answer from the save, the comparison
    // with FA11.1 fails.
    Answer aliceAnswer = Answer::failure(QStringLiteral("-9"), QString());
    std::thread alice([&] {
        aliceAnswer = m_fixture.call(&DocumentiSalvataggio::save, m_alice, big);
        // Set after the answer has been assigned, so the loop below ends once the save has
        // returned.
        aliceDone = true;
    });
    const qint64 aliceBefore = countDocuments(m_alice);
    int bobSaves = 0;
    int bobSavesWhileAliceRendered = 0;
    QStringList bobCodes;
    while (!aliceDone) {
        // Alice's document is stored (and committed) while her save is still under way: that is
        // the rendering, outside her transaction.
        const bool aliceStored = countDocuments(m_alice) > aliceBefore;
        Parameters p = document(m_bobClient, { { "Voce", m_iva22, "imponibile", "1", "0", "100" } }, QString());
        // The payment method filled in by document() belongs to Alice; Bob's saves have to go
        // without it to succeed.
        p.append(QStringLiteral("idPagamento"), QString());
        const Answer b = m_fixture.call(&DocumentiSalvataggio::save, m_bob, p);
        // The codes are collected and compared after the join. A failing QCOMPARE returns from the
        // function, and destroying a thread that is still joinable would end the whole program.
        bobCodes.append(b.code());
        ++bobSaves;
        // Counts a save if Alice's document was already stored before it began and her save had
        // not returned after it ended, so that Bob's whole save lies within the time she was still
        // busy.
        if (aliceStored && !aliceDone)
            ++bobSavesWhileAliceRendered;
    }
    // The join has to come before any check that can return early, and before aliceAnswer is read
    // in this thread.
    alice.join();
    QCOMPARE(aliceAnswer.code(), QStringLiteral("FA11.1"));
    // Every one of Bob's saves went through, and some of them while Alice's invoice rendered:
    // no save waits for another user's rendering.
    QCOMPARE(bobCodes, QStringList(bobSaves, QStringLiteral("FA11.1")));
    // On failure the message gives the number of Bob's saves, which tells a rendering too short to
    // fit one in from saves that were held up.
    QVERIFY2(bobSavesWhileAliceRendered > 0, qPrintable(QString::number(bobSaves)));

    // Alice's answer names her PDF, whole and current: the one the document's load answers.
    const Element* pdf = aliceAnswer.elements("fattura").front()->child("pdf");
    // The PDF must be named in the answer itself, although it is made after the document is
    // committed.
    QVERIFY(!pdf->childText("id").isEmpty());
    const Answer loaded = m_fixture.call(&DocumentiSalvataggio::load, m_alice,
        { { "idDocumento", aliceAnswer.elements("fattura").front()->childText("id") } });
    QCOMPARE(loaded.elements("fattura").front()->child("pdf")->childText("id"), pdf->childText("id"));
    const std::optional<StoredFile> file = FileStore::find(m_fixture.db(), m_alice, pdf->childText("id").toLongLong());
    // Checks that the file exists before looking at its bytes; "%PDF-" is how a PDF file begins.
    QVERIFY(file && file->contenuto.startsWith("%PDF-"));
}

void TestSalvataggio::malformedIdsRefused_data()
{
    // What is asked, the parameter that carries the id, its text ("%1" stands for a real id of
    // the right kind, so that a sign or a fraction around a real id cannot pass for it) and the
    // refusal. Nothing is read as 0 or as another id.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // These two names only shorten the table. Within this function, document is the refusal text
    // and hides the member function of that name.
    const QString contact = messages::contactNotFound;
    const QString document = messages::documentIdInvalid;
    QTest::newRow("contact with a sign") << "contact load"
                                         << "id"
                                         << "+%1" << contact;
    QTest::newRow("contact as a fraction") << "contact load"
                                           << "id"
                                           << "%1.0" << contact;
    QTest::newRow("contact in hexadecimal") << "contact load"
                                            << "id"
                                            << "0x%1" << contact;
    // Removing is tried with a malformed id as well. Had the sign been dropped, the contact used
    // throughout these tests would be gone.
    QTest::newRow("contact to remove, negative") << "contact remove"
                                                 << "id"
                                                 << "-%1" << contact;
    QTest::newRow("contact to save, letters") << "contact save"
                                              << "id"
                                              << "%1abc" << contact;
    QTest::newRow("document with letters") << "document load"
                                           << "idDocumento"
                                           << "%1abc" << document;
    QTest::newRow("document by its other name, negative") << "document load"
                                                          << "id"
                                                          << "-%1" << document;
    // Twenty digits, while the largest qint64, 9223372036854775807, has nineteen: digits alone are
    // not enough, the value must also fit. It has no "%1", so it is sent as it stands.
    QTest::newRow("document to delete, too long") << "document cancel"
                                                  << "idDocumento"
                                                  << "99999999999999999999" << document;
    QTest::newRow("document to save, a sign") << "document save"
                                              << "idDocumento"
                                              << "+%1" << document;
    QTest::newRow("payment with letters") << "document save"
                                          << "idPagamento"
                                          << "%1x" << messages::paymentNotFound;
    QTest::newRow("client as a fraction") << "document save"
                                          << "destinatarioIdRubrica"
                                          << "%1.5" << messages::clientNotFound;
    // As a floating-point number this would be 1000, a possible invoice number, so the text must
    // consist of digits and not merely convert.
    QTest::newRow("number with an exponent") << "document save"
                                             << "numero"
                                             << "1e3" << messages::numberInvalid;
    QTest::newRow("file with a sign") << "file print"
                                      << "idFile"
                                      << "+%1" << messages::fileNotFound;
    // For file 7 this is "7 1". Spaces around an id are accepted, as the end of the test shows,
    // but one inside must neither be removed, giving 71, nor end the number at 7.
    QTest::newRow("file picture, a space inside") << "file picture"
                                                  << "idFile"
                                                  << "%1 1" << messages::fileNotFound;
}

// Turns a row of the table into a request, expects the exact refusal and no effect, and for
// actions that only read repeats it with the proper id to show that the spelling was what got
// refused.
void TestSalvataggio::malformedIdsRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // Each row of the table saves a document of its own, so there is a real document and PDF id to
    // distort.
    const Answer saved = m_fixture.call(&DocumentiSalvataggio::save, m_alice,
        document(m_aliceClient, { { "Voce", m_iva22, "imponibile", "1", "0", "100" } }, QString()));
    const QString documentId = single(saved, "fattura", "id");
    const QString pdf = saved.elements("fattura").front()->child("pdf")->childText("id");
    // Looks up the real id by parameter name. The name id means a document for the document
    // actions and a contact for the others, so that entry depends on the action.
    const QHash<QString, QString> realIds { { "idFile", pdf }, { "idPagamento", m_alicePagamento },
        { "idDocumento", documentId }, { "destinatarioIdRubrica", QString::number(m_aliceClient) },
        { "id", action.startsWith(u"document") ? documentId : QString::number(m_aliceClient) } };
    using Handler = Answer (*)(const Parameters&, ActionContext&);
    const Parameters saveDocument
        = document(m_aliceClient, { { "Voce", m_iva22, "imponibile", "1", "0", "100" } }, QString());
    // Pairs each action name with its handler and the parameters it needs besides the tested one,
    // so that nothing else is missing from the request.
    const QHash<QString, std::pair<Handler, Parameters>> actions {
        { "contact load", { &Rubrica::load, {} } },
        { "contact remove", { &Rubrica::remove, {} } },
        { "contact save", { &Rubrica::save, { { "tipoId", "1" }, { "ragSociale", "Nuovo nome" } } } },
        { "document load", { &DocumentiSalvataggio::load, {} } },
        { "document cancel", { &DocumentiSalvataggio::cancel, {} } },
        { "document save", { &DocumentiSalvataggio::save, saveDocument } },
        { "file print", { &Allegati::print, {} } },
        { "file picture", { &Allegati::show, { { "of", "0" } } } },
    };
    const auto [handler, base] = actions.value(action);
    // QHash::value gives a default pair for an unknown key, so a mistyped action in the table
    // shows up here as a null handler and is not called.
    QVERIFY(handler);
    // Counted after the save above, so that save does not appear as a change.
    const qint64 before = countDocuments(m_alice);

    Parameters p = base;
    // For document 12, "%1abc" becomes "12abc" and "+%1" becomes "+12". Values without the marker
    // skip arg(), which would have nothing to replace.
    p.append(name, value.contains(u"%1") ? value.arg(realIds.value(name)) : value);
    const Answer a = m_fixture.call(handler, m_alice, p);
    QCOMPARE(a.code(), QStringLiteral("-1"));
    // The code is the same for different refusals, so the exact text is compared to show that this
    // parameter was the one refused.
    QCOMPARE(a.message(), message);
    QVERIFY(!a.isFile());
    // Nothing was read as another id: no document came or went, the contact is still there.
    QCOMPARE(countDocuments(m_alice), before);
    QCOMPARE(m_fixture.call(&Rubrica::load, m_alice, { { "id", QString::number(m_aliceClient) } }).code(),
        QStringLiteral("CO54"));
    // What only reads: the real id, with spaces around it, is read as itself.
    if (action.endsWith(u"load") || action.startsWith(u"file")) {
        // The actions that save, cancel or remove are left out, because with a real id they would
        // change or delete the data that later rows use.
        Parameters good = base;
        good.append(name, u' ' + realIds.value(name) + u' ');
        const Answer read = m_fixture.call(handler, m_alice, good);
        // The two kinds of handler succeed differently: the file ones answer a file, the load ones
        // a code other than -1.
        QVERIFY2(read.isFile() || read.code() != u"-1", qPrintable(read.message()));
    }
}

// Saves an invoice dated 2024, then moves the fixture's clock to show that requests naming no year
// follow that clock and not the computer's.
void TestSalvataggio::currentYearIsTheServiceClocks()
{
    const Answer saved = m_fixture.call(&DocumentiSalvataggio::save, m_alice,
        document(m_aliceClient, { { "Voce", m_iva22, "imponibile", "1", "0", "100" } }, QString()));
    const QString id = single(saved, "fattura", "id");
    ManualClock& clock = m_fixture.clock();
    // Kept so that the clock can be set back at the end for the tests that follow.
    const qint64 start = clock.now();
    const auto moveTo = [&](const QDate& day) {
        // The clock is moved by a difference, which may also be negative. Noon keeps the chosen
        // day well away from midnight, so the local time zone cannot push it into another year.
        clock.advance(std::chrono::milliseconds(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch() - clock.now()));
    };
    // A list that names no year, and the next number of a request without year or date, are of
    // the year the service's clock says.
    moveTo(QDate(2024, 6, 1));
    QVERIFY(column(m_fixture.call(&Documenti::listInvoices, m_alice, {}), "fattura", "id").contains(id));
    // Must be above the number just saved, which belongs to the same year and kind; without
    // parameters the request still means an invoice.
    const int next2024
        = single(m_fixture.call(&DocumentiSalvataggio::nextNumber, m_alice, {}), "fattura", "numero").toInt();
    QVERIFY(next2024 > single(saved, "fattura", "numero").toInt());
    moveTo(QDate(2031, 1, 2));
    QVERIFY(!column(m_fixture.call(&Documenti::listInvoices, m_alice, {}), "fattura", "id").contains(id));
    // No test dates a document in 2031, so that year's sequence starts at 1.
    QCOMPARE(single(m_fixture.call(&DocumentiSalvataggio::nextNumber, m_alice, {}), "fattura", "numero"),
        QStringLiteral("1"));
    // Moves the clock back to where it was, since the fixture is shared with the tests below.
    clock.advance(std::chrono::milliseconds(start - clock.now()));
}

// Reads one PDF as its owner, both as a picture and as a file, and then goes through the requests
// that must be refused.
void TestSalvataggio::filesOnlyToTheirOwner()
{
    const Answer a = m_fixture.call(&DocumentiSalvataggio::save, m_alice,
        document(m_aliceClient, { { "Voce", m_iva22, "imponibile", "1", "0", "100" } }, "100"));
    const QString pdf = a.elements("fattura").front()->child("pdf")->childText("id");
    const Answer jpeg = m_fixture.call(&Allegati::show, m_alice, { { "of", "0" }, { "idFile", pdf } });
    QVERIFY(jpeg.isFile());
    QCOMPARE(jpeg.fileType(), QByteArray("image/jpeg"));
    const Answer print = m_fixture.call(&Allegati::print, m_alice, { { "idFile", pdf } });
    QVERIFY(print.isFile());
    QVERIFY(print.fileContent().startsWith("%PDF-"));
    // Inline lets a browser show the PDF rather than offer it for download.
    QVERIFY(print.fileDisposition().startsWith("inline"));
    // Bob, a PDF asked as an attachment, a missing or malformed id: 404 and no bytes.
    const struct {
        qint64 user;
        Parameters parameters;
        // Chooses the handler: show for the picture, print for the file.
        bool show;
    } refused[] = { { m_bob, { { "of", "0" }, { "idFile", pdf } }, true }, { m_bob, { { "idFile", pdf } }, false },
        { m_alice, { { "of", "1" }, { "idFile", pdf } }, true },
        { m_alice, { { "of", "2" }, { "idFile", pdf } }, true },
        { m_alice, { { "of", "0" }, { "idFile", "../quillora.sqlite" } }, true },
        { m_alice, { { "idFile", "999999" } }, false } };
    for (const auto& r : refused) {
        // Another user's file and an id that no file has must give the same code and status, so
        // the answer does not tell Bob whether the file exists.
        const Answer answer = m_fixture.call(r.show ? &Allegati::show : &Allegati::print, r.user, r.parameters);
        QVERIFY(!answer.isFile());
        QCOMPARE(answer.code(), QStringLiteral("-1"));
        QCOMPARE(answer.httpStatus(), 404);
    }
}

// Deletes a saved invoice and checks the document, its PDF and its rows separately, as they are
// stored apart.
void TestSalvataggio::deleteRemovesDocumentAndFiles()
{
    const Answer a = m_fixture.call(&DocumentiSalvataggio::save, m_alice,
        document(m_aliceClient, { { "Voce", m_iva22, "imponibile", "1", "0", "100" } }, "110"));
    const QString id = single(a, "fattura", "id");
    // Noted before the deletion, after which the document can no longer be asked for it.
    const qint64 pdf = a.elements("fattura").front()->child("pdf")->childText("id").toLongLong();
    const qint64 before = countDocuments(m_alice);
    QCOMPARE(m_fixture.call(&DocumentiSalvataggio::cancel, m_alice, { { "idDocumento", id } }).code(),
        QStringLiteral("FA12"));
    QCOMPARE(countDocuments(m_alice), before - 1);
    QCOMPARE(
        m_fixture.call(&DocumentiSalvataggio::load, m_alice, { { "idDocumento", id } }).code(), QStringLiteral("-1"));
    QVERIFY(!FileStore::find(m_fixture.db(), m_alice, pdf));
    // The rows are counted in the table itself, because with the document gone no load would show
    // rows left behind.
    QSqlQuery lines = sql::exec(
        m_fixture.db(), QStringLiteral("SELECT COUNT(*) FROM righe WHERE idDocumento = ?"), { id.toLongLong() });
    QVERIFY(lines.next());
    QCOMPARE(lines.value(0).toInt(), 0);
    // Deleting the same id again is refused like an unknown one, not answered as a success.
    QCOMPARE(
        m_fixture.call(&DocumentiSalvataggio::cancel, m_alice, { { "idDocumento", id } }).code(), QStringLiteral("-1"));
}

// Repeats the main path through real requests: register, sign in, save a contact and a proforma,
// load it, fetch its PDF and page picture, and then try the same files with the wrong session.
void TestSalvataggio::overHttp()
{
    RunningService service;
    QVERIFY(service.started());
    QCOMPARE(service.utente(RunningService::registration("erika"))->code(), QStringLiteral("1"));
    QCOMPARE(service.utente(RunningService::registration("franco"))->code(), QStringLiteral("1"));
    const auto erika = service.signIn("erika", "password-erika");
    const auto franco = service.signIn("franco", "password-franco");
    const QString token = erika->text("token");
    const QString id = erika->text("profilo", "idUtente");
    // Begins with "&" because it is appended after the action. The preview request below cuts it
    // at "&idUtente" to place the of parameter between the token and the user.
    const std::string session = ("&token=" + token + "&idUtenteInLavorazione=" + id).toStdString();
    const std::string francoSession
        = ("&token=" + franco->text("token") + "&idUtenteInLavorazione=" + franco->text("profilo", "idUtente"))
              .toStdString();

    // The name has accented letters so that their encoding is tested from the form through the
    // store to the text of the PDF.
    const auto contatto = parse(service.client()->Post("/GestioneRubrica.do",
        Form { { "action", "CO51" }, { "token", token.toStdString() }, { "idUtenteInLavorazione", id.toStdString() },
            { "tipoId", "1" }, { "ragSociale", "Società Agricola Perù S.r.l." } }));
    QCOMPARE(contatto->code(), QStringLiteral("CO51"));
    const std::string cliente = contatto->text("contatto", "id").toStdString();
    // m_iva22 was read from the fixture's database, not from this service's, so the test relies on
    // both having the same id for the 22 % code.
    const QString rows = item({ { "Progettazione impianto", m_iva22, "imponibile", "2", "0", "500" } });
    // Kind 5 is the proforma, a word the PDF's text is searched for below. No withholding is sent,
    // so the total is not reduced by any.
    const auto saved = parse(service.client()->Post("/GestioneDocumenti.do",
        Form { { "action", "FA11.1" }, { "token", token.toStdString() }, { "idUtenteInLavorazione", id.toStdString() },
            { "tipodoc", "5" }, { "numero", "1" }, { "data", "02/06/2025" }, { "destinatarioIdRubrica", cliente },
            { "inpsPercentuale", "4" }, { "item", rows.toStdString() } }));
    QCOMPARE(saved->code(), QStringLiteral("FA11.1"));
    const std::string pdf = saved->root().child("fattura").child("pdf").child("id").text().get();
    // An element missing from the answer would leave this empty, and the file requests below would
    // then fail for a misleading reason.
    QVERIFY(!pdf.empty());
    const auto loaded = parse(service.client()->Get(
        ("/GestioneDocumenti.do?action=FA10&idDocumento=" + saved->text("fattura", "id").toStdString() + session)));
    // 2 x 500 is 1000, the 4 % adds 40, and 22 % of 1040 is 228.80, which makes 1268.80. The text
    // is used again below to search the PDF.
    const QString totale = loaded->text("fattura", "totale");
    QCOMPARE(totale, QStringLiteral("1268.80")); // 1000 + 4 % rivalsa, 22 % VAT

    // The print address: the PDF itself, inline, read back by the standard tools.
    const auto printed = service.client()->Get("/GestioneAllegati.do?action=87" + session + "&idFile=" + pdf);
    // The result is empty if the request itself failed, so it is checked before the status and
    // headers are read through it.
    QVERIFY(printed);
    QCOMPARE(printed->status, 200);
    QCOMPARE(printed->get_header_value("Content-Type"), std::string("application/pdf"));
    QVERIFY(printed->get_header_value("Content-Disposition").starts_with("inline"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.pdf"));
    {
        // The inner block closes the file, and so writes out its buffer, before another program
        // opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(printed->body.data(), qint64(printed->body.size()));
    }
    QProcess pdftotext;
    // The "-" sends the text to standard output, where it is read without a second file.
    pdftotext.start(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
    // Also false if the program could not be started, which is the case the message speaks of.
    QVERIFY2(pdftotext.waitForFinished(60000), "pdftotext did not run (install poppler-utils)");
    // simplified() turns line breaks and runs of spaces into single spaces, so a name that the
    // page wraps onto two lines is still found.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    QVERIFY2(text.contains(QStringLiteral("Società Agricola Perù S.r.l.")), qPrintable(text));
    // The page shows the amount in the Italian form, so "1.268,80" is searched for and not the
    // "1268.80" of the XML.
    QVERIFY2(text.contains(italian(totale)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("proforma"), Qt::CaseInsensitive), qPrintable(text));

    // The preview address: the page picture.
    const auto picture
        = service.client()->Get("/GestioneAllegati.do?action=83" + session.substr(0, session.find("&idUtente"))
            + "&of=0" + session.substr(session.find("&idUtente")) + "&idFile=" + pdf);
    QVERIFY(picture);
    QCOMPARE(picture->status, 200);
    QCOMPARE(picture->get_header_value("Content-Type"), std::string("image/jpeg"));
    // fromRawData does not copy the bytes, which stay in the response body; that is enough here
    // because the image is decoded within this statement.
    const QImage image
        = QImage::fromData(QByteArray::fromRawData(picture->body.data(), qsizetype(picture->body.size())), "JPEG");
    QCOMPARE(image.width(), DocumentRenderer::pageWidth);
    // The literal stands beside the constant on purpose: changing pageWidth alone would still pass
    // the line above but not this one.
    QCOMPARE(image.width(), 1190);

    // Franco's session, no session, and Erika's token with Franco's id: never the bytes.
    for (const std::string& other : { francoSession, std::string(),
             "&token=" + token.toStdString()
                 + "&idUtenteInLavorazione=" + franco->text("profilo", "idUtente").toStdString() }) {
        // Both addresses are tried with each of the three sessions, six requests in all, since
        // print and preview are separate actions and each has to check the owner.
        for (const std::string& path : { "/GestioneAllegati.do?action=87" + other + "&idFile=" + pdf,
                 "/GestioneAllegati.do?action=83&of=0" + other + "&idFile=" + pdf }) {
            const auto answer = parse(service.client()->Get(path));
            QVERIFY(answer->parsed);
            QCOMPARE(answer->code(), QStringLiteral("-1"));
            // The refusal is the usual XML answer and not an image or a PDF, so no bytes of the
            // file can be in it.
            QVERIFY(answer->contentType.starts_with("text/xml"));
        }
    }
}

// Generates main() and runs the slots above. The moc file is included below because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSalvataggio)
#include "tst_salvataggio.moc"
