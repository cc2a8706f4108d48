#pragma once

#include "MailAddress.h"
#include "MailMessage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora::service {

// A message as RFC 5322 text: CRLF lines, UTF-8 plain text in quoted-printable, the subject and
// display names as RFC 2047 encoded words where they are not plain ASCII, and the attachments
// as base64 parts of a multipart/mixed message. No line is longer than 78 characters.
class MimeMessage {
public:
    // Nullopt when a recipient, the reply address or the sender, once stripped of control
    // characters, is no plausible address.
    [[nodiscard]] static std::optional<QByteArray> compose(
        const MailMessage& message, const MailAddress::Mailbox& from, qint64 nowMs);

    // A header's text after "Name: " (`used` characters of the first line taken): itself when
    // printable ASCII that fits, folded at blanks onto continuation lines when it is long, else
    // "=?UTF-8?B?...?=" words on lines of their own. Control characters are dropped first.
    [[nodiscard]] static QByteArray encodeHeaderText(const QString& text, qsizetype used = 9);
    // Quoted-printable lines of at most 76 characters, CRLF line ends. A "." that would begin a
    // line, after a line break or after a soft break, is encoded too, so that no SMTP server can
    // read it as the end of the message, whatever its client does.
    [[nodiscard]] static QByteArray quotedPrintable(const QString& text);
    // An attachment's file name made safe for a header: letters, digits, blank, ".", "-" and
    // "_" kept, anything else a "-"; never empty.
    [[nodiscard]] static QString safeFileName(const QString& name);
};

} // namespace quillora::service
