// A document's attachments (GestioneAllegati.do "86", "81", "82", and "83" with `of` "1"): the
// kind told by the bytes, pictures decoded and encoded again (upright, without their EXIF
// block), limits per file and per user, safe names, the working user's own documents only,
// nothing stored by a refused or broken-off upload, gone with their document. On both databases.

#include "../common/JpegExif.h"
#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "ServiceFixture.h"
#include "actions/Allegati.h"
#include "actions/DocumentiSalvataggio.h"
#include "render/AttachmentContent.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Makes a one-colour picture of the given size and returns its file bytes, written by Qt in
// memory. `format` is the writer's name, here "PNG" or "JPEG".
QByteArray encoded(const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; filling it makes the encoded bytes the same from
    // run to run.
    image.fill(QColor(0x20, 0x60, 0xa0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
// Carries both the header and the closing %%EOF. The row "PDF without its end" keeps its first 30
// bytes, which stop inside "/Catalog", so the header is there and the end is not.
const QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << >>\n%%EOF\n");

// Builds the parameters as a handler gets them after the request is parsed, so an upload can be
// tested without HTTP.
Parameters upload(const QString& idDocumento, const QByteArray& content, const QString& name)
{
    Parameters p;
    p.append(QStringLiteral("idDocumento"), idDocumento);
    p.append(QStringLiteral("type"), QStringLiteral("1"));
    // The declared type is image/jpeg for every content, PDF and PNG included. A stored type that
    // differs from it can therefore not have come from the sender's declaration.
    p.appendFile({ Allegati::uploadField, name, QStringLiteral("image/jpeg"), content });
    return p;
}

// The `file` elements of an answer's `allegati` (of 86, or of a document's load).
std::vector<const Element*> files(const Element* allegati)
{
    // Collects addresses of the elements themselves, not copies, so the Answer they belong to must
    // outlive the result.
    std::vector<const Element*> out;
    // An answer without `allegati` counts as an empty list, so a test fails on its size check
    // instead of on a null pointer.
    if (!allegati)
        return out;
    for (const Element& child : allegati->children()) {
        if (child.name() == u"file")
            out.push_back(&child);
    }
    return out;
}

// The range can only be walked, so its length is the distance between its ends. It refers to the
// parsed document, which has to stay alive until the count is done; the callers parse and count in
// one expression.
int count(const pugi::xml_object_range<pugi::xml_named_node_iterator>& range)
{
    return int(std::distance(range.begin(), range.end()));
}

std::vector<const Element*> files(const Answer& answer)
{
    // Exactly one `allegati` is accepted: none or several give null, and so an empty list, which a
    // check for one or two files then catches.
    const auto found = answer.elements(QStringLiteral("allegati"));
    return files(found.size() == 1 ? found.front() : nullptr);
}

} // namespace

// Calls the attachment handlers directly through a fixture, once per database kind;
// `uploadOverHttp()` alone goes through a running service. The tests share a pattern: save an
// invoice, act on its attachments, then list them again to see what was really stored. Saving an
// invoice already gives it one file, its PDF, so a count of 1 means no attachment and 2 means one.
class TestAllegati : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void uploads_data();
    void uploads();
    void safeNames_data();
    void safeNames();
    void listedPdfFirst();
    void ownDocumentsOnly();
    void deleted();
    void limitPerUser();
    void uploadOverHttp();

private:
    // Usable only after `init()` has made the fixture; before that the pointer is null.
    [[nodiscard]] HandlerFixture& fixture() const { return *m_fixture; }
    [[nodiscard]] Answer list(qint64 user, const QString& idDocumento) const
    {
        return fixture().call(&Allegati::list, user, { { "idDocumento", idDocumento } });
    }
    [[nodiscard]] Answer show(qint64 user, const QString& idFile) const
    {
        // The answer is either the file itself or an HTTP status such as 404, so the tests check
        // `httpStatus()` or `isFile()` here and not a message.
        return fixture().call(&Allegati::show, user, { { "of", "1" }, { "idFile", idFile } });
    }
    // A new invoice of `user`; its id.
    [[nodiscard]] QString invoice(qint64 user) const
    {
        // Each call adds a client of its own, so a test can ask for an invoice without preparing
        // anything first.
        const qint64 client = addClient(fixture(), user, QStringLiteral("Cliente"));
        return single(saveInvoice(fixture(), user, client, QString()), "fattura", "id");
    }

    std::unique_ptr<HandlerFixture> m_fixture;
    // Ids in the current fixture's database; `init()` sets them anew for every run.
    qint64 m_alice = 0;
    qint64 m_bob = 0;
};

// Global data: Qt Test runs every test function once for each row here, multiplied by the
// function's own rows. With two kinds of database the ten rows of `uploads()` make twenty runs.
void TestAllegati::initTestCase_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// Runs before every single data row, so no row sees the files, users or used-up space of another.
// If a check fails here, Qt Test does not run the row.
void TestAllegati::init()
{
    QFETCH_GLOBAL(QString, database);
    // The new fixture is built before the assignment destroys the previous one, so for a moment
    // both exist.
    m_fixture = std::make_unique<HandlerFixture>(database);
    QVERIFY(m_fixture->open());
    m_alice = m_fixture->addUser(QStringLiteral("alice"));
    m_bob = m_fixture->addUser(QStringLiteral("bob"));
}

void TestAllegati::uploads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: taken
    // The refused rows leave this and the two columns after it empty: `uploads()` returns before
    // it compares them.
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QSize>("size"); // of a stored picture

    const QString format = QStringLiteral("Formato non supportato: allegare una foto (JPEG, PNG) o un documento PDF.");
    // The two refusals differ: `format` is for bytes not recognised as a supported kind, `broken`
    // for a recognised picture that cannot be decoded.
    const QString broken = QStringLiteral("File non leggibile: il file è danneggiato o incompleto.");
    // Orientation 6: the picture is to be turned a quarter clockwise to stand upright.
    QTest::newRow("phone JPEG with EXIF, turned upright")
        << quillora::test::withExif(quillora::test::jpegPlain({ 40, 20 }), 6, "GPS 45.4642N 9.1900E") << "IMG_0001.JPG"
        << ""
        << "IMG_0001.jpg" << QByteArray("image/jpeg") << QSize(20, 40);
    QTest::newRow("PNG kept a PNG") << encoded({ 30, 10 }, "PNG") << "schermata.png"
                                    << ""
                                    << "schermata.png" << QByteArray("image/png") << QSize(30, 10);
    // The ending follows the bytes too: "ricevuta.jpg" is stored as "ricevuta.pdf".
    QTest::newRow("PDF by its bytes, whatever its name") << pdf << "ricevuta.jpg"
                                                         << ""
                                                         << "ricevuta.pdf" << QByteArray("application/pdf") << QSize();
    // Neither the .jpg name nor the declared image/jpeg gets a web page stored.
    QTest::newRow("a page named a picture") << QByteArray("<html><script>alert(1)</script></html>") << "foto.jpg"
                                            << format << "" << QByteArray() << QSize();
    QTest::newRow("GIF named a JPEG") << gif << "foto.jpg" << format << "" << QByteArray() << QSize();
    QTest::newRow("PDF without its end") << pdf.left(30) << "a.pdf" << format << "" << QByteArray() << QSize();
    // The first 40 bytes keep the start by which a JPEG is known but not the picture, so the
    // expected message is the one for a damaged file.
    QTest::newRow("JPEG cut short") << encoded({ 400, 400 }, "JPEG").left(40) << "a.jpg" << broken << "" << QByteArray()
                                    << QSize();
    // Empty content has its own message and must not be reported as an unsupported format.
    QTest::newRow("nothing") << QByteArray() << "a.jpg"
                             << "Nessun file ricevuto: scegliere una foto o un documento PDF."
                             << "" << QByteArray() << QSize();
    // A valid small PNG followed by 10 x 1024 x 1024 = 10485760 zero bytes, so the whole is over
    // 10 MB by just the length of the PNG. It starts as a proper picture, which leaves the size as
    // the reason for the refusal.
    QTest::newRow("over 10 MB") << encoded({ 10, 10 }, "PNG") + QByteArray(10 * 1024 * 1024, '\0') << "a.png"
                                << "Il file è troppo grande: al massimo 10 MB."
                                << "" << QByteArray() << QSize();
    // One pixel too wide and one pixel high: 10001 pixels in all. The limit thus holds for each
    // side and not for the area, and the file is far too small to meet the limit in bytes.
    QTest::newRow("wider than 10000 pixels") << encoded({ 10001, 1 }, "PNG") << "a.png"
                                             << "La foto è troppo grande: al massimo 10000 x 10000 pixel."
                                             << "" << QByteArray() << QSize();
}

