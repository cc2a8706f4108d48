// Document templates (Template.do): the list of each kind with the user's choice marked, the
// sample page of each template, drawn by the one painter and different from the others', the
// choice that changes only the working user's own setting, and a saved invoice's PDF in the
// template chosen, while a PDF issued before keeps the look it was issued with.

#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "actions/Allegati.h"
#include "actions/Template.h"
#include "render/DocumentRenderer.h"
#include "render/PrintTemplates.h"

#include <QImage>
#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// The share of pixels, sampled on a grid, whose colours differ clearly between two pictures.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    int differ = 0;
    int total = 0;
    for (int y = 0; y < a.height(); y += 4) {
        for (int x = 0; x < a.width(); x += 4) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            ++total;
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 60)
                ++differ;
        }
    }
    return double(differ) / total;
}

} // namespace

class TestModelli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void listsBothKinds();
    void samplePagesDiffer();
    void choiceIsTheUsersOwn_data();
    void choiceIsTheUsersOwn();
    void savedPdfFollowsTheChoice();

private:
    [[nodiscard]] Answer list(qint64 user, const QString& kind = {}) const
    {
        Parameters p;
        if (!kind.isEmpty())
            p.append(QStringLiteral("idTipoDocumento"), kind);
        return m_fixture->call(&Template::list, user, p);
    }
    [[nodiscard]] Answer choose(qint64 user, const QString& id, const QString& kind) const
    {
        return m_fixture->call(&Template::setDefault, user, { { "idModello", id }, { "idTipoDocumento", kind } });
    }
    // The id of the template marked as the user's in the list of that element.
    [[nodiscard]] QString chosen(qint64 user, const QString& element) const
    {
        const Answer a = list(user);
        for (const Element* e : a.elements(element)) {
            if (e->childText(QStringLiteral("predefinito")) == u"1")
                return e->childText(QStringLiteral("id"));
        }
        return {};
    }

    std::unique_ptr<HandlerFixture> m_fixture;
    qint64 m_alice = 0;
    qint64 m_bob = 0;
};

void TestModelli::initTestCase_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestModelli::init()
{
    QFETCH_GLOBAL(QString, database);
    m_fixture = std::make_unique<HandlerFixture>(database);
    QVERIFY(m_fixture->open());
    m_alice = m_fixture->addUser(QStringLiteral("alice"));
    m_bob = m_fixture->addUser(QStringLiteral("bob"));
}

void TestModelli::listsBothKinds()
{
    const Answer all = list(m_alice);
    QCOMPARE(all.code(), Template::actionList);
    QCOMPARE(column(all, "modelloFattura", "nome"), QStringList({ "Classico", "Moderno", "Essenziale" }));
    QCOMPARE(column(all, "modelloFattura", "idTipoDocumento"), QStringList({ "1", "1", "1" }));
    QCOMPARE(column(all, "modelloPreventivo", "idTipoDocumento"), QStringList({ "6", "6", "6" }));
    QCOMPARE(column(all, "modelloPreventivo", "predefinito"), QStringList({ "1", "0", "0" }));
    for (const QString& d : column(all, "modelloFattura", "descrizione"))
        QVERIFY(!d.isEmpty());
    // One kind only when the request names it.
    const Answer quotes = list(m_alice, QStringLiteral("6"));
    QCOMPARE(quotes.elements(QStringLiteral("modelloFattura")).size(), size_t(0));
    QCOMPARE(quotes.elements(QStringLiteral("modelloPreventivo")).size(), size_t(3));
}

