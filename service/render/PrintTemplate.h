#pragma once

#include <QColor>
#include <QString>

namespace quillora::service {

// A document template as data: what the one painter (DocumentPainter) reads to give a page its
// look. Every template draws the same content in the same measured layout; templates differ in
// the typefaces of the headings, where the issuer, the recipient and the logo stand, how the
// title and the line table are drawn and in their colours. The default value is the classic one.
struct PrintTemplate {
    // The title line: plain text, or white on a coloured band across the page.
    enum class Title { Plain, Band };
    // The line table: a grey header row with rules between lines, a coloured header row with
    // alternate rows tinted, or rules only.
    enum class Table { Shaded, Banded, Ruled };
    // The recipient's block: a framed box, or a coloured rule on its left.
    enum class Recipient { Box, Rule };

    int id = 1;
    int idTipoDocumento = 1; // the document kind it is for: 1 invoices (and proforma), 6 quotes
    QString nome = QStringLiteral("Classico");
    QString descrizione;

    QString headingFamily = QStringLiteral("DejaVu Serif"); // title and names
    bool headingBold = true;
    bool titleUppercase = false;
    Title title = Title::Plain;
    Table table = Table::Shaded;
    Recipient recipient = Recipient::Box;
    bool issuerOnRight = false; // the issuer's block on the right, the recipient's on the left
    bool logoOnRight = false; // the logo at the far side of the issuer's block
    QString recipientCaption = QStringLiteral("Cliente"); // above a sales document's recipient

    QColor accent = QColor(0x1f, 0x1f, 0x1f); // title band, rules of the recipient, header row
    QColor ink = QColor(0x1f, 0x1f, 0x1f);
    QColor muted = QColor(0x60, 0x60, 0x60);
    QColor rule = QColor(0xb8, 0xb8, 0xb8);
    QColor shade = QColor(0xec, 0xec, 0xec); // header row, net amount, tinted rows
};

} // namespace quillora::service