// One path for accepted and refused rows: upload to a fresh invoice, compare the message (empty
// when accepted), then list the files and, for an accepted one, fetch it back.
void TestAllegati::uploads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, storedName);
    QFETCH(QByteArray, type);
    QFETCH(QSize, size);
    const QString id = invoice(m_alice);
    const Answer answer = fixture().call(&Allegati::save, m_alice, upload(id, content, name));
    QCOMPARE(answer.message(), message);
    // Kept in a variable because `stored` points into it until the end of the test.
    const Answer listed = list(m_alice, id);
    const auto stored = files(listed);
    if (!message.isEmpty()) {
        QCOMPARE(answer.code(), QStringLiteral("-1"));
        QCOMPARE(stored.size(), size_t(1)); // the PDF alone
        return;
    }
    QCOMPARE(answer.code(), QStringLiteral("81"));
    QCOMPARE(stored.size(), size_t(2));
    // Index 0 is the invoice's own PDF, which is listed first; the upload comes after it.
    QCOMPARE(stored[1]->childText("file_name"), storedName);
    QCOMPARE(stored[1]->childText("id"), single(answer, "file", "id"));
    QCOMPARE(stored[1]->childText("tipo"), QString::fromLatin1(type));
    const Answer served = show(m_alice, single(answer, "file", "id"));
    // Compared with the bytes served, not with those sent: a picture is encoded again, so its
    // length may change.
    QCOMPARE(stored[1]->childText("dimensione"), QString::number(served.fileContent().size()));
    if (type == "application/pdf") {
        // Never shown as a page of the service: a download under its safe name.
        QCOMPARE(served.fileContent(), content);
        QCOMPARE(served.fileType(), type);
        QVERIFY(served.fileDisposition().startsWith("attachment; filename=\"ricevuta.pdf\""));
        return;
    }
    QCOMPARE(served.fileType(), type);
    // The phone picture goes in as 40 x 20 with orientation 6 and must come out as 20 x 40. As the
    // orientation tag is gone with the EXIF block, the turn has to be in the pixels themselves.
    QCOMPARE(QImage::fromData(served.fileContent()).size(), size);
    // Encoded anew: no EXIF block, nothing of the text it carried.
    QVERIFY(!served.fileContent().contains("Exif"));
    QVERIFY(!served.fileContent().contains("GPS"));
}

