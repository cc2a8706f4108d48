#pragma once

#include "MailAddress.h"
#include "MailSettings.h"
#include "Mailer.h"

namespace quillora::service {

class Clock;

// Mail through an SMTP server with libcurl: smtps:// is TLS from the first byte, smtp:// with
// STARTTLS required when the settings ask for it; certificates and host names are verified.
class SmtpMailer final : public Mailer {
public:
    SmtpMailer(MailSettings settings, MailAddress::Mailbox from, const Clock& clock);

    [[nodiscard]] bool deliver(const MailMessage& message, QString* error) override;

private:
    const MailSettings m_settings;
    const MailAddress::Mailbox m_from;
    const Clock& m_clock;
};

} // namespace quillora::service
