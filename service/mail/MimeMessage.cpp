/*
 * Turns a MailMessage into the bytes of a complete mail: header lines, an empty line, then the
 * quoted-printable body. compose() refuses implausible addresses first, then encodes the sender's
 * name and the subject for the header and the text for the body. The results are plain byte arrays
 * with CRLF line ends; sending or storing them is left to the caller.
 */
#include "MimeMessage.h"

#include "accounts/Secrets.h"

#include <QDateTime>
#include <QStringList>

namespace quillora::service {

namespace {

// UTF-8 bytes per encoded word: 48 base64 characters, so that even the first line, after
// "Subject: ", stays within 76 characters.
constexpr qsizetype maxEncodedChunk = 36;

// Text containing "=?" counts as not plain, because a mail reader could take it for an encoded
// word; it is then encoded like accented text.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return !text.contains(u"=?");
}

// Splits UTF-8 at character boundaries into pieces of at most `max` bytes.
QList<QByteArray> utf8Chunks(const QByteArray& utf8, qsizetype max)
{
    QList<QByteArray> chunks;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(start + max, utf8.size());
        // Steps back while the cut would fall inside a character. With 35 ASCII bytes followed by
        // "è" and a max of 36, end moves from 36 to 35 and "è" opens the next piece. max must be
        // at least 4, the longest UTF-8 character, or a piece could come out empty and the loop
        // would not advance.
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        chunks.append(utf8.mid(start, end - start));
        start = end;
    }
    return chunks;
}

QByteArray hexByte(unsigned char b)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out("=");
    out += digits[b >> 4];
    out += digits[b & 0xF];
    return out;
}

// Encodes one line without its line end. A blank at the end becomes =20 or =09, since mail
// transport may strip trailing blanks; "=" becomes =3D. A leading dot becomes =2E, because a line
// of a single dot ends the message in SMTP.
QByteArray qpLine(const QByteArray& line)
{
    QByteArray out;
    qsizetype width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        QByteArray token;
        if ((b == ' ' || b == '\t') && !last)
            token = QByteArray(1, char(b));
        else if (b >= 33 && b <= 126 && b != '=' && !(b == '.' && i == 0))
            token = QByteArray(1, char(b));
        else
            token = hexByte(b);
        // Room for the soft break "=" within 76 characters.
        if (width + token.size() > 75) {
            // Tokens are kept whole: at width 73 a three-byte escape would reach 76, so it moves
            // to the next line.
            out += "=\r\n";
            width = 0;
        }
        out += token;
        width += token.size();
    }
    return out;
}

QByteArray mailbox(const MailAddress::Mailbox& box)
{
    const QByteArray address = '<' + box.address.toUtf8() + '>';
    if (box.name.isEmpty())
        return box.address.toUtf8();
    // The name goes between quotes without escaping, so it must hold no quote or backslash, as
    // parseMailbox() ensures.
    if (isPlainAscii(box.name))
        return '"' + box.name.toUtf8() + "\" " + address;
    // An encoded word stands outside quotes, since readers do not decode it within a quoted
    // string.
    return MimeMessage::encodeHeaderText(box.name) + ' ' + address;
}

} // namespace

QByteArray MimeMessage::encodeHeaderText(const QString& text)
{
    // Cleaned before the plain test, so a line break in the text is removed and does not force
    // encoding.
    const QString clean = MailAddress::headerValue(text);
    if (isPlainAscii(clean))
        return clean.toUtf8();
    QByteArray out;
    for (const QByteArray& chunk : utf8Chunks(clean.toUtf8(), maxEncodedChunk)) {
        // Continues the header on a new line. Readers ignore white space between adjacent encoded
        // words, so the pieces join without a gap.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    }
    return out;
}

QByteArray MimeMessage::quotedPrintable(const QString& text)
{
    QString normalised = text;
    // CRLF goes first; replacing a lone CR earlier would turn one line break into two.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    QByteArray out;
    const QStringList lines = normalised.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += qpLine(lines[i].toUtf8());
        if (i + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

std::optional<QByteArray> MimeMessage::compose(
    const MailMessage& message, const MailAddress::Mailbox& from, qint64 nowMs)
{
    const QString to = MailAddress::headerValue(message.to).trimmed();
    if (!MailAddress::isPlausible(to) || !MailAddress::isPlausible(from.address))
        return std::nullopt;
    const QString domain = from.address.mid(from.address.indexOf(u'@') + 1);
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);

    QByteArray out;
    // Writes the value as given, so callers must pass only encoded, checked or constant text.
    const auto header = [&out](const char* name, const QByteArray& value) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    };
    header("Date", date.toString(Qt::RFC2822Date).toLatin1());
    header("From", mailbox(from));
    header("To", to.toUtf8());
    header("Subject", encodeHeaderText(message.subject));
    // A random part under the sender's domain gives each message its own id.
    header("Message-ID", '<' + Secrets::randomHex(16).toLatin1() + '@' + domain.toUtf8() + '>');
    header("MIME-Version", "1.0");
    header("Content-Type", "text/plain; charset=UTF-8");
    header("Content-Transfer-Encoding", "quoted-printable");
    header("Auto-Submitted", "auto-generated");
    // The empty line ends the header; whatever follows is body.
    out += "\r\n";
    out += quotedPrintable(message.body);
    out += "\r\n";
    return out;
}

} // namespace quillora::service
