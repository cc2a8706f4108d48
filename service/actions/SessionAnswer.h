#pragma once

#include "accounts/Account.h"
#include "accounts/PaymentMethod.h"
#include "http/ActionRegistry.h"

#include <QSqlDatabase>

#include <vector>

namespace quillora::service {

// The answer that opens or renews a session ("UT62" sign-in, "UT64" reload): the token, the
// jsessionid, the profile and the user's payment methods. A password never goes back: the
// profile's `password` is always empty.
class SessionAnswer {
public:
    // Inside a write transaction: clears the name's sign-in failures, drops expired sessions,
    // opens a new session for the account and answers "UT62" with it.
    [[nodiscard]] static Answer open(const QSqlDatabase& db, const ServiceEnvironment& env, const Account& account,
        const QString& device, const QString& appType);

    [[nodiscard]] static Answer answer(const QString& code, const Account& account,
        const std::vector<PaymentMethod>& methods, const QString& token, const QString& jsessionid);
    [[nodiscard]] static Element profile(const Account& account);
    [[nodiscard]] static Element paymentMethod(const PaymentMethod& method);
};

} // namespace quillora::service
