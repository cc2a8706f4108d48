#pragma once

#include "MailAddress.h"
#include "Mailer.h"

#include <QString>

namespace quillora::service {

class Clock;

// Without an SMTP server, mail goes into a folder: one RFC 5322 file per message, named
// "<UTC time>-<random>.eml", written to a temporary file and renamed, so that whoever reads
// the folder never sees half a message. Files are readable by the owner only: they hold links.
class OutboxMailer final : public Mailer {
public:
    OutboxMailer(QString directory, MailAddress::Mailbox from, const Clock& clock);

    [[nodiscard]] bool deliver(const MailMessage& message, QString* error) override;

private:
    const QString m_directory;
    const MailAddress::Mailbox m_from;
    const Clock& m_clock;
};

} // namespace quillora::service
