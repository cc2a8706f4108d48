#pragma once

#include "MailSettings.h"
#include "Mailer.h"

namespace quillora::service {

// Mail through an SMTP server with libcurl: smtps:// is TLS from the first byte, smtp:// with
// STARTTLS required when the settings ask for it; certificates and host names are verified.
class SmtpMailer final : public Mailer {
public:
    explicit SmtpMailer(MailSettings settings);

    // A final refusal (a 5xx reply) is permanent; anything else may pass on another attempt.
    [[nodiscard]] Delivery deliver(const OutgoingMail& mail) override;

private:
    const MailSettings m_settings;
};

} // namespace quillora::service
