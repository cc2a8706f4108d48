#pragma once

#include <QString>

namespace quillora::service {

// One `row` of the parameter `item`: a document line as the editors send it, every field the
// text that came (identifiers, kind and figures trimmed). docs/protocol.md, "The row format".
struct ItemRow {
    QString id; // "0" or empty for a line not stored yet
    QString nota;
    QString idIva;
    QString desIva;
    QString imponibile; // the editor's own line total; the service computes its own
    QString nonImponibile; // likewise
    QString tipoImporto; // "imponibile" or "nonImponibile"
    QString quantita;
    QString sconto;
    QString importoUnitario;
    QString idListino; // "-1" or empty: no price-list entry
    QString desListino;

    friend bool operator==(const ItemRow&, const ItemRow&) = default;
};

} // namespace quillora::service