// Every expected name ends in .jpg because the test passes "jpg" as the kind of the content; the
// ending that was sent is dropped, as in "scontrino.png".
void TestAllegati::safeNames_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("stored");
    QTest::newRow("folders dropped") << "../../etc/passwd"
                                     << "passwd.jpg";
    QTest::newRow("a Windows path") << "C:\\Foto\\scontrino.png"
                                    << "scontrino.jpg";
    // Six characters become underscores one for one: the quote, the semicolon, CR, LF, the colon
    // and the equals sign. The semicolon, CR and LF give the three in a row; the blank before the
    // x stays.
    QTest::newRow("quotes, header breaks and separators") << "a\"b;\r\nSet-Cookie: x=1.jpg"
                                                          << "a_b___Set-Cookie_ x_1.jpg";
    QTest::newRow("accents kept") << "caffè.jpeg"
                                  << "caffè.jpg";
    // Nothing usable is left once dots and blanks are stripped, so the fallback name "allegato" is
    // taken, as for an empty name.
    QTest::newRow("dots and blanks only") << " .. . "
                                          << "allegato.jpg";
    QTest::newRow("hidden file") << ".bashrc"
                                 << "bashrc.jpg";
    QTest::newRow("nothing") << ""
                             << "allegato.jpg";
    // The 100 characters are counted without the ending, so the stored name has 104.
    QTest::newRow("too long") << QString(300, u'x') + ".jpg" << QString(100, u'x') + ".jpg";
}

