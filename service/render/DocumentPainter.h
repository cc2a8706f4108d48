#pragma once

#include "DocumentLayout.h"
#include "DocumentoStampa.h"

class QPainter;
class QRectF;

namespace quillora::service {

// Draws the pages of one document. The PDF and the page pictures both come from paintPage, so
// what the preview shows is what the PDF holds.
class DocumentPainter {
public:
    explicit DocumentPainter(DocumentoStampa documento);

    [[nodiscard]] int pageCount() const { return int(m_layout.pagine().size()); }
    // Draws page `pagina` (from 0) in page units (PageGeometry): the caller scales the painter
    // so that 1190 x 1684 units cover its page, and fills the background.
    void paintPage(QPainter& painter, int pagina) const;

private:
    void paintIntestazione(QPainter& painter) const;
    void paintSoggetto(QPainter& painter, const SoggettoStampa& soggetto, const QRectF& box, qreal nomePx) const;
    void paintTabella(QPainter& painter, const DocumentLayout::Pagina& pagina) const;
    void paintChiusura(QPainter& painter, qreal y) const;
    void paintPiede(QPainter& painter, int pagina) const;

    DocumentoStampa m_documento;
    DocumentLayout m_layout;
};

} // namespace quillora::service
