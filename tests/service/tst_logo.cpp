// The billing profile's logo (GestioneAllegati.do "88" and "89"): only PNG and JPEG pictures, told
// by their content, decoded within limits and scaled to fit 600 x 300; served to their owner
// only; replacing the one before; printed on the PDF. One upload over HTTP as the phone sends it.

#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "ServiceFixture.h"
#include "actions/Allegati.h"
#include "actions/Immagini.h"
#include "actions/Utente.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Draws a picture in memory, so that the tests need no picture files. Its one colour is of no
// account; the size decides whether the service has to scale it.
QByteArray encoded(const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xa0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name whose suffix could tell Qt the format, so the format is passed by
    // name.
    image.save(&buffer, format);
    return bytes;
}

// A 1 x 1 GIF, which Qt reads but the logo does not take.
const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");

// The file is called logo.png and declared image/png unless the caller says otherwise, whatever
// the bytes are. The JPEG, GIF, BMP and text rows of uploads() all go out under that label, so a
// service that believed it would fail them.
Parameters upload(const QByteArray& content, const QString& contentType = QStringLiteral("image/png"))
{
    Parameters p;
    p.appendFile({ Immagini::uploadField, QStringLiteral("logo.png"), contentType, content });
    return p;
}

// The number of pictures in a PDF, as pdfimages lists them.
int pdfImages(const QByteArray& pdf)
{
    // Deleted from the disk when it goes out of scope, so pdfimages has to finish before the
    // function returns.
    QTemporaryFile file;
    if (!file.open())
        return -1;
    file.write(pdf);
    // The other process opens the file by name and would miss bytes still held in this object's
    // write buffer.
    file.flush();
    QProcess p;
    p.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), file.fileName() });
    // Should the tool be missing, it prints nothing and 0 lines less 2 give -2, so a comparison
    // with 0 or 1 fails rather than passing by chance.
    p.waitForFinished(30000);
    // Two header lines, then one line per picture.
    return int(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) - 2;
}

} // namespace

Q_DECLARE_METATYPE(QSize)

class TestLogo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void uploads_data();
    void uploads();
    void servedToItsOwnerOnly();
    void printedOnThePdf();
    void uploadOverHttp();

private:
    // The id goes on as text and unchecked, so that a test can also ask for one that is no number.
    // The user is the one asking, who need not be the logo's owner.
    [[nodiscard]] Answer show(qint64 user, const QString& id) const
    {
        return m_fixture->call(&Immagini::show, user, { { "id", id } });
    }

    // Made anew by init(). The const helper can still call handlers through it, since a const
    // unique_ptr does not make its target const.
    std::unique_ptr<HandlerFixture> m_fixture;
    qint64 m_alice = 0;
    qint64 m_bob = 0;
};

// Qt Test runs this before each test function and each data row, so no logo is carried over from
// one to the next. The new fixture is built before the assignment destroys the old one, so the two
// exist side by side for a moment.
void TestLogo::init()
{
    m_fixture = std::make_unique<HandlerFixture>();
    // When this fails, Qt Test skips the test function that would have followed.
    QVERIFY(m_fixture->open());
    m_alice = m_fixture->addUser(QStringLiteral("alice"));
    m_bob = m_fixture->addUser(QStringLiteral("bob"));
}

// A row with a message is a refusal. Its type and size stay empty, because uploads() returns
// before it reads them.
void TestLogo::uploads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QSize>("stored");

    const QString format = QStringLiteral("Formato non supportato: caricare un'immagine PNG o JPEG.");
    const QString broken = QStringLiteral("Immagine non leggibile: il file è danneggiato o incompleto.");
    // The smaller of 600/1200 = 0.5 and 300/400 = 0.75 applies to both sides: 1200 x 400 becomes
    // 600 x 200.
    QTest::newRow("wide PNG, scaled to the width")
        << encoded({ 1200, 400 }, "PNG") << "" << QByteArray("image/png") << QSize(600, 200);
    // Here the height decides: 300/800 = 0.375 is less than 600/400 = 1.5, and 400 x 0.375 = 150.
    QTest::newRow("tall JPEG, scaled to the height")
        << encoded({ 400, 800 }, "JPEG") << "" << QByteArray("image/jpeg") << QSize(150, 300);
    // Filling the frame would take a factor of 5; a picture that already fits is not enlarged.
    QTest::newRow("small PNG, kept as it is")
        << encoded({ 120, 60 }, "PNG") << "" << QByteArray("image/png") << QSize(120, 60);
    QTest::newRow("GIF") << gif << format << QByteArray() << QSize();
    QTest::newRow("BMP") << encoded({ 10, 10 }, "BMP") << format << QByteArray() << QSize();
    QTest::newRow("text named a PNG") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>") << format
                                      << QByteArray() << QSize();
    // The first 20 bytes still begin as a JPEG does but hold no pixels, so the message is the one
    // for a damaged picture and not the one for a wrong format.
    QTest::newRow("JPEG cut short") << encoded({ 400, 400 }, "JPEG").left(20) << broken << QByteArray() << QSize();
    QTest::newRow("nothing") << QByteArray() << "Nessuna immagine ricevuta: scegliere una foto in formato PNG o JPEG."
                             << QByteArray() << QSize();
    // A good PNG of 10 x 10 with 5,242,880 zero bytes behind it: the pixels are few, so the byte
    // count has to be what refuses it.
    QTest::newRow("over 5 MB") << encoded({ 10, 10 }, "PNG") + QByteArray(5 * 1024 * 1024, '\0')
                               << "L'immagine è troppo grande: al massimo 5 MB." << QByteArray() << QSize();
    // One pixel over the limit, and a tiny file, so the byte limit cannot be what answers.
    QTest::newRow("wider than 10000 pixels")
        << encoded({ 10001, 1 }, "PNG") << "L'immagine è troppo grande: al massimo 10000 x 10000 pixel." << QByteArray()
        << QSize();
}

