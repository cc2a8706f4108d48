/*
 * Draws a document that DocumentLayout has already measured and cut into pages, one page per
 * paintPage() call, in page units. The header and footer go on every page; the table slices and
 * the closing block only where the layout put them. Vertical positions in the table and the
 * closing texts advance by the heights the layout measured, and nothing is wrapped again here.
 * Text is either cut with an ellipsis (drawText) or shrunk first (drawFigure), while colours,
 * sides and table look come from the document's template. The helpers draw with the painter's
 * current pen, so each step sets its pen before its text.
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

// Step from one detail line of a party to the next; paintParty also uses it to tell whether
// another line still fits.
constexpr qreal partyLineHeight = 24;
constexpr int soggettoPx = 17;
constexpr int minimoPx = 9;

// One line of text in its box, cut with "…" when longer; the box clips whatever is left over.
void drawText(
    QPainter& p, const QRectF& box, const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft)
{
    // The text is cut with the same font it is drawn in, otherwise the measured width would not
    // match. The colour is the pen the caller has set.
    p.setFont(font);
    p.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, PrintText::elided(text, font, box.width()));
}

// A figure or a code is not cut short, which would misstate it: a smaller size keeps it whole,
// down to a size still legible; only past that is it cut.
void drawFigure(QPainter& p, const QRectF& box, const QString& text, QFont font, Qt::Alignment align = Qt::AlignRight)
{
    // A 20 px figure 120 units wide in a box of 90 gets int(20 * 90 / 120) = 15 px. The font must
    // be sized in pixels: one sized in points reports -1 here and would drop straight to the
    // minimum.
    const qreal w = PrintText::width(text, font);
    if (w > box.width())
        font.setPixelSize(std::max(minimoPx, int(font.pixelSize() * box.width() / w)));
    drawText(p, box, text, font, align);
}

// Leaves its own pen on the painter, so a caller has to set the text colour again after it.
void drawRule(QPainter& p, const QColor& colour, qreal x1, qreal x2, qreal y)
{
    p.setPen(QPen(colour, 1));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
}

// The template's typeface for the title and the names; the body keeps the measured one.
QFont headingFont(const PrintTemplate& t, int pixelSize, bool bold)
{
    // The template can take the bold away but cannot add it where the caller asked for none.
    QFont f = PrintText::font(pixelSize, bold && t.headingBold);
    f.setFamily(t.headingFamily);
    return f;
}

// The lines in order of importance for a short box: paintParty stops at the first one that does
// not fit, so those at the end are lost first.
QStringList partyLines(const PrintedParty& s)
{
    QStringList out;
    // The check comes after oneLine, so a value that it reduces to nothing leaves no bare "P.IVA "
    // behind.
    const auto aggiungi = [&out](const QString& prefisso, const QString& valore) {
        const QString v = PrintText::oneLine(valore);
        if (!v.isEmpty())
            out << prefisso + v;
    };
    aggiungi(QString(), s.indirizzo);
    // "00100", "Roma" and "RM" give "00100 Roma (RM)"; a province without postcode and town stands
    // alone in its brackets.
    QString localita = PrintText::oneLine(s.cap + u' ' + s.citta);
    const QString provincia = PrintText::oneLine(s.provincia);
    if (!provincia.isEmpty())
        localita += (localita.isEmpty() ? QStringLiteral("(") : QStringLiteral(" (")) + provincia + u')';
    aggiungi(QString(), localita);
    aggiungi(QStringLiteral("P.IVA "), s.partitaIva);
    aggiungi(QStringLiteral("C.F. "), s.codiceFiscale);
    const QString telefono = PrintText::oneLine(s.telefono);
    const QString fax = PrintText::oneLine(s.fax);
    // Telephone and fax share one line, "Tel. 111 · Fax 222"; with only one of them there is no
    // separator.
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

// The layout and the logo are built from m_document, not from the parameter, which has been moved
// from by then. This relies on m_document being declared first in the class, since members are
// initialised in that order.
DocumentPainter::DocumentPainter(PrintedDocument documento)
    : m_document(std::move(documento))
    , m_layout(m_document)
    , m_logo(QImage::fromData(m_document.logo))
{
}

// A page number out of range draws nothing. The save and restore around the steps give the caller
// back its pen, brush, font and clip, while the scale it set stays in force for all of them.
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

void DocumentPainter::paintParty(
    QPainter& painter, const PrintedParty& soggetto, const QRectF& box, qreal nomePx, Qt::Alignment align) const
{
    const PrintTemplate& t = m_document.modello;
    painter.save();
    // Narrows the page's clip instead of replacing it; the restore at the end brings the wider one
    // back for the rest of the header.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(t.ink);
    qreal y = box.top();
    const qreal nomeLinea = nomePx * 1.4;
    drawText(painter, QRectF(box.left(), y, box.width(), nomeLinea), PrintText::oneLine(soggetto.denominazione),
        headingFont(t, int(nomePx), true), align);
    y += nomeLinea + 2;
    const QFont font = PrintText::font(soggettoPx);
    for (const QString& riga : partyLines(soggetto)) {
        // A line that would not fit whole ends the block, so none is printed cut through the
        // middle.
        if (y + partyLineHeight > box.bottom())
            break;
        drawText(painter, QRectF(box.left(), y, box.width(), partyLineHeight), riga, font, align);
        y += partyLineHeight;
    }
    painter.restore();
}

// Runs on every page at fixed positions, so it does not depend on how many rows the page holds.
// The logo has to be placed before the issuer's text, because it takes its room from the issuer's
// box.
void DocumentPainter::paintHeader(QPainter& painter) const
{
    const PrintTemplate& t = m_document.modello;
    // The issuer's block and the recipient's box side by side; a template may swap them.
    const qreal larghezzaRiquadro = G::right - G::recipientX;
    const QRectF riquadro = t.issuerOnRight ? QRectF(G::left, G::top, larghezzaRiquadro, G::recipientHeight)
                                            : QRectF(G::recipientX, G::top, larghezzaRiquadro, G::recipientHeight);
    // Not const, as the logo below narrows it; it ends 10 units above the title.
    QRectF emittente = t.issuerOnRight
        ? QRectF(G::right - G::issuerWidth, G::top, G::issuerWidth, G::titleY - G::top - 10)
        : QRectF(G::left, G::top, G::issuerWidth, G::titleY - G::top - 10);
    const Qt::Alignment allineamento = t.issuerOnRight ? Qt::AlignRight : Qt::AlignLeft;
    // The logo, when there is one, stands at one side of the issuer's box, the issuer's data beside it.
    if (!m_logo.isNull()) {
        // Fits the logo into its box without distorting it; a small one is enlarged as well.
        const QSizeF size = QSizeF(m_logo.size()).scaled(QSizeF(G::logoWidth, G::logoHeight), Qt::KeepAspectRatio);
        if (t.logoOnRight) {
            painter.drawImage(QRectF(QPointF(emittente.right() - size.width(), G::top), size), m_logo);
            // The text keeps 16 units from the logo. The edge moves only after the image is drawn,
            // because the image is placed from the old edge.
            emittente.setRight(emittente.right() - size.width() - 16);
        } else {
            painter.drawImage(QRectF(QPointF(emittente.left(), G::top), size), m_logo);
            emittente.setLeft(emittente.left() + size.width() + 16);
        }
    }
    paintParty(painter, m_document.emittente, emittente, G::namePx, allineamento);

    if (t.recipient == PrintTemplate::Recipient::Box) {
        painter.setPen(QPen(t.rule, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(riquadro);
    } else {
        // Without a pen the bar is exactly 4 units wide; an outline would widen it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.accent);
        painter.drawRect(QRectF(riquadro.left(), riquadro.top(), 4, riquadro.height()));
        painter.setBrush(Qt::NoBrush);
    }
    const QRectF dentro = riquadro.adjusted(16, 10, -16, -8);
    painter.setPen(t.muted);
    // A purchase invoice gets a fixed caption here, whatever the template's own caption says.
    const bool acquisto = m_document.kind == PrintedDocument::Kind::PurchaseInvoice;
    drawText(painter, QRectF(dentro.left(), dentro.top(), dentro.width(), 22),
        acquisto ? QStringLiteral("Destinatario") : t.recipientCaption, PrintText::font(G::smallPx));
    paintParty(painter, m_document.destinatario, dentro.adjusted(0, 24, 0, 0), 20, Qt::AlignLeft);

    QString titolo = PrintText::oneLine(m_document.printedTitle());
    // Done before the number is appended, so a number such as "12/a" keeps its case.
    if (t.titleUppercase)
        titolo = titolo.toUpper();
    const QString numero = PrintText::oneLine(m_document.numero);
    if (!numero.isEmpty())
        titolo += QStringLiteral(" n. ") + numero;
    if (m_document.data.isValid())
        titolo += QStringLiteral(" del ") + m_document.data.toString(QStringLiteral("dd/MM/yyyy"));
    QRectF riga(G::left, G::titleY, G::right - G::left, G::titleHeight);
    if (t.title == PrintTemplate::Title::Band) {
        // The band runs from the page's edge to the other; the title sits in it, white.
        painter.setPen(Qt::NoPen);
        // The fill reaches 4 units above and below the title's box. The pen is off while it is
        // drawn and has to be set again for the title.
        painter.setBrush(t.accent);
        painter.drawRect(QRectF(0, G::titleY - 4, G::width, G::titleHeight + 8));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::white);
        riga.adjust(12, 0, -12, 0);
    } else {
        painter.setPen(t.ink);
    }
    drawText(painter, riga, titolo, headingFont(t, G::titlePx, true));

    painter.setPen(t.ink);
    QRectF info(G::left, G::infoY, G::right - G::left, 28);
    const QFont font = PrintText::font(17);
    if (m_document.scadenza.isValid()) {
        const QString scadenza
            = QStringLiteral("Scadenza ") + m_document.scadenza.toString(QStringLiteral("dd/MM/yyyy"));
        drawText(painter, info, scadenza, font);
        // The subject starts 40 units after the due date and is cut to the width left over;
        // without a due date it starts at the margin.
        info.setLeft(info.left() + PrintText::width(scadenza, font) + 40);
    }
    const QString oggetto = PrintText::oneLine(m_document.oggetto);
    if (!oggetto.isEmpty())
        drawText(painter, info, QStringLiteral("Oggetto: ") + oggetto, font);
}

// Draws the heading row, then the page's slices one below the other. The amounts come from the
// document's line, the description from the layout's wrapped copy of it.
void DocumentPainter::paintTable(QPainter& painter, const DocumentLayout::Page& pagina) const
{
    const qreal m = G::cellPadding;
    // Padding is taken off both sides: with 8 units, a column from 100 to 200 gives a box that
    // starts at 108 and is 84 wide.
    const auto cell = [m](qreal x1, qreal x2, qreal y, qreal h) { return QRectF(x1 + m, y, x2 - x1 - 2 * m, h); };

    const PrintTemplate& t = m_document.modello;
    const QRectF testata(G::left, G::tableY, G::right - G::left, G::tableHeaderHeight);
    // Each case also leaves the pen the headings are drawn with; in the ruled look it has to
    // follow drawRule, which sets its own.
    switch (t.table) {
    case PrintTemplate::Table::Shaded:
        painter.fillRect(testata, t.shade);
        painter.setPen(t.ink);
        break;
    case PrintTemplate::Table::Banded:
        painter.fillRect(testata, t.accent);
        painter.setPen(Qt::white);
        break;
    case PrintTemplate::Table::Ruled:
        drawRule(painter, t.accent, G::left, G::right, testata.bottom());
        painter.setPen(t.muted);
        break;
    }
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
        // The same index serves the document's lines and the measured ones, so the two lists must
        // stay parallel; the layout is built from this very document in the constructor.
        const PrintedLine& riga = m_document.righe[size_t(pezzo.line)];
        const Layout::Line& misurata = m_layout.lines()[size_t(pezzo.line)];
        // The text starts below the row's padding, while y stays at the row's top for the tint and
        // for the step to the next row.
        const qreal top = y + G::rowPadding;
        // Tinted rows alternate by the line's number, so that a line going on over a page keeps its tint.
        if (t.table == PrintTemplate::Table::Banded && pezzo.line % 2 == 1)
            painter.fillRect(QRectF(G::left, y, G::right - G::left, pezzo.height()), t.shade);
        painter.setPen(t.ink);
        // Only the slice that opens a line carries its figures. A line that goes on over a page
        // shows just its remaining description there, so no amount appears twice.
        if (pezzo.from == 0) {
            const qreal h = G::lineHeight;
            // A price that is no decimal number is printed as it was written, without a euro sign.
            const QString prezzo = MoneyText::isDecimal(riga.prezzoUnitario)
                ? MoneyText::decimal(riga.prezzoUnitario, 2, 4) + QStringLiteral(" €")
                : PrintText::oneLine(riga.prezzoUnitario);
            // A zero or blank discount leaves its cell empty; one that is no number is printed as
            // text, without a percent sign.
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
                painter.setPen(t.ink);
                drawText(painter, box, misurata.description[i], corpo);
            } else if (misurata.nonImponibile) {
                painter.setPen(t.muted);
                drawText(painter, box, QStringLiteral("Non imponibile"), segno);
            }
        }
        // The step is the height the layout gives for the slice, so rows stay where the page break
        // was worked out. The rule goes on the new y, the bottom of this row.
        y += pezzo.height();
        if (t.table != PrintTemplate::Table::Banded)
            drawRule(painter, t.rule, G::left, G::right, y);
    }
}

// Draws the VAT summary on the left and the totals on the right from the same y, then the texts
// across the page below both.
void DocumentPainter::paintClosing(QPainter& painter, qreal y) const
{
    const PrintTemplate& t = m_document.modello;
    // The VAT summary, one row per rate; a 0 % rate names its nature.
    const qreal x0 = G::left;
    const qreal m = G::cellPadding;
    // Fixed offsets from the left margin: 110 units for the rate, 90 for the nature, 145 for the
    // taxable amount, and the tax takes what is left up to the summary's right edge.
    const qreal colNatura = x0 + 110;
    const qreal colImponibile = x0 + 200;
    const qreal colImposta = x0 + 345;
    const qreal fine = G::vatSummaryRight;
    painter.setPen(t.ink);
    drawText(
        painter, QRectF(x0, y, fine - x0, 28), QStringLiteral("Riepilogo IVA"), Layout::fontOf(Layout::Style::Heading));
    // The title takes 28 units, the headings 26 and each rate 26, so three rates end 132 units
    // below y. The texts further down are placed by the layout's height, not by ry: a change here
    // has to be matched there.
    qreal ry = y + 28;
    const QFont intestazione = PrintText::font(G::smallPx);
    painter.setPen(t.muted);
    drawText(painter, QRectF(x0, ry, colNatura - x0 - m, 26), QStringLiteral("Aliquota"), intestazione);
    drawText(painter, QRectF(colNatura, ry, colImponibile - colNatura - m, 26), QStringLiteral("Natura"), intestazione);
    drawText(painter, QRectF(colImponibile, ry, colImposta - colImponibile - m, 26), QStringLiteral("Imponibile"),
        intestazione, Qt::AlignRight);
    drawText(painter, QRectF(colImposta, ry, fine - colImposta, 26), QStringLiteral("Imposta"), intestazione,
        Qt::AlignRight);
    ry += 26;
    drawRule(painter, t.rule, x0, fine, ry - 1);
    const QFont corpo = PrintText::font(17);
    // Needed again, because drawRule has left the rule's colour on the painter.
    painter.setPen(t.ink);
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
    // Starts again at the top of the block, beside the VAT summary and not below it.
    qreal ty = y;
    for (const Layout::TotalRow& r : m_layout.totals()) {
        const qreal linea = Layout::lineHeightOf(r.weight);
        const QFont font = Layout::fontOf(r.weight);
        // Total and net rows stand apart by 10 extra units with a rule halfway through them. This
        // room is added here on top of the label lines, so the measured height of such a row has
        // to include it.
        if (r.weight != Layout::Weight::Normal) {
            drawRule(painter, t.rule, tx, G::right, ty + 5);
            ty += 10;
        }
        // The shade covers all the label's lines and is filled before the text, which it would
        // otherwise hide.
        if (r.weight == Layout::Weight::Net)
            painter.fillRect(QRectF(tx, ty, G::right - tx, linea * r.label.size()), t.shade);
        painter.setPen(t.ink);
        for (int i = 0; i < r.label.size(); ++i)
            drawText(painter, QRectF(tx + m, ty + i * linea, Layout::labelWidth(), linea), r.label[i], font);
        // The amount stands beside the first line of the label, however many lines the label wraps
        // to.
        drawFigure(painter, QRectF(importoX, ty, G::amountWidth - m, linea), r.amount, font);
        ty += linea * r.label.size();
    }

    // Wordings, payment and note across the page, as measured.
    qreal ly = y + m_layout.columnsHeight() + 24;
    for (const Layout::TextLine& l : m_layout.texts()) {
        // A gap draws nothing but still moves the next line down by its height.
        if (l.style != Layout::Style::Gap) {
            painter.setPen(l.style == Layout::Style::Small ? t.muted : t.ink);
            drawText(painter, QRectF(G::left, ly, Layout::textWidth(), l.height), l.text, Layout::fontOf(l.style));
        }
        ly += l.height;
    }
}

// Both texts share one line, each in its half of the width, so neither can run into the other.
void DocumentPainter::paintFooter(QPainter& painter, int pagina) const
{
    const PrintTemplate& t = m_document.modello;
    drawRule(painter, t.rule, G::left, G::right, G::footerY - 12);
    const QFont font = PrintText::font(G::smallPx);
    const qreal meta = (G::right - G::left) / 2;
    painter.setPen(t.muted);
    // Pages count from 0: of three, pages 0 and 1 say "segue", and page 2 prints only "Pagina 3 di
    // 3".
    if (pagina + 1 < pageCount())
        drawText(painter, QRectF(G::left, G::footerY, meta, 24), QStringLiteral("segue"), PrintText::font(17));
    drawText(painter, QRectF(G::left + meta, G::footerY, meta, 24),
        QStringLiteral("Pagina %1 di %2").arg(pagina + 1).arg(pageCount()), font, Qt::AlignRight);
}

} // namespace quillora::service
