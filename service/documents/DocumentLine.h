#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillora::service {

// One line of a document. Quantity, unit price and discount are plain decimal texts as entered
// (a unit price may carry four decimals); the line's total is in cents.
struct DocumentLine {
    static inline const QString imponibile = QStringLiteral("imponibile");
    static inline const QString nonImponibile = QStringLiteral("nonImponibile");

    qint64 id = 0;
    QString nota; // the description
    QString quantita = QStringLiteral("1");
    QString importoUnitario = QStringLiteral("0");
    QString sconto = QStringLiteral("0"); // percent of the unit price
    int idIva = 1; // a codice_iva id, the ivaXCombo `data`
    QString tipoImporto = imponibile;
    qint64 importo = 0; // cents
    std::optional<qint64> idListino;
    QString desListino;

    friend bool operator==(const DocumentLine&, const DocumentLine&) = default;
};

} // namespace quillora::service
