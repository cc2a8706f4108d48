#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// A contribution or a withholding as printed in the totals: its label, its rate and its amount.
struct PrintedAmount {
    QString descrizione; // e.g. "Rivalsa INPS" or "Ritenuta d'acconto"
    qint64 percentuale = 0; // hundredths of a percent; 0 prints no rate
    qint64 importo = 0; // cents, as a positive amount
};

} // namespace quillora::service
