#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// One row of a document list.
struct DocumentSummary {
    qint64 id = 0;
    int tipoDocumento = 1;
    QString numero;
    QString data; // yyyy-MM-dd, as stored
    QString ragSociale;
    QString oggetto;
    qint64 totale = 0; // cents
    bool mittenteLiquidato = false;
    bool destinatarioLiquidato = false;
};

} // namespace quillora::service
