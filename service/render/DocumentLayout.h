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
        QStringList description;
        bool nonImponibile = false;
        [[nodiscard]] int lineCount() const { return int(description.size()) + (nonImponibile ? 1 : 0); }
    };
    // The printed lines [from, to) of a table line on one page; a line taller than a page goes on.
    struct Slice {
        int line = 0;
        int from = 0;
        int to = 0;
        [[nodiscard]] qreal height() const;
    };
    struct Page {
        std::vector<Slice> slices;
        bool hasTable = true; // false on a page that holds only the closing block
        bool hasClosing = false;
        qreal closingY = 0;
    };
    enum class Weight { Normal, Total, Net };
    // One row of the totals: its label (wrapped), its amount, and how it stands out.
    struct TotalRow {
        QStringList label;
        QString amount;
        Weight weight = Weight::Normal;
        [[nodiscard]] qreal height() const;
    };
    enum class Style { Heading, Body, Small, Gap };
    // One printed line of the text below the totals: wordings, payment, note.
    struct TextLine {
        QString text;
        Style style = Style::Body;
        qreal height = 0;
    };

    explicit DocumentLayout(const PrintedDocument& documento);

    [[nodiscard]] const std::vector<Line>& lines() const { return m_lines; }
    [[nodiscard]] const std::vector<Page>& pages() const { return m_pages; }
    [[nodiscard]] const std::vector<TotalRow>& totals() const { return m_totals; }
    [[nodiscard]] const std::vector<TextLine>& texts() const { return m_texts; }
    // The height of the VAT summary and totals side by side.
    [[nodiscard]] qreal columnsHeight() const { return m_columnsHeight; }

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

    std::vector<Line> m_lines;
    std::vector<Page> m_pages;
    std::vector<TotalRow> m_totals;
    std::vector<TextLine> m_texts;
    qreal m_columnsHeight = 0;
    qreal m_textsHeight = 0;
};

} // namespace quillora::service
