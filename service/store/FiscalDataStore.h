#pragma once

#include "fiscal/FiscalProfile.h"
#include "fiscal/VatCode.h"

#include <QHash>
#include <QSqlDatabase>

namespace quillora::service {

// What the document arithmetic reads from the database: the VAT codes of the reference list and
// the issuer's profile figures. Both throw StoreError.
class FiscalDataStore {
public:
    // Every VAT code (the ivaXCombo entries) with its rate and nature, by id.
    [[nodiscard]] static QHash<qint64, VatCode> vatCodes(const QSqlDatabase& db);

    // The withholding share, the ceiling and the stamp duty of the user's profile: each the
    // billing profile's own where it sets one, else its profession's default (the `professione`
    // list), else FiscalProfile's default.
    [[nodiscard]] static FiscalProfile profile(const QSqlDatabase& db, qint64 idUtente);
};

} // namespace quillora::service
