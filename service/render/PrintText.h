#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quillora::service {

// Fonts and text measuring for the printed page. Every size is in page units (pixels of the page
// picture); measuring never asks the target device, so the PDF and the picture break lines at the
// same places.
class PrintText {
public:
    // DejaVu Sans: it has the accented letters and the euro sign, and the PDF embeds it.
    [[nodiscard]] static QFont font(int pixelSize, bool bold = false);
    [[nodiscard]] static qreal width(const QString& text, const QFont& font);
    // The text cut to width, ending in "…" when it was cut.
    [[nodiscard]] static QString elided(const QString& text, const QFont& font, qreal width);
    // The text broken into lines no wider than width: at word boundaries, inside a word that is
    // wider than a line on its own; every "\n" starts a new line.
    [[nodiscard]] static QStringList wrapped(const QString& text, const QFont& font, qreal width);
    // A field that stands on one line: breaks and tabs become spaces, control characters go,
    // runs of spaces shrink to one.
    [[nodiscard]] static QString oneLine(const QString& text);
    // A field of several lines: line breaks kept ("\r\n" and "\r" become "\n"), tabs become spaces,
    // other control characters go.
    [[nodiscard]] static QString lines(const QString& text);
};

} // namespace quillora::service
