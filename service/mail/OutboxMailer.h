#pragma once

#include "Mailer.h"

#include <QString>

namespace quillora::service {

class Clock;

// Without an SMTP server, mail goes into a folder: one RFC 5322 file per message, named
// "<UTC time>-<random>.eml", written to a temporary file and renamed, so that whoever reads
// the folder never sees half a message. Files are readable by the owner only: they hold links.
class OutboxMailer final : public Mailer {
public:
    OutboxMailer(QString directory, const Clock& clock);

    [[nodiscard]] Delivery deliver(const OutgoingMail& mail) override;

private:
    const QString m_directory;
    const Clock& m_clock;
};

} // namespace quillora::service