void TestModelli::samplePagesDiffer()
{
    const Answer all = list(m_alice, QStringLiteral("1"));
    QList<QImage> pages;
    for (const QString& id : column(all, "modelloFattura", "id")) {
        const Answer page = m_fixture->call(&Template::preview, m_alice, { { "id", id } });
        QVERIFY(page.isFile());
        QCOMPARE(page.fileType(), QByteArray("image/jpeg"));
        const QImage image = QImage::fromData(page.fileContent());
        QCOMPARE(image.width(), DocumentRenderer::pageWidth);
        pages.append(image);
    }
    QCOMPARE(pages.size(), 3);
    // Most of a page is white paper either way: the templates differ in under a tenth of it
    // (the title band, the boxes, the tinted rows, the typefaces), and in far more than nothing.
    for (int i = 0; i < pages.size(); ++i) {
        for (int j = i + 1; j < pages.size(); ++j)
            QVERIFY2(differingShare(pages[i], pages[j]) > 0.008,
                qPrintable(QStringLiteral("%1 %2: %3").arg(i).arg(j).arg(differingShare(pages[i], pages[j]))));
    }
    const Answer unknown = m_fixture->call(&Template::preview, m_alice, { { "id", "999" } });
    QCOMPARE(unknown.httpStatus(), 404);
    QVERIFY(!unknown.isFile());
}

void TestModelli::choiceIsTheUsersOwn_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("invoice template") << "2"
                                      << "1" << true;
    QTest::newRow("quote template") << "13"
                                    << "6" << true;
    QTest::newRow("quote template as the invoices'") << "12"
                                                     << "1" << false;
    QTest::newRow("unknown template") << "99"
                                      << "1" << false;
    QTest::newRow("no id") << ""
                           << "1" << false;
}

void TestModelli::choiceIsTheUsersOwn()
{
    QFETCH(QString, id);
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    const QString element = kind == u"6" ? QStringLiteral("modelloPreventivo") : QStringLiteral("modelloFattura");
    const QString before = chosen(m_alice, element);
    const Answer answer = choose(m_alice, id, kind);
    QCOMPARE(answer.code(), accepted ? Template::actionDefault : QStringLiteral("-1"));
    QCOMPARE(chosen(m_alice, element), accepted ? id : before);
    // Bob's choice stays his default; the other kind stays as it was.
    QCOMPARE(chosen(m_bob, element), kind == u"6" ? QStringLiteral("11") : QStringLiteral("1"));
    QCOMPARE(chosen(m_alice, kind == u"6" ? QStringLiteral("modelloFattura") : QStringLiteral("modelloPreventivo")),
        kind == u"6" ? QStringLiteral("1") : QStringLiteral("11"));
}

void TestModelli::savedPdfFollowsTheChoice()
{
    const qint64 client = addClient(*m_fixture, m_alice, QStringLiteral("Cliente Uno"));
    const QString first = pdfIdOf(saveInvoice(*m_fixture, m_alice, client, QString()));
    const QByteArray issued = m_fixture->call(&Allegati::print, m_alice, { { "idFile", first } }).fileContent();
    const QString classic = pdfText(issued);
    QVERIFY2(classic.contains(QStringLiteral("Fattura n. 1 del 15/03/2024")), qPrintable(classic));
    QVERIFY(classic.contains(QStringLiteral("Cliente")));

    QCOMPARE(choose(m_alice, QStringLiteral("2"), QStringLiteral("1")).code(), Template::actionDefault);
    const QString second = pdfIdOf(saveInvoice(*m_fixture, m_alice, client, QString()));
    const QString modern = pdfText(m_fixture->call(&Allegati::print, m_alice, { { "idFile", second } }).fileContent());
    QVERIFY2(modern.contains(QStringLiteral("FATTURA n. 2 del 15/03/2024")), qPrintable(modern));
    QVERIFY(modern.contains(QStringLiteral("Fatturato a")));
    // The invoice issued before keeps its PDF as it was issued.
    QCOMPARE(m_fixture->call(&Allegati::print, m_alice, { { "idFile", first } }).fileContent(), issued);
    // Bob's invoices still print in the classic template.
    const qint64 bobClient = addClient(*m_fixture, m_bob, QStringLiteral("Cliente di Bob"));
    const QString bobs = pdfIdOf(saveInvoice(*m_fixture, m_bob, bobClient, QString()));
    QVERIFY(pdfText(m_fixture->call(&Allegati::print, m_bob, { { "idFile", bobs } }).fileContent())
                .contains(QStringLiteral("Fattura n. 1")));
}

QTEST_MAIN(TestModelli)
#include "tst_modelli.moc"
