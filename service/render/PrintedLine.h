#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// One line of a printed document. Quantity, unit price and discount stay the plain decimal texts
// that the line keeps (a unit price may carry four decimals, more than cents hold); the total is
// in cents.
struct PrintedLine {
    QString descrizione; // several lines allowed
    QString quantita = QStringLiteral("1");
    QString prezzoUnitario = QStringLiteral("0");
    QString sconto = QStringLiteral("0"); // percent of the unit price
    QString aliquota; // the VAT rate's short label, e.g. "22%" or "0% N2.2"
    qint64 importo = 0;
    bool nonImponibile = false; // outside the VAT base, e.g. expenses paid on the client's behalf
};

} // namespace quillora::service
