/*
 * Draws one page at a time from a document that was measured and cut into pages when the painter
 * was built. Every page gets the header and footer; the table and the closing block are drawn only
 * where the layout put them. Nothing is wrapped or paged here: the drawing follows the layout's
 * slices, lines and heights, and must move down by the same amounts. Painting leaves the document,
 * the layout and the logo unchanged, so pages can be drawn in any order and more than once.
 */
#include "DocumentPainter.h"

#include "MoneyText.h"
#include "PageGeometry.h"
#include "PrintText.h"

#include <QImage>
#include <QPainter>

namespace quillora::service {

namespace {

using G = PageGeometry;
using Layout = DocumentLayout;

const QColor ink(0x1f, 0x1f, 0x1f);
const QColor grey(0x60, 0x60, 0x60);
const QColor ruleColour(0xb8, 0xb8, 0xb8);
const QColor shade(0xec, 0xec, 0xec);

constexpr qreal partyLineHeight = 24;
constexpr int soggettoPx = 17;
constexpr int minimoPx = 9;

// One line of text in its box, cut with "…" when longer; the box clips whatever is left over.
void drawText(
    QPainter& p, const QRectF& box, const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft)
{
    p.setFont(font);
    p.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, PrintText::elided(text, font, box.width()));
}

// A figure or a code is not cut short, which would misstate it: a smaller size keeps it whole,
// down to a size still legible; only past that is it cut.
void drawFigure(QPainter& p, const QRectF& box, const QString& text, QFont font, Qt::Alignment align = Qt::AlignRight)
{
    // Shrinks the font by the ratio of box to text, rounded down: at 17 pixels, a text 125 wide in
    // a box of 100 gets int(13.6) = 13. A text 300 wide would get 5, is held at 9 and is then
    // elided by drawText().
    const qreal w = PrintText::width(text, font);
    if (w > box.width())
        font.setPixelSize(std::max(minimoPx, int(font.pixelSize() * box.width() / w)));
    drawText(p, box, text, font, align);
}

// Leaves the painter's pen in the rule colour, so callers set the pen again before they draw text.
void drawRule(QPainter& p, qreal x1, qreal x2, qreal y)
{
    p.setPen(QPen(ruleColour, 1));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
}

// Builds the data lines below a party's name, skipping blank fields so that no empty line or bare
// prefix is printed. The order matters: paintParty() stops when its box is full, so the later
// lines are the first to be lost.
QStringList partyLines(const PrintedParty& s)
{
    QStringList out;
    const auto aggiungi = [&out](const QString& prefisso, const QString& valore) {
        const QString v = PrintText::oneLine(valore);
        if (!v.isEmpty())
            out << prefisso + v;
    };
    aggiungi(QString(), s.indirizzo);
    // The province goes in brackets after postcode and town: RM becomes " (RM)" after other text,
    // and "(RM)" when it stands alone.
    QString localita = PrintText::oneLine(s.cap + u' ' + s.citta);
    const QString provincia = PrintText::oneLine(s.provincia);
    if (!provincia.isEmpty())
        localita += (localita.isEmpty() ? QStringLiteral("(") : QStringLiteral(" (")) + provincia + u')';
    aggiungi(QString(), localita);
    aggiungi(QStringLiteral("P.IVA "), s.partitaIva);
    aggiungi(QStringLiteral("C.F. "), s.codiceFiscale);
    const QString telefono = PrintText::oneLine(s.telefono);
    const QString fax = PrintText::oneLine(s.fax);
    if (!telefono.isEmpty() || !fax.isEmpty()) {
        QStringList parti;
        if (!telefono.isEmpty())
            parti << QStringLiteral("Tel. ") + telefono;
        if (!fax.isEmpty())
            parti << QStringLiteral("Fax ") + fax;
        out << parti.join(QStringLiteral(" · "));
    }
    aggiungi(QStringLiteral("E-mail "), s.email);
    aggiungi(QStringLiteral("PEC "), s.pec);
    aggiungi(QString(), s.web);
    return out;
}

} // namespace

// The layout and the logo are read from the stored document, since the parameter has been moved
// from by then. Missing logo bytes, or bytes that are no readable image, give a null image, and
// the header then leaves the full box to the issuer's data.
DocumentPainter::DocumentPainter(PrintedDocument documento)
    : m_document(std::move(documento))
    , m_layout(m_document)
    , m_logo(QImage::fromData(m_document.logo))
{
}

