#pragma once

#include "PrintedDocument.h"

#include <QByteArray>
#include <QImage>

namespace quillora::service {

// A document's two outputs, both drawn by DocumentPainter: the PDF (A4, fonts embedded) and the
// page picture that the preview shows, 1190 pixels wide with the pages one under the other.
// Needs a QGuiApplication (the offscreen platform will do) for its fonts; safe from any thread.
class DocumentRenderer {
public:
    static constexpr int pageWidth = 1190;
    static constexpr int pageHeight = 1684;
    static constexpr int pageGap = 16; // the grey band between pages in the picture
    // The picture holds at most this many pages (the PDF holds them all): Qt's image readers, the
    // app's among them, refuse a picture that decodes to more than 128 MiB, and a JPEG cannot be
    // taller than 65535 pixels. The last page's foot ("Pagina 16 di 57") says that more follow.
    static constexpr int maxPicturePages = 16;

    // The PDF; empty if it could not be written.
    [[nodiscard]] static QByteArray renderPdf(const PrintedDocument& documento);
    [[nodiscard]] static QImage renderPages(const PrintedDocument& documento);
    // The page picture as JPEG, which encodes in a fraction of the time PNG takes; empty if the
    // encoder is missing.
    [[nodiscard]] static QByteArray renderPagesJpeg(const PrintedDocument& documento, int qualita = 85);
};

} // namespace quillora::service
