#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// "UT72" (GestioneUtente.do): the user's own data and sign-in credentials: first name, surname,
// user name, e-mail and password. A new user name must be free; a new user name or password needs
// the current password and ends every other session of the user (the one making the request
// stays open). A password is never sent back.
class ProfiloUtente {
public:
    static inline const QString actionSave = QStringLiteral("UT72"); // ACTION_UT_SAVE_PU

    static void registerActions(ActionRegistry& registry);

    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
