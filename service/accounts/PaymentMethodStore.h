#pragma once

#include "PaymentMethod.h"

#include <QSqlDatabase>

#include <optional>

namespace quillora::service {

// Writes to the users' payment methods (AccountStore::paymentMethods lists them). Every function
// takes the owner's idUtente and touches only that user's methods: a method of another owner is
// never changed or removed, whatever id a request names. While a user has methods, exactly one of
// them is the default. Each runs inside the caller's write transaction and throws StoreError.
class PaymentMethodStore {
public:
    // How many methods one user may keep.
    static constexpr int maxPerUser = 100;

    [[nodiscard]] static std::optional<PaymentMethod> find(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    [[nodiscard]] static int count(const QSqlDatabase& db, qint64 idUtente);
    // A new method at the end of the user's order; the default when `makeDefault` or when the
    // user has no other. Returns its id.
    [[nodiscard]] static qint64 insert(const QSqlDatabase& db, qint64 idUtente, const QString& label,
        const QString& testo, bool makeDefault, qint64 now);
    // Changes the user's method `id`; false when the user has none of that id.
    [[nodiscard]] static bool update(const QSqlDatabase& db, qint64 idUtente, qint64 id, const QString& label,
        const QString& testo, bool makeDefault, qint64 now);
    // Removes the user's method `id`; when it was the default, the first remaining one becomes
    // it. Documents naming it keep the text they were saved with. False when the user has none
    // of that id.
    [[nodiscard]] static bool remove(const QSqlDatabase& db, qint64 idUtente, qint64 id);

private:
    static void makeDefault(const QSqlDatabase& db, qint64 idUtente, qint64 id);
};

} // namespace quillora::service
