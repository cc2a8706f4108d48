#pragma once

#include "DocumentLayout.h"
#include "PrintedDocument.h"

#include <QImage>

class QPainter;
class QRectF;

namespace quillora::service {

// Draws the pages of one document in the look its template (PrintedDocument::modello) describes. The PDF and the page
// pictures both come from paintPage, so what the preview shows is what the PDF holds.
class DocumentPainter {
public:
    explicit DocumentPainter(PrintedDocument documento);

    [[nodiscard]] int pageCount() const { return int(m_layout.pages().size()); }
    // Draws page `pagina` (from 0) in page units (PageGeometry): the caller scales the painter
    // so that 1190 x 1684 units cover its page, and fills the background.
    void paintPage(QPainter& painter, int pagina) const;

private:
    void paintHeader(QPainter& painter) const;
    void paintParty(
        QPainter& painter, const PrintedParty& soggetto, const QRectF& box, qreal nomePx, Qt::Alignment align) const;
    void paintTable(QPainter& painter, const DocumentLayout::Page& pagina) const;
    void paintClosing(QPainter& painter, qreal y) const;
    void paintFooter(QPainter& painter, int pagina) const;

    PrintedDocument m_document;
    DocumentLayout m_layout;
    QImage m_logo; // decoded once; null when there is none or it cannot be read
};

} // namespace quillora::service
