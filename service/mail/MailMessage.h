#pragma once

#include <QString>

namespace quillora::service {

// One outgoing plain-text message; the sender is the service's configured address.
struct MailMessage {
    QString to; // one address
    QString subject;
    QString body; // plain text, lines separated by "\n"
};

} // namespace quillora::service
