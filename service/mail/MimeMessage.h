#pragma once

#include "MailAddress.h"
#include "MailMessage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora::service {

// A message as RFC 5322 text: CRLF lines, UTF-8 plain text in quoted-printable, the subject and
// the sender's name as RFC 2047 encoded words where they are not plain ASCII.
class MimeMessage {
public:
    // Nullopt when the recipient, once stripped of control characters, is no plausible address.
    [[nodiscard]] static std::optional<QByteArray> compose(
        const MailMessage& message, const MailAddress::Mailbox& from, qint64 nowMs);

    // A header's text: itself when printable ASCII, else "=?UTF-8?B?...?=" words folded onto
    // lines of their own. Control characters are dropped first.
    [[nodiscard]] static QByteArray encodeHeaderText(const QString& text);
    // Quoted-printable lines of at most 76 characters, CRLF line ends; a line's leading "." is
    // encoded too, so that no SMTP server can read it as the end of the message.
    [[nodiscard]] static QByteArray quotedPrintable(const QString& text);
};

} // namespace quillora::service
