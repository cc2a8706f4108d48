#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// One rate of a printed document's VAT summary. A 0 % rate names its nature and carries the legal
// wording that the invoice must show for it.
struct PrintedVatRate {
    QString aliquota; // e.g. "22%" or "0%"
    QString natura; // e.g. "N2.2"; empty for a taxed rate
    QString dicitura; // e.g. "Operazione non soggetta ... regime forfettario"
    qint64 imponibile = 0; // cents
    qint64 imposta = 0; // cents
};

} // namespace quillora::service
