#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// The payment methods of GestioneUtente.do: list ("UT60.03"), save ("UT60.01") and delete
// ("UT60.02"). All three answer "UT60.03" with the user's methods; a save or a deletion also
// with `idSaved`. Only the working user's own methods can be changed or deleted: an id of any
// other (another owner's, a deleted one) is refused and nothing changes.
class ModalitaPagamento {
public:
    static inline const QString actionList = QStringLiteral("UT60.03"); // ACTION_UT_MP_LIST
    static inline const QString actionSave = QStringLiteral("UT60.01"); // ACTION_UT_MP_SAVE
    static inline const QString actionDelete = QStringLiteral("UT60.02"); // ACTION_UT_MP_CANCEL

    static constexpr qsizetype maxLabel = 200;
    static constexpr qsizetype maxText = 4000;

    static void registerActions(ActionRegistry& registry);

    [[nodiscard]] static Answer list(const Parameters& parameters, ActionContext& context);
    // `idModPagamento` absent or empty: a new method. `descrizione` its name (required),
    // `testo` its text, `isDefault` "true" to make it the one new documents preselect.
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
    [[nodiscard]] static Answer remove(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