void DocumentPainter::paintPage(QPainter& painter, int pagina) const
{
    if (pagina < 0 || pagina >= pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(QRectF(0, 0, G::width, G::height));
    const Layout::Page& p = m_layout.pages()[size_t(pagina)];
    paintHeader(painter);
    if (p.hasTable)
        paintTable(painter, p);
    if (p.hasClosing)
        paintClosing(painter, p.closingY);
    paintFooter(painter, pagina);
    painter.restore();
}

void DocumentPainter::paintParty(QPainter& painter, const PrintedParty& soggetto, const QRectF& box, qreal nomePx) const
{
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(ink);
    qreal y = box.top();
    const qreal nomeLinea = nomePx * 1.4;
    drawText(painter, QRectF(box.left(), y, box.width(), nomeLinea), PrintText::oneLine(soggetto.denominazione),
        PrintText::font(int(nomePx), true));
    y += nomeLinea + 2;
    const QFont font = PrintText::font(soggettoPx);
    for (const QString& riga : partyLines(soggetto)) {
        if (y + partyLineHeight > box.bottom())
            break;
        drawText(painter, QRectF(box.left(), y, box.width(), partyLineHeight), riga, font);
        y += partyLineHeight;
    }
    painter.restore();
}

void DocumentPainter::paintHeader(QPainter& painter) const
{
    QRectF emittente(G::left, G::top, G::issuerWidth, G::titleY - G::top - 10);
    // The logo, when there is one, stands on the left of the issuer's box, the issuer's data beside it.
    if (!m_logo.isNull()) {
        const QSizeF size = QSizeF(m_logo.size()).scaled(QSizeF(G::logoWidth, G::logoHeight), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(G::left, G::top), size), m_logo);
        // setLeft() keeps the right edge, so the issuer's box becomes narrower instead of moving
        // toward the recipient.
        emittente.setLeft(G::left + size.width() + 16);
    }
    paintParty(painter, m_document.emittente, emittente, G::namePx);

    const QRectF riquadro(G::recipientX, G::top, G::right - G::recipientX, G::recipientHeight);
    painter.setPen(QPen(ruleColour, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(riquadro);
    const QRectF dentro = riquadro.adjusted(16, 10, -16, -8);
    painter.setPen(grey);
    const bool acquisto = m_document.kind == PrintedDocument::Kind::PurchaseInvoice;
    drawText(painter, QRectF(dentro.left(), dentro.top(), dentro.width(), 22),
        acquisto ? QStringLiteral("Destinatario") : QStringLiteral("Cliente"), PrintText::font(G::smallPx));
    paintParty(painter, m_document.destinatario, dentro.adjusted(0, 24, 0, 0), 20);

    QString titolo = PrintText::oneLine(m_document.printedTitle());
    const QString numero = PrintText::oneLine(m_document.numero);
    if (!numero.isEmpty())
        titolo += QStringLiteral(" n. ") + numero;
    if (m_document.data.isValid())
        titolo += QStringLiteral(" del ") + m_document.data.toString(QStringLiteral("dd/MM/yyyy"));
    painter.setPen(ink);
    drawText(painter, QRectF(G::left, G::titleY, G::right - G::left, G::titleHeight), titolo,
        PrintText::font(G::titlePx, true));

    // Due date and subject share one row. After the due date the row's left edge moves past its
    // text plus 40, and the subject gets what remains; without a due date it has the full width.
    QRectF info(G::left, G::infoY, G::right - G::left, 28);
    const QFont font = PrintText::font(17);
    if (m_document.scadenza.isValid()) {
        const QString scadenza
            = QStringLiteral("Scadenza ") + m_document.scadenza.toString(QStringLiteral("dd/MM/yyyy"));
        drawText(painter, info, scadenza, font);
        info.setLeft(info.left() + PrintText::width(scadenza, font) + 40);
    }
    const QString oggetto = PrintText::oneLine(m_document.oggetto);
    if (!oggetto.isEmpty())
        drawText(painter, info, QStringLiteral("Oggetto: ") + oggetto, font);
}

void DocumentPainter::paintTable(QPainter& painter, const DocumentLayout::Page& pagina) const
{
    const qreal m = G::cellPadding;
    // Insets a column by the padding on both sides. For the description column this gives exactly
    // descriptionWidth(), the width the layout wrapped to.
    const auto cell = [m](qreal x1, qreal x2, qreal y, qreal h) { return QRectF(x1 + m, y, x2 - x1 - 2 * m, h); };

    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRect(QRectF(G::left, G::tableY, G::right - G::left, G::tableHeaderHeight));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(ink);
    const QFont intestazione = PrintText::font(G::smallPx, true);
    const qreal hy = G::tableY;
    const qreal hh = G::tableHeaderHeight;
    drawText(painter, cell(G::left, G::quantityX, hy, hh), QStringLiteral("Descrizione"), intestazione);
    drawText(painter, cell(G::quantityX, G::priceX, hy, hh), QStringLiteral("Q.tà"), intestazione, Qt::AlignRight);
    drawText(painter, cell(G::priceX, G::discountX, hy, hh), QStringLiteral("Prezzo"), intestazione, Qt::AlignRight);
    drawText(painter, cell(G::discountX, G::vatX, hy, hh), QStringLiteral("Sconto"), intestazione, Qt::AlignRight);
    drawText(painter, cell(G::vatX, G::amountX, hy, hh), QStringLiteral("IVA"), intestazione, Qt::AlignHCenter);
    drawText(painter, cell(G::amountX, G::right, hy, hh), QStringLiteral("Importo"), intestazione, Qt::AlignRight);

    const QFont corpo = PrintText::font(G::bodyPx);
    const QFont segno = PrintText::font(G::smallPx);
    qreal y = G::tableY + G::tableHeaderHeight;
    for (const Layout::Slice& pezzo : pagina.slices) {
        // One index serves both lists, because the layout measures one entry per document line in
        // the same order.
        const PrintedLine& riga = m_document.righe[size_t(pezzo.line)];
        const Layout::Line& misurata = m_layout.lines()[size_t(pezzo.line)];
        const qreal top = y + G::rowPadding;
        painter.setPen(ink);
        // Figures stand on the first printed line only; a slice that continues a line from the
        // page before shows just the rest of its text.
        if (pezzo.from == 0) {
            const qreal h = G::lineHeight;
            const QString prezzo = MoneyText::isDecimal(riga.prezzoUnitario)
                ? MoneyText::decimal(riga.prezzoUnitario, 2, 4) + QStringLiteral(" €")
                : PrintText::oneLine(riga.prezzoUnitario);
            // A zero or blank discount leaves the cell empty. A decimal gets a percent sign; other
            // text is printed without one.
            const QString sconto = MoneyText::isZero(riga.sconto) || riga.sconto.trimmed().isEmpty()
                ? QString()
                : (MoneyText::isDecimal(riga.sconto) ? MoneyText::decimal(riga.sconto, 0, 2) + u'%'
                                                     : PrintText::oneLine(riga.sconto));
            drawFigure(painter, cell(G::quantityX, G::priceX, top, h),
                PrintText::oneLine(MoneyText::decimal(riga.quantita, 0, 4)), corpo);
            drawFigure(painter, cell(G::priceX, G::discountX, top, h), prezzo, corpo);
            drawFigure(painter, cell(G::discountX, G::vatX, top, h), sconto, corpo);
            drawFigure(
                painter, cell(G::vatX, G::amountX, top, h), PrintText::oneLine(riga.aliquota), corpo, Qt::AlignHCenter);
            drawFigure(painter, cell(G::amountX, G::right, top, h), MoneyText::euro(riga.importo), corpo);
        }
        for (int i = pezzo.from; i < pezzo.to; ++i) {
            const QRectF box = cell(G::left, G::quantityX, top + (i - pezzo.from) * G::lineHeight, G::lineHeight);
            if (i < misurata.description.size()) {
                painter.setPen(ink);
                drawText(painter, box, misurata.description[i], corpo);
            } else if (misurata.nonImponibile) {
                painter.setPen(grey);
                drawText(painter, box, QStringLiteral("Non imponibile"), segno);
            }
        }
        // The layout added up the same slice heights when it filled the page, which keeps the last
        // rule within the body.
        y += pezzo.height();
        drawRule(painter, G::left, G::right, y);
    }
}

void DocumentPainter::paintClosing(QPainter& painter, qreal y) const
{
    // The VAT summary, one row per rate; a 0 % rate names its nature.
    const qreal x0 = G::left;
    const qreal m = G::cellPadding;
    // Column edges as offsets from the left margin: 110 wide for the rate, 90 for the nature, 145
    // for the taxable amount, and the rest up to the summary's right edge for the tax.
    const qreal colNatura = x0 + 110;
    const qreal colImponibile = x0 + 200;
    const qreal colImposta = x0 + 345;
    const qreal fine = G::vatSummaryRight;
    painter.setPen(ink);
    drawText(
        painter, QRectF(x0, y, fine - x0, 28), QStringLiteral("Riepilogo IVA"), Layout::fontOf(Layout::Style::Heading));
    // The steps of 28, 26 and then 26 per rate add up to vatSummaryHeight(), so the texts below
    // clear this table.
    qreal ry = y + 28;
    const QFont intestazione = PrintText::font(G::smallPx);
    painter.setPen(grey);
    drawText(painter, QRectF(x0, ry, colNatura - x0 - m, 26), QStringLiteral("Aliquota"), intestazione);
    drawText(painter, QRectF(colNatura, ry, colImponibile - colNatura - m, 26), QStringLiteral("Natura"), intestazione);
    drawText(painter, QRectF(colImponibile, ry, colImposta - colImponibile - m, 26), QStringLiteral("Imponibile"),
        intestazione, Qt::AlignRight);
    drawText(painter, QRectF(colImposta, ry, fine - colImposta, 26), QStringLiteral("Imposta"), intestazione,
        Qt::AlignRight);
    ry += 26;
    drawRule(painter, x0, fine, ry - 1);
    const QFont corpo = PrintText::font(17);
    painter.setPen(ink);
    for (const PrintedVatRate& a : m_document.riepilogoIva) {
        drawText(painter, QRectF(x0, ry, colNatura - x0 - m, 26), PrintText::oneLine(a.aliquota), corpo);
        drawText(
            painter, QRectF(colNatura, ry, colImponibile - colNatura - m, 26), PrintText::oneLine(a.natura), corpo);
        drawFigure(painter, QRectF(colImponibile, ry, colImposta - colImponibile - m, 26),
            MoneyText::euro(a.imponibile), corpo);
        drawFigure(painter, QRectF(colImposta, ry, fine - colImposta, 26), MoneyText::euro(a.imposta), corpo);
        ry += 26;
    }

    // The totals, from the fees down to what the client pays.
    const qreal tx = G::totalsX;
    const qreal importoX = G::right - G::amountWidth;
    qreal ty = y;
    for (const Layout::TotalRow& t : m_layout.totals()) {
        const qreal linea = Layout::lineHeightOf(t.weight);
        const QFont font = Layout::fontOf(t.weight);
        // The rule runs through the middle of the gap of 10, which TotalRow::height() counts as
        // well.
        if (t.weight != Layout::Weight::Normal) {
            drawRule(painter, tx, G::right, ty + 5);
            ty += 10;
        }
        // Shaded before the text is drawn, or the fill would cover it; the height takes in each
        // line of a wrapped label.
        if (t.weight == Layout::Weight::Net) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRect(QRectF(tx, ty, G::right - tx, linea * t.label.size()));
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(ink);
        for (int i = 0; i < t.label.size(); ++i)
            drawText(painter, QRectF(tx + m, ty + i * linea, Layout::labelWidth(), linea), t.label[i], font);
        drawFigure(painter, QRectF(importoX, ty, G::amountWidth - m, linea), t.amount, font);
        ty += linea * t.label.size();
    }

    // Wordings, payment and note across the page, as measured.
    qreal ly = y + m_layout.columnsHeight() + 24;
    // The texts start 24 below the taller column, which must stay equal to the layout's textsGap.
    // A gap draws nothing but still moves the position down.
    for (const Layout::TextLine& l : m_layout.texts()) {
        if (l.style != Layout::Style::Gap) {
            painter.setPen(l.style == Layout::Style::Small ? grey : ink);
            drawText(painter, QRectF(G::left, ly, Layout::textWidth(), l.height), l.text, Layout::fontOf(l.style));
        }
        ly += l.height;
    }
}

void DocumentPainter::paintFooter(QPainter& painter, int pagina) const
{
    drawRule(painter, G::left, G::right, G::footerY - 12);
    const QFont font = PrintText::font(G::smallPx);
    const qreal meta = (G::right - G::left) / 2;
    painter.setPen(grey);
    // Marks pages that are followed by another: with three pages, indexes 0 and 1 show it and
    // index 2 does not.
    if (pagina + 1 < pageCount())
        drawText(painter, QRectF(G::left, G::footerY, meta, 24), QStringLiteral("segue"), PrintText::font(17));
    drawText(painter, QRectF(G::left + meta, G::footerY, meta, 24),
        QStringLiteral("Pagina %1 di %2").arg(pagina + 1).arg(pageCount()), font, Qt::AlignRight);
}

} // namespace quillora::service
