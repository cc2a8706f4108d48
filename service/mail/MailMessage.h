#pragma once

#include "MailAddress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillora::service {

// A file sent with a message: its name as the recipient sees it, its type and its bytes.
struct MailAttachment {
    QString fileName;
    QByteArray contentType; // e.g. "application/pdf"
    QByteArray content;
};

// One outgoing message. The sender's address is always the service's configured one; a message
// may put its own display name on it ("Studio Verdi via Quillora") and name where replies go.
struct MailMessage {
    QString to; // one address
    QString subject;
    QString body; // plain text, lines separated by "\n"
    QStringList cc; // copy addresses, shown in the message
    QStringList bcc; // further recipients of the envelope only, never written into the message
    QString senderName; // the From display name; empty: the configured sender's own
    std::optional<MailAddress::Mailbox> replyTo;
    std::vector<MailAttachment> attachments; // none: a plain text message

    // Every envelope recipient: to, cc and bcc, in this order.
    [[nodiscard]] QStringList recipients() const { return QStringList { to } + cc + bcc; }
};

} // namespace quillora::service
