#pragma once

#include "http/ActionRegistry.h"

#include <QSqlDatabase>

#include <optional>

namespace quillora::service {

// "UT66", registration. From the form: a new account with a password, answered "1". With
// `fbid`: a Facebook sign-up, accepted only when the provider confirms that `fbToken` belongs to
// `fbid`; it signs in the account of that Facebook id, made first when there is none, and
// answers like a sign-in ("UT62").
class Registrazione {
public:
    static constexpr qsizetype maxName = 100;
    static constexpr qsizetype maxEmail = 254;
    static constexpr qsizetype minUserName = 3;
    static constexpr qsizetype maxUserName = 254;

    [[nodiscard]] static Answer handle(const Parameters& parameters, ActionContext& context);

    // The first problem of the form, as the refusal's message: the required fields in the order
    // the client checks them, then lengths and formats, then the profession's existence.
    [[nodiscard]] static std::optional<QString> problem(const Parameters& parameters, const QSqlDatabase& db);

private:
    [[nodiscard]] static Answer fromForm(const Parameters& parameters, ActionContext& context);
    [[nodiscard]] static Answer fromFacebook(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
