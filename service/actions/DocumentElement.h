#pragma once

#include "documents/Document.h"
#include "documents/StoredFile.h"
#include "fiscal/VatCode.h"
#include "http/Element.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace quillora::service {

// A loaded document as the editors read it (`fattura`, `preventivo`): its own fields, the
// counterparty and the settlement flag of its side, its lines, its totals and percentages, its PDF
// and its files. A sales-side document names its client (destinatario...), a purchase invoice its
// supplier (mittente...) and its registration number and date.
class DocumentElement {
public:
    [[nodiscard]] static Element of(const QString& name, const Document& document,
        const QHash<qint64, VatCode>& vatCodes, const std::optional<StoredFile>& pdf,
        const std::vector<StoredFile>& files);
    // A date as the client shows and sends it, dd/MM/yyyy; empty for none.
    [[nodiscard]] static QString clientDate(const QDate& date);
    // `pdf` with the file's `id` and `value` (its name).
    [[nodiscard]] static Element pdf(const StoredFile& file);
};

} // namespace quillora::service
