/*
 * Measures a document and decides what goes on which page. The constructor runs its steps in a
 * fixed order, table lines, totals, texts and then page cutting, because the texts are trimmed to
 * the height the totals leave and the cutting needs the heights of both. Descriptions may run over
 * several pages, while the VAT summary, totals and texts form one closing block that is kept
 * together on the last page. Text is wrapped by font width, but line heights are fixed numbers per
 * style, and the painter must advance by the same ones.
 */
#include "DocumentLayout.h"

#include "MoneyText.h"
#include "PageGeometry.h"
#include "PrintText.h"

#include <algorithm>

namespace quillora::service {

namespace {

using G = PageGeometry;

// The painter repeats these heights as plain numbers when it draws the closing block: 28, 26 and
// 26 for the VAT summary, 24 before the texts and 10 before a total. A change on one side alone
// makes the drawing drift from what was measured.
constexpr qreal vatTitleHeight = 28;
constexpr qreal vatHeaderHeight = 26;
constexpr qreal vatRowHeight = 26;
constexpr qreal textsGap = 24;
constexpr qreal sectionGap = 12;
constexpr qreal totalGap = 10;
constexpr int maxLabelLines = 3;

const QString ellipsis = QStringLiteral("…");

// Falls back to the given default when the description is blank, and adds the percentage only when
// it is above zero, so a fixed amount prints its label alone.
QString amountLabel(const PrintedAmount& voce, const QString& predefinita)
{
    const QString descrizione = PrintText::oneLine(voce.descrizione);
    const QString base = descrizione.isEmpty() ? predefinita : descrizione;
    return voce.percentuale > 0 ? base + u' ' + MoneyText::percent(voce.percentuale) : base;
}

} // namespace

// Padding counts for each slice, so a table line cut over two pages takes it twice.
qreal DocumentLayout::Slice::height() const
{
    return (to - from) * G::lineHeight + 2 * G::rowPadding;
}

// A wrapped label takes a full line height per line, and rows other than Normal add the gap above:
// a Net label of two lines is 2 * 38 + 10 = 86 high.
qreal DocumentLayout::TotalRow::height() const
{
    return label.size() * lineHeightOf(weight) + (weight == Weight::Normal ? 0 : totalGap);
}

DocumentLayout::DocumentLayout(const PrintedDocument& documento)
{
    measureLines(documento);
    measureTotals(documento);
    measureTexts(documento);
    paginate();
}

qreal DocumentLayout::vatSummaryHeight(int aliquote)
{
    return vatTitleHeight + vatHeaderHeight + aliquote * vatRowHeight;
}

QFont DocumentLayout::fontOf(Style stile)
{
    switch (stile) {
    case Style::Heading:
        return PrintText::font(16, true);
    case Style::Small:
        return PrintText::font(G::smallPx);
    case Style::Body:
    case Style::Gap:
        break;
    }
    return PrintText::font(17);
}

qreal DocumentLayout::heightOf(Style stile)
{
    switch (stile) {
    case Style::Heading:
        return 26;
    case Style::Small:
        return 20;
    case Style::Body:
        return 23;
    case Style::Gap:
        break;
    }
    return sectionGap;
}

QFont DocumentLayout::fontOf(Weight peso)
{
    switch (peso) {
    case Weight::Total:
        return PrintText::font(19, true);
    case Weight::Net:
        return PrintText::font(G::netPx, true);
    case Weight::Normal:
        break;
    }
    return PrintText::font(G::bodyPx);
}

qreal DocumentLayout::lineHeightOf(Weight peso)
{
    switch (peso) {
    case Weight::Total:
        return 30;
    case Weight::Net:
        return 38;
    case Weight::Normal:
        break;
    }
    return 26;
}

qreal DocumentLayout::descriptionWidth()
{
    return G::quantityX - G::left - 2 * G::cellPadding;
}

qreal DocumentLayout::labelWidth()
{
    return G::right - G::totalsX - G::amountWidth - 2 * G::cellPadding;
}

qreal DocumentLayout::textWidth()
{
    return G::right - G::left;
}

void DocumentLayout::measureLines(const PrintedDocument& documento)
{
    const QFont font = PrintText::font(G::bodyPx);
    m_lines.reserve(documento.righe.size());
    for (const PrintedLine& r : documento.righe) {
        Line riga;
        riga.description = PrintText::wrapped(PrintText::lines(r.descrizione), font, descriptionWidth());
        riga.nonImponibile = r.nonImponibile;
        m_lines.push_back(std::move(riga));
    }
}

void DocumentLayout::measureTotals(const PrintedDocument& documento)
{
    const auto aggiungi = [this](const QString& etichetta, qint64 importo, Weight peso = Weight::Normal) {
        const QFont font = fontOf(peso);
        QStringList linee = PrintText::wrapped(etichetta, font, labelWidth());
        // The ellipsis is added before eliding, so the last kept line shows the cut even when it
        // was short enough by itself.
        if (linee.size() > maxLabelLines) {
            linee = linee.mid(0, maxLabelLines);
            linee.back() = PrintText::elided(linee.back() + ellipsis, font, labelWidth());
        }
        m_totals.push_back({ linee, MoneyText::euro(importo), peso });
    };
    aggiungi(QStringLiteral("Totale competenze"), documento.competenze);
    for (const PrintedAmount& c : documento.contributi)
        aggiungi(amountLabel(c, QStringLiteral("Contributo")), c.importo);
    aggiungi(QStringLiteral("Imponibile"), documento.imponibile);
    aggiungi(QStringLiteral("IVA"), documento.iva);
    if (documento.nonImponibile != 0)
        aggiungi(QStringLiteral("Importi non imponibili"), documento.nonImponibile);
    if (documento.bollo > 0)
        aggiungi(QStringLiteral("Imposta di bollo"), documento.bollo);
    aggiungi(QStringLiteral("Totale documento"), documento.totale, Weight::Total);
    // Withholdings are kept back by the client: printed as what comes off the total.
    for (const PrintedAmount& r : documento.ritenute)
        aggiungi(amountLabel(r, QStringLiteral("Ritenuta")), -r.importo);
    aggiungi(QStringLiteral("Netto a pagare"), documento.nettoAPagare, Weight::Net);

    qreal totaliAltezza = 0;
    for (const TotalRow& t : m_totals)
        totaliAltezza += t.height();
    // The two blocks stand side by side, so the taller one counts. One VAT rate gives 28 + 26 + 26
    // = 80; the five fixed totals with one-line labels give 3 * 26 + 40 + 48 = 166, so 166 is
    // kept.
    m_columnsHeight = std::max(vatSummaryHeight(int(documento.riepilogoIva.size())), totaliAltezza);
}

void DocumentLayout::measureTexts(const PrintedDocument& documento)
{
    const auto testo = [this](const QString& text, Style stile) {
        const QStringList linee = PrintText::wrapped(text, fontOf(stile), textWidth());
        for (const QString& l : linee)
            m_texts.push_back({ l, stile, heightOf(stile) });
    };
    // The gap goes only between blocks: a section that opens the texts starts straight with its
    // heading.
    const auto sezione = [this](const QString& titolo) {
        if (!m_texts.empty())
            m_texts.push_back({ QString(), Style::Gap, heightOf(Style::Gap) });
        m_texts.push_back({ titolo, Style::Heading, heightOf(Style::Heading) });
    };

    for (const PrintedVatRate& a : documento.riepilogoIva) {
        const QString dicitura = PrintText::oneLine(a.dicitura);
        if (dicitura.isEmpty())
            continue;
        const QString natura = PrintText::oneLine(a.natura);
        testo(natura.isEmpty() ? dicitura : natura + QStringLiteral(" – ") + dicitura, Style::Small);
    }
    if (documento.bollo > 0)
        testo(PrintText::oneLine(documento.printedStampDutyWording()), Style::Small);

    const QString pagamento = PrintText::oneLine(documento.pagamento);
    const QString pagamentoTesto = PrintText::lines(documento.pagamentoTesto);
    const QString iban = PrintText::oneLine(documento.emittente.iban);
    if (!pagamento.isEmpty() || !pagamentoTesto.isEmpty() || !iban.isEmpty()) {
        sezione(QStringLiteral("Pagamento"));
        if (!pagamento.isEmpty())
            testo(pagamento, Style::Body);
        if (!pagamentoTesto.isEmpty())
            testo(pagamentoTesto, Style::Body);
        if (!iban.isEmpty())
            testo(QStringLiteral("IBAN ") + iban, Style::Body);
    }
    const QString nota = PrintText::lines(documento.nota);
    if (!nota.isEmpty()) {
        sezione(QStringLiteral("Note"));
        testo(nota, Style::Body);
    }

    // The closing block must fit one page on its own: what does not fit is cut from the end (the
    // note comes last), and the last line kept says so.
    const qreal massimo = G::bodyEnd - G::tableY - m_columnsHeight - textsGap;
    qreal altezza = 0;
    for (const TextLine& l : m_texts)
        altezza += l.height;
    if (altezza > massimo) {
        const auto vuota = [](const TextLine& l) { return l.style == Style::Heading || l.style == Style::Gap; };
        // Headings and gaps left at the end go too, even if the rest already fits, so that no
        // title stands without content. When the columns leave no room, this empties the list.
        while (!m_texts.empty() && (altezza > massimo || vuota(m_texts.back()))) {
            altezza -= m_texts.back().height;
            m_texts.pop_back();
        }
        if (!m_texts.empty()) {
            TextLine& ultima = m_texts.back();
            ultima.text = PrintText::elided(ultima.text + ellipsis, fontOf(ultima.style), textWidth());
        }
    }
    m_textsHeight = altezza;
}

// Walks down the page with y, the next free position, and opens a new page when something does not
// fit. The first page keeps the table header even when the document has no lines.
void DocumentLayout::paginate()
{
    const qreal inizio = G::tableY + G::tableHeaderHeight;
    m_pages.push_back({});
    qreal y = inizio;
    const auto nuovaPagina = [&](bool tabella) {
        m_pages.push_back({});
        m_pages.back().hasTable = tabella;
        y = tabella ? inizio : G::tableY;
    };

    for (int i = 0; i < int(m_lines.size()); ++i) {
        // An empty description still takes one printed line, since the row's figures need it.
        const int linee = std::max(1, m_lines[size_t(i)].lineCount());
        const Slice intera { i, 0, linee };
        // A line goes whole onto the next page when it fits there; only a line taller than a
        // page is cut, filling each page it crosses.
        if (y + intera.height() > G::bodyEnd && intera.height() <= G::bodyEnd - inizio)
            nuovaPagina(true);
        int da = 0;
        while (da < linee) {
            // Counts the whole printed lines that fit between y and the body's end once both
            // paddings are taken off. At zero the slice is tried again on a new page, so a fresh
            // page must hold at least one line for the loop to end.
            const int entrano = int((G::bodyEnd - y - 2 * G::rowPadding) / G::lineHeight);
            if (entrano <= 0) {
                nuovaPagina(true);
                continue;
            }
            const Slice pezzo { i, da, std::min(linee, da + entrano) };
            m_pages.back().slices.push_back(pezzo);
            y += pezzo.height();
            da = pezzo.to;
            if (da < linee)
                nuovaPagina(true);
        }
    }

    // The closing block is not split: if the gap and the whole block do not fit below the table,
    // it goes to a page without a table, starting where the table header would stand.
    // measureTexts() trimmed the texts to the room on such a page.
    const qreal chiusura = m_columnsHeight + (m_texts.empty() ? 0 : textsGap + m_textsHeight);
    if (y + G::closingGap + chiusura > G::bodyEnd)
        nuovaPagina(false);
    else
        y += G::closingGap;
    m_pages.back().hasClosing = true;
    m_pages.back().closingY = y;
}

} // namespace quillora::service