void TestAllegati::safeNames()
{
    QFETCH(QString, sent);
    QFETCH(QString, stored);
    QCOMPARE(AttachmentContent::safeName(sent, QStringLiteral("jpg")), stored);
    const QByteArray disposition = AttachmentContent::downloadDisposition(stored);
    // One header line, its quoted name plain ASCII without quotes of its own.
    QVERIFY(!disposition.contains('\r') && !disposition.contains('\n'));
    // The text `attachment; filename="` is 22 characters long, so the name starts at 22 and ends
    // before the quote that closes it. For "passwd.jpg" that quote is at 32, which gives a length
    // of 10. The search relies on another parameter following after `"; `.
    const QByteArray quoted = disposition.mid(22, disposition.indexOf("\"; ") - 22);
    QVERIFY(!quoted.contains('"'));
    // Bytes above 0x7f fail whether char is signed or not: as negative values they miss the lower
    // bound, as positive ones the upper. The row "caffè.jpg" depends on this.
    for (const char c : quoted)
        QVERIFY(c >= 0x20 && c < 0x7f);
}

void TestAllegati::listedPdfFirst()
{
    const QString id = invoice(m_alice);
    const QString photo = single(fixture().call(&Allegati::save, m_alice,
                                     upload(id, quillora::test::jpegPlain({ 20, 30 }), QStringLiteral("a.jpg"))),
        "file", "id");
    const Answer answer = list(m_alice, id);
    QCOMPARE(answer.code(), QStringLiteral("86"));
    const auto listed = files(answer);
    QCOMPARE(listed.size(), size_t(2));
    // `documento` tells the two kinds apart: "1" for the PDF of the document itself, "0" for an
    // attached file, which may be a PDF as well.
    QCOMPARE(listed[0]->childText("tipo"), QStringLiteral("application/pdf"));
    QCOMPARE(listed[0]->childText("documento"), QStringLiteral("1"));
    QCOMPARE(listed[1]->childText("id"), photo);
    QCOMPARE(listed[1]->childText("documento"), QStringLiteral("0"));
    // The expected day comes from the fixture's clock, not from the system's, and is written in
    // local time.
    QCOMPARE(listed[1]->childText("data"),
        QDateTime::fromMSecsSinceEpoch(fixture().clock().now()).toString(QStringLiteral("dd/MM/yyyy")));
    // The document's load lists the same files.
    const Answer loaded = fixture().call(&DocumentiSalvataggio::load, m_alice, { { "idDocumento", id } });
    // Here `allegati` sits inside `fattura`, so the element is fetched first and handed to the
    // other overload of `files()`.
    QCOMPARE(files(loaded.elements("fattura").front()->child(QStringLiteral("allegati"))).size(), size_t(2));
}

void TestAllegati::ownDocumentsOnly()
{
    const QString mine = invoice(m_alice);
    const QString photo = single(fixture().call(&Allegati::save, m_alice,
                                     upload(mine, quillora::test::jpegPlain({ 20, 30 }), QStringLiteral("a.jpg"))),
        "file", "id");
    const QString notFound = QStringLiteral("Documento non trovato.");
    // Bob gets the answer for a document that does not exist, so he cannot learn from it that
    // Alice's invoice is there.
    QCOMPARE(
        fixture()
            .call(&Allegati::save, m_bob, upload(mine, quillora::test::jpegPlain({ 20, 30 }), QStringLiteral("b.jpg")))
            .message(),
        notFound);
    QCOMPARE(list(m_bob, mine).message(), notFound);
    // Alice asks here, so ownership is not the reason: an id that is not written as a plain whole
    // number is refused in the same words.
    QCOMPARE(list(m_alice, QStringLiteral("1e3")).message(), notFound);
    QCOMPARE(show(m_bob, photo).httpStatus(), 404);
    QCOMPARE(fixture().call(&Allegati::cancel, m_bob, { { "idFile", photo } }).code(), QStringLiteral("-1"));
    // Alice's attachment is untouched by all of it.
    QCOMPARE(files(list(m_alice, mine)).size(), size_t(2));
    QVERIFY(show(m_alice, photo).isFile());
}

