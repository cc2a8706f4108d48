// A saved document whose PDF could not be rendered at its save: the document is saved all the
// same, the save's answer names no PDF, and the PDF is rendered when the document is first loaded
// once rendering works again. The failure is a real one: without Qt's image plugins the page
// picture has no JPEG encoder.

#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "actions/DocumentiSalvataggio.h"
#include "documents/FileStore.h"

#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

class TestPdfMancante : public QObject {
    Q_OBJECT

private slots:
    void savedWithoutPdfThenRenderedOnLoad()
    {
        HandlerFixture fixture;
        QVERIFY(fixture.open());
        const qint64 user = fixture.addUser(QStringLiteral("senza.pdf"));
        const qint64 client = addClient(fixture, user, QStringLiteral("Cliente S.r.l."));

        const QStringList plugins = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        const Answer saved = saveInvoice(fixture, user, client, QString());
        QCoreApplication::setLibraryPaths(plugins);

        QCOMPARE(saved.code(), QStringLiteral("FA11.1"));
        const Element* fattura = saved.elements("fattura").front();
        const QString id = fattura->childText("id");
        QVERIFY(id.toLongLong() > 0);
        QCOMPARE(fattura->childText("numero"), QStringLiteral("1"));
        QVERIFY(fattura->child("pdf"));
        QCOMPARE(fattura->child("pdf")->childText("id"), QString());
        QCOMPARE(fattura->child("pdf")->childText("value"), QString());
        QVERIFY(!FileStore::pdfOf(fixture.db(), user, id.toLongLong()));

        // The first load renders it and names it; the next one answers the same file.
        const Answer loaded = fixture.call(&DocumentiSalvataggio::load, user, { { "idDocumento", id } });
        QCOMPARE(loaded.code(), QStringLiteral("FA10"));
        const QString pdf = loaded.elements("fattura").front()->child("pdf")->childText("id");
        QVERIFY(pdf.toLongLong() > 0);
        QCOMPARE(
            loaded.elements("fattura").front()->child("pdf")->childText("value"), QStringLiteral("Fattura_1_2024.pdf"));
        const std::optional<StoredFile> file = FileStore::find(fixture.db(), user, pdf.toLongLong());
        QVERIFY(file && file->contenuto.startsWith("%PDF-") && file->anteprima.startsWith("\xFF\xD8"));
        QVERIFY(pdfText(file->contenuto).contains(QStringLiteral("Cliente S.r.l.")));
        const Answer again = fixture.call(&DocumentiSalvataggio::load, user, { { "idDocumento", id } });
        QCOMPARE(again.elements("fattura").front()->child("pdf")->childText("id"), pdf);
    }
};

QTEST_MAIN(TestPdfMancante)
#include "tst_pdfmancante.moc"
