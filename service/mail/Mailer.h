#pragma once

#include "MailMessage.h"

#include <QString>

namespace quillora::service {

// Delivers one message, synchronously: to an SMTP server or into the outbox folder.
class Mailer {
public:
    virtual ~Mailer() = default;
    // False with a reason fit for the log (no recipient, no body) when the message was not
    // delivered.
    [[nodiscard]] virtual bool deliver(const MailMessage& message, QString* error) = 0;
};

} // namespace quillora::service