void TestAllegati::deleted()
{
    const QString id = invoice(m_alice);
    // Uploads the same picture under the same name each time; every upload becomes a file with its
    // own id, so deleting `first` must leave `second` alone.
    const auto add = [&] {
        return single(fixture().call(&Allegati::save, m_alice,
                          upload(id, quillora::test::jpegPlain({ 20, 30 }), QStringLiteral("a.jpg"))),
            "file", "id");
    };
    const QString first = add();
    const QString second = add();
    const QString idPdf = files(list(m_alice, id)).front()->childText("id");
    QCOMPARE(fixture().call(&Allegati::cancel, m_alice, { { "idFile", idPdf } }).message(),
        QStringLiteral("Il PDF del documento non si può eliminare: si aggiorna a ogni salvataggio del documento."));
    QCOMPARE(fixture().call(&Allegati::cancel, m_alice, { { "idFile", first } }).code(), QStringLiteral("82"));
    // A repeated deletion is reported as not found, not as a second success.
    QCOMPARE(fixture().call(&Allegati::cancel, m_alice, { { "idFile", first } }).message(),
        QStringLiteral("Allegato non trovato: potrebbe essere già stato eliminato."));
    QCOMPARE(show(m_alice, first).httpStatus(), 404);
    // The PDF, whose deletion was refused, and `second`.
    QCOMPARE(files(list(m_alice, id)).size(), size_t(2));
    // The document's deletion takes its attachments with it.
    QCOMPARE(fixture().call(&DocumentiSalvataggio::cancel, m_alice, { { "idDocumento", id } }).code(),
        QStringLiteral("FA12"));
    QCOMPARE(show(m_alice, second).httpStatus(), 404);
    QSqlQuery left(fixture().db());
    // Counts attachments of the whole table, whoever owns them. Zero can be expected only because
    // `init()` gave this run a fresh database.
    QVERIFY(left.exec(QStringLiteral("SELECT COUNT(*) FROM file WHERE tipo = 2")));
    QVERIFY(left.next());
    QCOMPARE(left.value(0).toInt(), 0);
}

void TestAllegati::limitPerUser()
{
    QFETCH_GLOBAL(QString, database);
    const QString id = invoice(m_alice);
    // The user's attachments nearly fill the room: one more photo does not fit, another user's does.
    const QByteArray photo = quillora::test::jpegPlain({ 200, 300 });
    // The database makes the zero bytes itself, so the test need not build and bind some 200 MB.
    // PostgreSQL decodes the pair '00' repeated n times into n bytes; SQLite has zeroblob(n).
    // Either way 1000 bytes stay free, and the photo must be larger than that once encoded for the
    // test to hold.
    const QString fill = database == u"postgresql"
        ? QStringLiteral("decode(repeat('00', %1), 'hex')").arg(Allegati::maxUserBytes - 1000)
        : QStringLiteral("zeroblob(%1)").arg(Allegati::maxUserBytes - 1000);
    QSqlQuery q(fixture().db());
    // Written straight into the table, because a file of this size would be refused by the
    // upload's own 10 MB limit. The value 2 for `tipo` makes the row an attachment, so it counts
    // towards the user's space.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO file (idUtente, idDocumento, tipo, nome, tipoContenuto, contenuto,"
                                  " creatoIl) VALUES (%1, %2, 2, 'grande.png', 'image/png', %3, 0)")
                       .arg(m_alice)
                       .arg(id, fill)));
    const Answer refused = fixture().call(&Allegati::save, m_alice, upload(id, photo, QStringLiteral("a.jpg")));
    QCOMPARE(refused.message(),
        QStringLiteral("Spazio per gli allegati esaurito: al massimo 200 MB in tutto. Eliminare qualche allegato e "
                       "riprovare."));
    // The PDF and the inserted row; the refused photo is not there.
    QCOMPARE(files(list(m_alice, id)).size(), size_t(2));
    QCOMPARE(fixture().call(&Allegati::save, m_bob, upload(invoice(m_bob), photo, QStringLiteral("a.jpg"))).code(),
        QStringLiteral("81"));
}