void TestLogo::uploads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QByteArray, type);
    QFETCH(QSize, stored);
    const Answer answer = m_fixture->call(&Immagini::save, m_alice, upload(content));
    QCOMPARE(answer.message(), message);
    // Loads the profile afresh, to see what was stored and not just what the upload answered. Both
    // branches need it: a refusal must leave it empty, a success must match the answer's id.
    const QString idLogo = single(m_fixture->call(&Utente::load, m_alice, {}), "profilo", "idLogo");
    if (!message.isEmpty()) {
        QCOMPARE(answer.code(), QStringLiteral("-1"));
        QCOMPARE(idLogo, QString());
        return;
    }
    QCOMPARE(answer.code(), QStringLiteral("88"));
    QCOMPARE(single(answer, "idLogo"), idLogo);
    const Answer served = show(m_alice, idLogo);
    QCOMPARE(served.fileType(), type);
    // Bytes that do not decode give a null image of size 0 x 0, which matches none of the expected
    // sizes.
    QCOMPARE(QImage::fromData(served.fileContent()).size(), stored);
}

void TestLogo::servedToItsOwnerOnly()
{
    const QString first
        = single(m_fixture->call(&Immagini::save, m_alice, upload(encoded({ 50, 50 }, "PNG"))), "idLogo");
    // Alice's own request comes first: it proves that the id works, so Bob's 404 can be put down
    // to who is asking.
    QVERIFY(show(m_alice, first).isFile());
    // The same status as for a malformed id below, so the answer does not tell Bob that the logo
    // exists.
    QCOMPARE(show(m_bob, first).httpStatus(), 404);
    QVERIFY(!show(m_bob, first).isFile());
    // A file that is no logo (a document's PDF) is not served as one.
    const qint64 client = addClient(*m_fixture, m_alice, QStringLiteral("Cliente"));
    // The PDF belongs to Alice too, which leaves the kind of file as the reason for the 404.
    const Answer invoice = saveInvoice(*m_fixture, m_alice, client, QString());
    QCOMPARE(show(m_alice, invoice.elements("fattura").front()->child("pdf")->childText("id")).httpStatus(), 404);
    QCOMPARE(show(m_alice, QStringLiteral("abc")).httpStatus(), 404);

    // A new logo replaces the old one, which is gone.
    const QString second
        = single(m_fixture->call(&Immagini::save, m_alice, upload(encoded({ 80, 40 }, "JPEG"))), "idLogo");
    QVERIFY(second != first);
    QCOMPARE(show(m_alice, first).httpStatus(), 404);
    QVERIFY(show(m_alice, second).isFile());
    QCOMPARE(single(m_fixture->call(&Utente::load, m_alice, {}), "profilo", "idLogo"), second);
}

void TestLogo::printedOnThePdf()
{
    const qint64 client = addClient(*m_fixture, m_alice, QStringLiteral("Cliente"));
    // Saves a new invoice at each call, so the second count is taken from a PDF made after the
    // logo was uploaded.
    const auto printedImages = [&] {
        const Answer invoice = saveInvoice(*m_fixture, m_alice, client, QString());
        const QString idPdf = invoice.elements("fattura").front()->child("pdf")->childText("id");
        return pdfImages(m_fixture->call(&Allegati::print, m_alice, { { "idFile", idPdf } }).fileContent());
    };
    // The count without a logo has to be 0, or the 1 further down would not prove that the picture
    // is the logo.
    QCOMPARE(printedImages(), 0);
    QCOMPARE(
        m_fixture->call(&Immagini::save, m_alice, upload(encoded({ 300, 150 }, "PNG"))).code(), QStringLiteral("88"));
    QCOMPARE(printedImages(), 1);
}

void TestLogo::uploadOverHttp()
{
    RunningService service;
    QVERIFY(service.started());
    QCOMPARE(service.utente(RunningService::registration("logo.user"))->code(), QStringLiteral("1"));
    const auto session = service.signIn("logo.user", "password-logo.user");
    // The action, token and user id travel in the address even for a POST, as the body is taken up
    // by the multipart file.
    const std::string query = "?action=88&token=" + session->text("token").toStdString()
        + "&idUtenteInLavorazione=" + session->text("profilo", "idUtente").toStdString();
    const QByteArray jpeg = encoded({ 900, 900 }, "JPEG");
    // The field name is spelled out instead of taken from Immagini::uploadField, so changing that
    // constant alone makes this test fail.
    const httplib::MultipartFormDataItems items { { "Filedata", jpeg.toStdString(), "IMG-1.jpg", "image/jpeg" } };
    const auto answer = parse(service.client()->Post("/GestioneAllegati.do" + query, items));
    QCOMPARE(answer->code(), QStringLiteral("88"));
    const std::string address = "/GestioneAllegati.do?action=89&token=" + session->text("token").toStdString()
        + "&idUtenteInLavorazione=" + session->text("profilo", "idUtente").toStdString()
        + "&id=" + answer->text("idLogo").toStdString();
    const auto picture = service.client()->Get(address);
    // The result is empty when no response came at all, so it is checked before its status is
    // read.
    QVERIFY(picture);
    QCOMPARE(picture->status, 200);
    QCOMPARE(picture->get_header_value("Content-Type"), std::string("image/jpeg"));
    // 300/900 is the smaller factor, so the square becomes 300 x 300.
    QCOMPARE(QImage::fromData(QByteArray::fromStdString(picture->body)).size(), QSize(300, 300));
}

QTEST_MAIN(TestLogo)
#include "tst_logo.moc"
