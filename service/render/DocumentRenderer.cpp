/*
 * Turns a document into PDF bytes or into one tall picture. Both paths build a DocumentPainter,
 * then loop over its pages, setting the painter's transform before each paintPage call. The JPEG
 * path encodes what renderPages returns, so it shares that page limit. A PDF or JPEG failure is
 * logged and gives an empty array.
 */
#include "DocumentRenderer.h"

#include "DocumentPainter.h"
#include "PageGeometry.h"
#include "PrintText.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace quillora::service {

namespace {

Q_LOGGING_CATEGORY(lcRender, "quillora.service.render")

// Half a point per device pixel: the page units map one to one onto the writer's pixels.
constexpr int pdfResolution = 144;

static_assert(DocumentRenderer::pageWidth == PageGeometry::width);
static_assert(DocumentRenderer::pageHeight == PageGeometry::height);
// The longest picture must stay a valid JPEG and within what image readers accept.
constexpr qint64 maxPictureHeight
    = qint64(DocumentRenderer::maxPicturePages) * (DocumentRenderer::pageHeight + DocumentRenderer::pageGap);
// With 16 pages this is 16 x 1700 = 27200 rows, one gap more than renderPages draws.
static_assert(maxPictureHeight <= 65535);
// Four bytes a pixel, as in Format_RGB32: 27200 x 1190 x 4 = 129,472,000 bytes, under the limit of
// 134,217,728. A seventeenth page would break it.
static_assert(maxPictureHeight * DocumentRenderer::pageWidth * 4 <= qint64(128) * 1024 * 1024);

} // namespace

QByteArray DocumentRenderer::renderPdf(const PrintedDocument& documento)
{
    const DocumentPainter pittore(documento);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(pdfResolution);
        writer.setCreator(QStringLiteral("Quillora"));
        writer.setTitle(PrintText::oneLine(documento.printedTitle() + u' ' + documento.numero));

        QPainter painter;
        if (!painter.begin(&writer)) {
            qCWarning(lcRender) << "the PDF writer did not start";
            return {};
        }
        // A4 is 1190.55 units wide: scale so that the page's 1190 units span it exactly.
        const qreal scala = writer.pageLayout().fullRectPoints().width() * pdfResolution / 72.0 / PageGeometry::width;
        for (int i = 0; i < pittore.pageCount(); ++i) {
            // The first page is already open once the painter has begun; a call here would leave a
            // blank sheet in front.
            if (i > 0)
                writer.newPage();
            // scale() multiplies the current transform, so without the reset the factors would
            // pile up from page to page.
            painter.resetTransform();
            painter.scale(scala, scala);
            pittore.paintPage(painter, i);
        }
        painter.end();
    }
    return pdf;
}

QImage DocumentRenderer::renderPages(const PrintedDocument& documento)
{
    const DocumentPainter pittore(documento);
    const int pagine = std::min(pittore.pageCount(), maxPicturePages);
    // Gaps lie only between pages: three pages give 3 x 1684 + 2 x 16 = 5084 rows.
    QImage immagine(pageWidth, pagine * pageHeight + (pagine - 1) * pageGap, QImage::Format_RGB32);
    immagine.fill(QColor(0xc8, 0xc8, 0xc8));
    QPainter painter(&immagine);
    for (int i = 0; i < pagine; ++i) {
        painter.resetTransform();
        painter.translate(0, i * (pageHeight + pageGap));
        // paintPage leaves the background to its caller; without this the page would stay grey.
        painter.fillRect(QRect(0, 0, pageWidth, pageHeight), Qt::white);
        pittore.paintPage(painter, i);
    }
    painter.end();
    return immagine;
}

QByteArray DocumentRenderer::renderPagesJpeg(const PrintedDocument& documento, int qualita)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!renderPages(documento).save(&buffer, "JPG", qualita)) {
        qCWarning(lcRender) << "the JPEG encoder is missing or failed";
        // Drops whatever the encoder had already written, so a caller never gets a truncated JPEG.
        return {};
    }
    return jpeg;
}

} // namespace quillora::service
