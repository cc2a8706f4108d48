#include "DocumentPainter.h"

#include "MoneyText.h"
#include "PageGeometry.h"
#include "PrintText.h"

#include <QPainter>

namespace quillora::service {

namespace {

using G = PageGeometry;
using Layout = DocumentLayout;

const QColor inchiostro(0x1f, 0x1f, 0x1f);
const QColor grigio(0x60, 0x60, 0x60);
const QColor filetto(0xb8, 0xb8, 0xb8);
const QColor fondo(0xec, 0xec, 0xec);

constexpr qreal soggettoLinea = 24;
constexpr int soggettoPx = 17;
constexpr int minimoPx = 9;

// One line of text in its box, cut with "…" when longer; the box clips whatever is left over.
void testo(QPainter& p, const QRectF& box, const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft)
{
    p.setFont(font);
    p.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, PrintText::elided(text, font, box.width()));
}

// A figure or a code is not cut short, which would misstate it: a smaller size keeps it whole,
// down to a size still legible; only past that is it cut.
void cifra(QPainter& p, const QRectF& box, const QString& text, QFont font, Qt::Alignment align = Qt::AlignRight)
{
    const qreal w = PrintText::width(text, font);
    if (w > box.width())
        font.setPixelSize(std::max(minimoPx, int(font.pixelSize() * box.width() / w)));
    testo(p, box, text, font, align);
}

void filettoOrizzontale(QPainter& p, qreal x1, qreal x2, qreal y)
{
    p.setPen(QPen(filetto, 1));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
}

QStringList righeSoggetto(const PrintedParty& s)
{
    QStringList out;
    const auto aggiungi = [&out](const QString& prefisso, const QString& valore) {
        const QString v = PrintText::oneLine(valore);
        if (!v.isEmpty())
            out << prefisso + v;
    };
    aggiungi(QString(), s.indirizzo);
    QString localita = PrintText::oneLine(s.cap + u' ' + s.citta);
    const QString provincia = PrintText::oneLine(s.provincia);
    if (!provincia.isEmpty())
        localita += (localita.isEmpty() ? QStringLiteral("(") : QStringLiteral(" (")) + provincia + u')';
    aggiungi(QString(), localita);
    aggiungi(QStringLiteral("P.IVA "), s.partitaIva);
    aggiungi(QStringLiteral("C.F. "), s.codiceFiscale);
    aggiungi(QStringLiteral("E-mail "), s.email);
    aggiungi(QStringLiteral("PEC "), s.pec);
    return out;
}

} // namespace

DocumentPainter::DocumentPainter(PrintedDocument documento)
    : m_documento(std::move(documento))
    , m_layout(m_documento)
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
    if (p.tabella)
        paintTable(painter, p);
    if (p.chiusura)
        paintClosing(painter, p.chiusuraY);
    paintFooter(painter, pagina);
    painter.restore();
}

void DocumentPainter::paintParty(QPainter& painter, const PrintedParty& soggetto, const QRectF& box, qreal nomePx) const
{
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(inchiostro);
    qreal y = box.top();
    const qreal nomeLinea = nomePx * 1.4;
    testo(painter, QRectF(box.left(), y, box.width(), nomeLinea), PrintText::oneLine(soggetto.denominazione),
        PrintText::font(int(nomePx), true));
    y += nomeLinea + 2;
    const QFont font = PrintText::font(soggettoPx);
    for (const QString& riga : righeSoggetto(soggetto)) {
        if (y + soggettoLinea > box.bottom())
            break;
        testo(painter, QRectF(box.left(), y, box.width(), soggettoLinea), riga, font);
        y += soggettoLinea;
    }
    painter.restore();
}

