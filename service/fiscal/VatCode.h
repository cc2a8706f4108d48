#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// One entry of the VAT list (ivaXCombo): a rate, and for a 0 % entry the nature that says why no
// VAT is charged (N1 excluded, N2.2 flat-rate scheme, N4 exempt, ...).
struct VatCode {
    QString id; // the entry's `data`
    qint64 aliquota = 0; // the rate in hundredths of a percent: 2200 is 22 %
    QString natura; // empty for a taxed rate
    QString etichetta;

    friend bool operator==(const VatCode&, const VatCode&) = default;
};

} // namespace quillora::service
