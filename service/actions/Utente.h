#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// The endpoint family GestioneUtente.do, accounts: sign-in, reload, sign-out, registration, reminder.
class Utente {
public:
    static inline const QString actionLogin = QStringLiteral("UT62"); // ACTION_UT_LOGIN, no session
    static inline const QString actionLoad = QStringLiteral("UT64"); // ACTION_UT_LOAD, session
    static inline const QString actionRegister = QStringLiteral("UT66"); // ACTION_UT_REG, no session
    static inline const QString actionReminder = QStringLiteral("UT67"); // ACTION_UT_PWLOST, no session
    static inline const QString actionLogout = QStringLiteral("UT70"); // ACTION_UT_LOGOUT, session
    // return_cod of an accepted registration.
    static inline const QString codeRegistered = QStringLiteral("1");

    static void registerActions(ActionRegistry& registry);

    // "UT62": user name and password; one refusal for a wrong name and a wrong password alike,
    // slowed down and then locked after repeated failures of one name.
    [[nodiscard]] static Answer login(const Parameters& parameters, ActionContext& context);
    // "UT64": the signed-in user's profile and payment methods again, with the session's token.
    [[nodiscard]] static Answer load(const Parameters& parameters, ActionContext& context);
    // "UT70": ends the request's session; its token names none from then on.
    [[nodiscard]] static Answer logout(const Parameters& parameters, ActionContext& context);
    // "UT67": mails every account of the address its user name and a one-time link to the
    // reset page; answers alike whether the address is known or not.
    [[nodiscard]] static Answer reminder(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