void DocumentPainter::paintHeader(QPainter& painter) const
{
    paintParty(
        painter, m_documento.emittente, QRectF(G::left, G::top, G::issuerWidth, G::titleY - G::top - 10), G::namePx);

    const QRectF riquadro(G::recipientX, G::top, G::right - G::recipientX, G::recipientHeight);
    painter.setPen(QPen(filetto, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(riquadro);
    const QRectF dentro = riquadro.adjusted(16, 10, -16, -8);
    painter.setPen(grigio);
    const bool acquisto = m_documento.kind == PrintedDocument::Kind::PurchaseInvoice;
    testo(painter, QRectF(dentro.left(), dentro.top(), dentro.width(), 22),
        acquisto ? QStringLiteral("Destinatario") : QStringLiteral("Cliente"), PrintText::font(G::smallPx));
    paintParty(painter, m_documento.destinatario, dentro.adjusted(0, 24, 0, 0), 20);

    QString titolo = PrintText::oneLine(m_documento.printedTitle());
    const QString numero = PrintText::oneLine(m_documento.numero);
    if (!numero.isEmpty())
        titolo += QStringLiteral(" n. ") + numero;
    if (m_documento.data.isValid())
        titolo += QStringLiteral(" del ") + m_documento.data.toString(QStringLiteral("dd/MM/yyyy"));
    painter.setPen(inchiostro);
    testo(painter, QRectF(G::left, G::titleY, G::right - G::left, G::titleHeight), titolo,
        PrintText::font(G::titlePx, true));

    QRectF info(G::left, G::infoY, G::right - G::left, 28);
    const QFont font = PrintText::font(17);
    if (m_documento.scadenza.isValid()) {
        const QString scadenza
            = QStringLiteral("Scadenza ") + m_documento.scadenza.toString(QStringLiteral("dd/MM/yyyy"));
        testo(painter, info, scadenza, font);
        info.setLeft(info.left() + PrintText::width(scadenza, font) + 40);
    }
    const QString oggetto = PrintText::oneLine(m_documento.oggetto);
    if (!oggetto.isEmpty())
        testo(painter, info, QStringLiteral("Oggetto: ") + oggetto, font);
}

void DocumentPainter::paintTable(QPainter& painter, const DocumentLayout::Page& pagina) const
{
    const qreal m = G::cellPadding;
    const auto cella = [m](qreal x1, qreal x2, qreal y, qreal h) { return QRectF(x1 + m, y, x2 - x1 - 2 * m, h); };

    painter.setPen(Qt::NoPen);
    painter.setBrush(fondo);
    painter.drawRect(QRectF(G::left, G::tableY, G::right - G::left, G::tableHeaderHeight));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(inchiostro);
    const QFont intestazione = PrintText::font(G::smallPx, true);
    const qreal hy = G::tableY;
    const qreal hh = G::tableHeaderHeight;
    testo(painter, cella(G::left, G::quantityX, hy, hh), QStringLiteral("Descrizione"), intestazione);
    testo(painter, cella(G::quantityX, G::priceX, hy, hh), QStringLiteral("Q.tà"), intestazione, Qt::AlignRight);
    testo(painter, cella(G::priceX, G::discountX, hy, hh), QStringLiteral("Prezzo"), intestazione, Qt::AlignRight);
    testo(painter, cella(G::discountX, G::vatX, hy, hh), QStringLiteral("Sconto"), intestazione, Qt::AlignRight);
    testo(painter, cella(G::vatX, G::amountX, hy, hh), QStringLiteral("IVA"), intestazione, Qt::AlignHCenter);
    testo(painter, cella(G::amountX, G::right, hy, hh), QStringLiteral("Importo"), intestazione, Qt::AlignRight);

    const QFont corpo = PrintText::font(G::bodyPx);
    const QFont segno = PrintText::font(G::smallPx);
    qreal y = G::tableY + G::tableHeaderHeight;
    for (const Layout::Slice& pezzo : pagina.pezzi) {
        const PrintedLine& riga = m_documento.righe[size_t(pezzo.riga)];
        const Layout::Line& misurata = m_layout.lines()[size_t(pezzo.riga)];
        const qreal top = y + G::rowPadding;
        painter.setPen(inchiostro);
        if (pezzo.da == 0) {
            const qreal h = G::lineHeight;
            const QString prezzo = MoneyText::isDecimal(riga.prezzoUnitario)
                ? MoneyText::decimal(riga.prezzoUnitario, 2, 4) + QStringLiteral(" €")
                : PrintText::oneLine(riga.prezzoUnitario);
            const QString sconto = MoneyText::isZero(riga.sconto) || riga.sconto.trimmed().isEmpty()
                ? QString()
                : (MoneyText::isDecimal(riga.sconto) ? MoneyText::decimal(riga.sconto, 0, 2) + u'%'
                                                     : PrintText::oneLine(riga.sconto));
            cifra(painter, cella(G::quantityX, G::priceX, top, h),
                PrintText::oneLine(MoneyText::decimal(riga.quantita, 0, 4)), corpo);
            cifra(painter, cella(G::priceX, G::discountX, top, h), prezzo, corpo);
            cifra(painter, cella(G::discountX, G::vatX, top, h), sconto, corpo);
            cifra(painter, cella(G::vatX, G::amountX, top, h), PrintText::oneLine(riga.aliquota), corpo,
                Qt::AlignHCenter);
            cifra(painter, cella(G::amountX, G::right, top, h), MoneyText::euro(riga.importo), corpo);
        }
        for (int i = pezzo.da; i < pezzo.a; ++i) {
            const QRectF box = cella(G::left, G::quantityX, top + (i - pezzo.da) * G::lineHeight, G::lineHeight);
            if (i < misurata.descrizione.size()) {
                painter.setPen(inchiostro);
                testo(painter, box, misurata.descrizione[i], corpo);
            } else if (misurata.nonImponibile) {
                painter.setPen(grigio);
                testo(painter, box, QStringLiteral("Non imponibile"), segno);
            }
        }
        y += pezzo.altezza();
        filettoOrizzontale(painter, G::left, G::right, y);
    }
}

void DocumentPainter::paintClosing(QPainter& painter, qreal y) const
{
    // The VAT summary, one row per rate; a 0 % rate names its nature.
    const qreal x0 = G::left;
    const qreal m = G::cellPadding;
    const qreal colNatura = x0 + 110;
    const qreal colImponibile = x0 + 200;
    const qreal colImposta = x0 + 345;
    const qreal fine = G::vatSummaryRight;
    painter.setPen(inchiostro);
    testo(
        painter, QRectF(x0, y, fine - x0, 28), QStringLiteral("Riepilogo IVA"), Layout::fontOf(Layout::Style::Heading));
    qreal ry = y + 28;
    const QFont intestazione = PrintText::font(G::smallPx);
    painter.setPen(grigio);
    testo(painter, QRectF(x0, ry, colNatura - x0 - m, 26), QStringLiteral("Aliquota"), intestazione);
    testo(painter, QRectF(colNatura, ry, colImponibile - colNatura - m, 26), QStringLiteral("Natura"), intestazione);
    testo(painter, QRectF(colImponibile, ry, colImposta - colImponibile - m, 26), QStringLiteral("Imponibile"),
        intestazione, Qt::AlignRight);
    testo(painter, QRectF(colImposta, ry, fine - colImposta, 26), QStringLiteral("Imposta"), intestazione,
        Qt::AlignRight);
    ry += 26;
    filettoOrizzontale(painter, x0, fine, ry - 1);
    const QFont corpo = PrintText::font(17);
    painter.setPen(inchiostro);
    for (const PrintedVatRate& a : m_documento.riepilogoIva) {
        testo(painter, QRectF(x0, ry, colNatura - x0 - m, 26), PrintText::oneLine(a.aliquota), corpo);
        testo(painter, QRectF(colNatura, ry, colImponibile - colNatura - m, 26), PrintText::oneLine(a.natura), corpo);
        cifra(painter, QRectF(colImponibile, ry, colImposta - colImponibile - m, 26), MoneyText::euro(a.imponibile),
            corpo);
        cifra(painter, QRectF(colImposta, ry, fine - colImposta, 26), MoneyText::euro(a.imposta), corpo);
        ry += 26;
    }

    // The totals, from the fees down to what the client pays.
    const qreal tx = G::totalsX;
    const qreal importoX = G::right - G::amountWidth;
    qreal ty = y;
    for (const Layout::TotalRow& t : m_layout.totals()) {
        const qreal linea = Layout::lineHeightOf(t.peso);
        const QFont font = Layout::fontOf(t.peso);
        if (t.peso != Layout::Weight::Normal) {
            filettoOrizzontale(painter, tx, G::right, ty + 5);
            ty += 10;
        }
        if (t.peso == Layout::Weight::Net) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fondo);
            painter.drawRect(QRectF(tx, ty, G::right - tx, linea * t.etichetta.size()));
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(inchiostro);
        for (int i = 0; i < t.etichetta.size(); ++i)
            testo(painter, QRectF(tx + m, ty + i * linea, Layout::labelWidth(), linea), t.etichetta[i], font);
        cifra(painter, QRectF(importoX, ty, G::amountWidth - m, linea), t.importo, font);
        ty += linea * t.etichetta.size();
    }

    // Wordings, payment and note across the page, as measured.
    qreal ly = y + m_layout.columnsHeight() + 24;
    for (const Layout::TextLine& l : m_layout.texts()) {
        if (l.stile != Layout::Style::Gap) {
            painter.setPen(l.stile == Layout::Style::Small ? grigio : inchiostro);
            testo(painter, QRectF(G::left, ly, Layout::textWidth(), l.altezza), l.testo, Layout::fontOf(l.stile));
        }
        ly += l.altezza;
    }
}

void DocumentPainter::paintFooter(QPainter& painter, int pagina) const
{
    filettoOrizzontale(painter, G::left, G::right, G::footerY - 12);
    const QFont font = PrintText::font(G::smallPx);
    const qreal meta = (G::right - G::left) / 2;
    painter.setPen(grigio);
    if (pagina + 1 < pageCount())
        testo(painter, QRectF(G::left, G::footerY, meta, 24), QStringLiteral("segue"), PrintText::font(17));
    testo(painter, QRectF(G::left + meta, G::footerY, meta, 24),
        QStringLiteral("Pagina %1 di %2").arg(pagina + 1).arg(pageCount()), font, Qt::AlignRight);
}

} // namespace quillora::service
