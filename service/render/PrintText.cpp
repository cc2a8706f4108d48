#include "PrintText.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace quillora::service {

QFont PrintText::font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Hinting would fit glyphs to the picture's pixel grid and change widths the PDF does not have.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // Latin text needs no shaping; shaping would set ligatures ("ﬁ"), which reach the PDF's text
    // as one character, so that "Bonifico" could no longer be found or copied.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

qreal PrintText::width(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

QString PrintText::elided(const QString& text, const QFont& font, qreal width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

QStringList PrintText::wrapped(const QString& text, const QFont& font, qreal width)
{
    QStringList out;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString& paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return out;
}

QString PrintText::oneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += u' ';
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out.simplified();
}

QString PrintText::lines(const QString& text)
{
    QString in = text;
    in.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out;
    out.reserve(in.size());
    for (const QChar c : std::as_const(in)) {
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += u'\n';
        else if (c == u'\t')
            out += u' ';
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    // Blank lines at either end would only push the next block down.
    while (out.startsWith(u'\n'))
        out.remove(0, 1);
    while (out.endsWith(u'\n') || out.endsWith(u' '))
        out.chop(1);
    return out;
}

} // namespace quillora::service
