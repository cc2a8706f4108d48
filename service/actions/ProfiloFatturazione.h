#pragma once

#include "accounts/BillingProfile.h"
#include "http/ActionRegistry.h"

#include <QSqlDatabase>

#include <variant>

namespace quillora::service {

// "UT61" (GestioneUtente.do): the whole billing profile saved at once. Every field is checked
// first; the first problem refuses the save with a message naming its field, and nothing is
// written. Answered as "UT64" is, with the new profile.
class ProfiloFatturazione {
public:
    static inline const QString actionSave = QStringLiteral("UT61"); // ACTION_UT_SAVE_PF

    static void registerActions(ActionRegistry& registry);

    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);

    // The profile the parameters describe, or the refusal's message. A field the request does
    // not carry is empty: the save replaces the whole profile. Throws StoreError.
    [[nodiscard]] static std::variant<BillingProfile, QString> read(
        const Parameters& parameters, const QSqlDatabase& db);
};

} // namespace quillora::service