void TestAllegati::uploadOverHttp()
{
    QFETCH_GLOBAL(QString, database);
    // The check is per database row: the PostgreSQL run of this function is skipped, the SQLite
    // one goes on.
    if (database != u"sqlite")
        QSKIP("the service process runs on SQLite here");
    // The service has its own database, so the users of `init()` do not exist in it. The test has
    // to register, sign in, and save a contact and an invoice first, each step using ids from the
    // answers before it.
    RunningService service;
    QVERIFY(service.started());
    QCOMPARE(service.utente(RunningService::registration("foto.user"))->code(), QStringLiteral("1"));
    const auto session = service.signIn("foto.user", "password-foto.user");
    const std::string token = session->text("token").toStdString();
    const std::string user = session->text("profilo", "idUtente").toStdString();
    const auto client = service.client();
    const httplib::Params contact { { "action", "CO51" }, { "token", token }, { "idUtenteInLavorazione", user },
        { "tipoId", "1" }, { "ragSociale", "Cliente" } };
    const auto saved = parse(client->Post("/GestioneRubrica.do", contact));
    // One line of the invoice as XML, sent as text in the single form field `item`.
    const std::string row = "<row><id>0</id><nota><![CDATA[Consulenza]]></nota><idIva>1</idIva><desIva><![CDATA[22%]]>"
                            "</desIva><imponibile>0</imponibile><nonImponibile>0</nonImponibile><tipoImporto>"
                            "imponibile</tipoImporto><quantita>1</quantita><sconto>0</sconto><importoUnitario>100"
                            "</importoUnitario><idListino>-1</idListino><desListino><![CDATA[]]></desListino></row>";
    const httplib::Params form { { "action", "FA11.1" }, { "token", token }, { "idUtenteInLavorazione", user },
        { "tipodoc", "1" }, { "data", "15/03/2024" },
        { "destinatarioIdRubrica", saved->text("contatto", "id").toStdString() }, { "item", row } };
    const std::string id = parse(client->Post("/GestioneDocumenti.do", form))->text("fattura", "id").toStdString();
    // Used by both uploads below. The values are joined unescaped, which works because the token
    // is URL-safe base64.
    const std::string query
        = "?action=81&token=" + token + "&idUtenteInLavorazione=" + user + "&type=1&idDocumento=" + id;
    const std::string listing = "?action=86&token=" + token + "&idUtenteInLavorazione=" + user + "&idDocumento=" + id;

    // A body that breaks off stores nothing.
    {
        // A plain socket is used because an HTTP client would send the complete body.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port()));
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray jpeg = quillora::test::jpegPlain({ 300, 200 });
        const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"Filedata\"; filename=\"IMG-1.jpg\"\r\n"
                                "Content-Type: image/jpeg\r\n\r\n"
            + jpeg + "\r\n--b--\r\n";
        // Content-Length announces the whole body, but only its first half is sent before the
        // connection closes: of 2000 bytes, 1000 would arrive. The service therefore sees an
        // unfinished request and not a short but complete one.
        socket.write("POST /GestioneAllegati.do" + QByteArray::fromStdString(query)
            + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(body.size() / 2));
        QVERIFY(socket.waitForBytesWritten(5000));
        socket.disconnectFromHost();
    }
    // No answer comes back to wait for, so a pause gives the service time to deal with the closed
    // connection before the files are listed.
    QTest::qWait(200);
    QCOMPARE(count(parse(client->Get("/GestioneAllegati.do" + listing))->root().child("allegati").children("file")), 1);

    // The phone's upload: the parameters in the address, the picture in the part Filedata.
    const QByteArray jpeg = quillora::test::jpegPlain({ 300, 200 });
    // The part has to be called Filedata, as in the broken-off request above, so that the two
    // uploads differ in completeness and not in form.
    const httplib::MultipartFormDataItems items { { "Filedata", jpeg.toStdString(), "IMG-1.jpg", "image/jpeg" } };
    const auto answer = parse(client->Post("/GestioneAllegati.do" + query, items));
    QCOMPARE(answer->code(), QStringLiteral("81"));
    QCOMPARE(answer->text("file", "file_name"), QStringLiteral("IMG-1.jpg"));
    QCOMPARE(count(parse(client->Get("/GestioneAllegati.do" + listing))->root().child("allegati").children("file")), 2);
    const auto picture = client->Get("/GestioneAllegati.do?action=83&token=" + token
        + "&of=1&idUtenteInLavorazione=" + user + "&idFile=" + answer->text("file", "id").toStdString());
    // The result is empty when no response arrived; it must be checked before the lines below
    // dereference it.
    QVERIFY(picture);
    QCOMPARE(picture->status, 200);
    QCOMPARE(picture->get_header_value("Content-Type"), std::string("image/jpeg"));
    // The size is compared and not the bytes, since the stored picture was encoded again.
    QCOMPARE(QImage::fromData(QByteArray::fromStdString(picture->body)).size(), QSize(300, 200));
}

// Provides a GUI application object when Qt Gui is part of the build; Qt needs one for work with
// fonts, which a core-only main would not allow.
QTEST_MAIN(TestAllegati)
#include "tst_allegati.moc"
