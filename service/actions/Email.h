#pragma once

#include "http/ActionRegistry.h"
#include "mail/MailMessage.h"

namespace quillora::service {

struct Account;

// Email.do: "EM01" sends one of the working user's document PDFs by e-mail. The message is
// stored in the durable outbox before the answer, and sent by the background sender. Its
// `From` is always the service's configured address, with the user's name in the display name
// and the user's address as `Reply-To`.
class Email {
public:
    static inline const QString actionSend = QStringLiteral("EM01"); // ACTION_EM_SEND_FA
    static constexpr qsizetype maxSubject = 2000;
    static constexpr qsizetype maxText = 20000;

    static void registerActions(ActionRegistry& registry);

    [[nodiscard]] static Answer send(const Parameters& parameters, ActionContext& context);

    // The user as recipients know them: the business name, else name and surname.
    [[nodiscard]] static QString userName(const Account& account);
    // "Studio Verdi via Quillora": the user's business name (or name and surname) and the
    // service's own sender name.
    [[nodiscard]] static QString displayName(const Account& account, const QString& serviceName);
};

} // namespace quillora::service
