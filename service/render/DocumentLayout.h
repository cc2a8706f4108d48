#pragma once

#include "PrintedDocument.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillora::service {

// A document measured and cut into pages: every text that wraps is broken into its lines once,
// here, and the painter draws those lines, so each page holds exactly what was measured for it.
class DocumentLayout {
public:
    // A line of the table as printed lines: its wrapped description, then the non-taxable mark.
    struct Line {
        QStringList descrizione;
        bool nonImponibile = false;
        [[nodiscard]] int lineCount() const { return int(descrizione.size()) + (nonImponibile ? 1 : 0); }
    };
    // The printed lines [da, a) of a table line on one page; a line taller than a page goes on.
    struct Slice {
        int riga = 0;
        int da = 0;
        int a = 0;
        [[nodiscard]] qreal altezza() const;
    };
    struct Page {
        std::vector<Slice> pezzi;
        bool tabella = true; // false on a page that holds only the closing block
        bool chiusura = false;
        qreal chiusuraY = 0;
    };
    enum class Weight { Normal, Total, Net };
    // One row of the totals: its label (wrapped), its amount, and how it stands out.
    struct TotalRow {
        QStringList etichetta;
        QString importo;
        Weight peso = Weight::Normal;
        [[nodiscard]] qreal altezza() const;
    };
    enum class Style { Heading, Body, Small, Gap };
    // One printed line of the text below the totals: wordings, payment, note.
    struct TextLine {
        QString testo;
        Style stile = Style::Body;
        qreal altezza = 0;
    };

    explicit DocumentLayout(const PrintedDocument& documento);

    [[nodiscard]] const std::vector<Line>& lines() const { return m_righe; }
    [[nodiscard]] const std::vector<Page>& pages() const { return m_pagine; }
    [[nodiscard]] const std::vector<TotalRow>& totals() const { return m_totali; }
    [[nodiscard]] const std::vector<TextLine>& texts() const { return m_testi; }
    // The height of the VAT summary and totals side by side.
    [[nodiscard]] qreal columnsHeight() const { return m_colonneAltezza; }

    [[nodiscard]] static qreal vatSummaryHeight(int aliquote);
    [[nodiscard]] static QFont fontOf(Style stile);
    [[nodiscard]] static qreal heightOf(Style stile);
    [[nodiscard]] static QFont fontOf(Weight peso);
    [[nodiscard]] static qreal lineHeightOf(Weight peso);
    // The widths the texts are wrapped to, for the painter to clip to the same boxes.
    [[nodiscard]] static qreal descriptionWidth();
    [[nodiscard]] static qreal labelWidth();
    [[nodiscard]] static qreal textWidth();

private:
    void measureLines(const PrintedDocument& documento);
    void measureTotals(const PrintedDocument& documento);
    void measureTexts(const PrintedDocument& documento);
    void paginate();

    std::vector<Line> m_righe;
    std::vector<Page> m_pagine;
    std::vector<TotalRow> m_totali;
    std::vector<TextLine> m_testi;
    qreal m_colonneAltezza = 0;
    qreal m_testiAltezza = 0;
};

} // namespace quillora::service
