#pragma once

#include "RigaDocumento.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The text in which the editors send their lines to the service (the request parameter `item`),
// and the amount text of a line row (`format`).
//
// Row format: one `row` element per line, in the table's order, directly after each other, with
// no enclosing element, no declaration and no white space between any tags. Free texts (`nota`,
// `desIva`, `desListino`) travel as CDATA sections, the other fields as element text. Whatever a
// line's texts hold, the rows stay well-formed XML and parse back to the very same texts:
//   - "]]>" inside a free text splits the section after its "]]", so no section ends early;
//   - a carriage return is written as the reference &#13; between two sections, since a parser
//     would otherwise turn a CR LF into a lone LF;
//   - characters that XML 1.0 does not allow (control characters other than tab, line feed and
//     carriage return, lone surrogates, U+FFFE, U+FFFF) are dropped: no parser would accept them;
//   - element texts are escaped ("&", "<", ">"), which leaves the plain numbers and identifiers
//     that they hold unchanged.
class FormatoRighe : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Sales documents (invoices, proforma, quotes) and purchase invoices order the fields
    // differently: a purchase invoice writes `sconto` directly after `imponibile`.
    enum Ordine { Vendita, Acquisto };
    Q_ENUM(Ordine)

    explicit FormatoRighe(QObject* parent = nullptr);

    // The children of a `row`, in the order of that kind of document.
    [[nodiscard]] static const QStringList& ordineCampi(Ordine ordine);
    // Whether a field travels as a CDATA section.
    [[nodiscard]] static bool inCdata(const QString& campo);

    // The whole table as the value of `item`; no line gives an empty text.
    [[nodiscard]] static QString item(const QList<RigaDocumento>& righe, Ordine ordine = Vendita);
    // One `row` element.
    [[nodiscard]] static QString riga(const RigaDocumento& riga, Ordine ordine = Vendita);
    // A free text as one or more adjacent CDATA sections.
    [[nodiscard]] static QString cdata(const QString& testo);
    // A text as element content.
    [[nodiscard]] static QString testo(const QString& testo);

    // The amount text of a line row: the first "," of the value becomes "."; the figure is shown
    // with 4 decimals when countDecimal is above 3, with 3 when it is 3, else with 2 (ties half
    // away from zero), "." between thousands and "," before the decimals, followed directly by
    // the symbol; a negative figure shows the minus, the symbol, then the figure ("- €1.234,50").
    // Empty for a value that is no figure: a row never shows a figure it was not given.
    Q_INVOKABLE [[nodiscard]] static QString format(const QString& value, const QString& simbolo);
    // The decimals a value asks for, as the numeric inputs count them: the length of the part
    // after the first point, 0 when there is none or when that part is all zeros.
    Q_INVOKABLE [[nodiscard]] static int countDecimal(const QString& value);
};
