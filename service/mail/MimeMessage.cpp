/*
 * Turns a message into the bytes that are sent. compose() checks the addresses first, then appends
 * the header lines to one buffer, then the body, alone or as the first part of a multipart message
 * with the attachments. The subject and display names go through the header encoders, the body
 * through quotedPrintable(), attachment bytes through base64Lines(). The functions keep no state
 * between calls, yet composing twice gives different text, because the Message-ID and the boundary
 * are random.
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
// Folded header lines aim at this length; a word longer than a line is encoded instead.
constexpr qsizetype foldWidth = 76;

// A text with "=?" in it does not count as plain: written as it is, a mail reader could take it
// for an encoded word and decode it.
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
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the
        // character's first byte. With `max` 36 and a two-byte letter at bytes 35 and 36, the
        // piece ends before byte 35 and the letter starts the next one. `max` must be at least 4,
        // the longest UTF-8 character, or a piece could be empty and the loop stand still.
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        chunks.append(utf8.mid(start, end - start));
        start = end;
    }
    return chunks;
}

// A full chunk gives 60 characters: 48 of base64 and 12 of framing. Readers drop the line break
// and blank between neighbouring encoded words, so the pieces join without a gap.
QByteArray encodedWords(const QString& text)
{
    QByteArray out;
    for (const QByteArray& chunk : utf8Chunks(text.toUtf8(), maxEncodedChunk)) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    }
    return out;
}

// Plain ASCII folded at blanks; nullopt when a single word does not fit a line.
std::optional<QByteArray> foldedAscii(const QString& text, qsizetype used)
{
    QByteArray out;
    qsizetype width = used;
    const QList<QByteArray> words = text.toLatin1().split(' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray& word = words[i];
        // The first word shares its line with `used` characters, a later one with the leading
        // blank: with 9 used, 67 characters fit at first and 75 afterwards.
        if (word.size() + (i == 0 ? used : 1) > foldWidth)
            return std::nullopt;
        if (i == 0) {
            out += word;
            width += word.size();
        } else if (width + 1 + word.size() > foldWidth) {
            // The blank starts the continuation line: unfolding gives the text back as it was.
            out += "\r\n ";
            out += word;
            width = 1 + word.size();
        } else {
            out += ' ';
            out += word;
            width += 1 + word.size();
        }
    }
    return out;
}

QByteArray hexByte(unsigned char b)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out("=");
    out += digits[b >> 4];
    out += digits[b & 0xF];
    return out;
}

QByteArray qpLine(const QByteArray& line)
{
    QByteArray out;
    qsizetype width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        QByteArray token;
        // A blank or tab at the end of the line is encoded, since mail systems may strip trailing
        // white space. Before a soft break it can stay, as "=" follows it.
        if ((b == ' ' || b == '\t') && !last)
            token = QByteArray(1, char(b));
        else if (b >= 33 && b <= 126 && b != '=')
            token = QByteArray(1, char(b));
        else
            token = hexByte(b);
        // Room for the soft break "=" within 76 characters.
        if (width + token.size() > 75) {
            // The token moves to the next line whole, so that an escape is not split: at width 74,
            // "=E8" would reach 77.
            out += "=\r\n";
            width = 0;
        }
        // Whatever starts an encoded line, a "." is written as its code.
        if (width == 0 && token == ".")
            token = hexByte(b);
        out += token;
        width += token.size();
    }
    return out;
}

// A display name fit for a header: no control characters, no quote or backslash.
QString cleanName(const QString& name)
{
    QString clean = MailAddress::headerValue(name).trimmed();
    clean.remove(u'"');
    clean.remove(u'\\');
    return clean;
}

QByteArray mailbox(const MailAddress::Mailbox& box)
{
    const QByteArray address = '<' + box.address.toUtf8() + '>';
    const QString name = cleanName(box.name);
    if (name.isEmpty())
        return box.address.toUtf8();
    // cleanName() has removed quotes and backslashes, so the quoted form cannot end early. A plain
    // name of 60 characters or more is encoded too, which spreads it over several lines.
    if (isPlainAscii(name) && name.size() < 60)
        return '"' + name.toUtf8() + "\" " + address;
    return encodedWords(name) + "\r\n " + address;
}

// 100 bytes become 136 characters, on lines of 76 and 60. The last line ends in CRLF too; empty
// content gives no line.
QByteArray base64Lines(const QByteArray& content)
{
    const QByteArray encoded = content.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        out += encoded.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

// The accepted characters leave out ";", quotes, blanks and line breaks, so a type cannot add a
// parameter or a header: "image/svg+xml" passes, "text/html; charset=utf-8" does not.
bool isContentType(const QByteArray& type)
{
    if (type.isEmpty() || type.size() > 100 || type.count('/') != 1)
        return false;
    for (const char c : type) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '+'))
            return false;
    }
    return true;
}

} // namespace

QByteArray MimeMessage::encodeHeaderText(const QString& text, qsizetype used)
{
    const QString clean = MailAddress::headerValue(text);
    if (isPlainAscii(clean)) {
        if (used + clean.size() <= foldWidth)
            return clean.toUtf8();
        // Folding fails on a word too long for a line, say 70 characters after "Subject: "; the
        // text is then encoded although it is plain ASCII.
        if (const auto folded = foldedAscii(clean, used))
            return *folded;
    }
    return encodedWords(clean);
}

QByteArray MimeMessage::quotedPrintable(const QString& text)
{
    QString normalised = text;
    // CRLF goes before the lone CR: the other way round, a CRLF would become two line breaks.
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

QString MimeMessage::safeFileName(const QString& name)
{
    QString out;
    for (const QChar c : name.trimmed()) {
        // isLetterOrNumber() accepts letters of any script, so the range check is what keeps the
        // name ASCII. "Fattura 1/2024.pdf" becomes "Fattura 1-2024.pdf".
        const bool keep
            = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u' ' || c == u'.' || c == u'-' || c == u'_';
        out += keep ? c : u'-';
    }
    out = out.left(120).trimmed();
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("documento") : out;
}

std::optional<QByteArray> MimeMessage::compose(
    const MailMessage& message, const MailAddress::Mailbox& from, qint64 nowMs)
{
    const auto clean = [](const QString& address) { return MailAddress::headerValue(address).trimmed(); };
    const QString to = clean(message.to);
    if (!MailAddress::isPlausible(to) || !MailAddress::isPlausible(from.address))
        return std::nullopt;
    QStringList cc;
    for (const QString& address : message.cc) {
        cc.append(clean(address));
        if (!MailAddress::isPlausible(cc.last()))
            return std::nullopt;
    }
    // Blind copies are checked like the other recipients but appear in no header, where every
    // reader would see them.
    for (const QString& address : message.bcc) {
        if (!MailAddress::isPlausible(clean(address)))
            return std::nullopt;
    }
    if (message.replyTo && !MailAddress::isPlausible(message.replyTo->address))
        return std::nullopt;
    const QString domain = from.address.mid(from.address.indexOf(u'@') + 1);
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
    // The message may replace the display name; the address stays the configured one.
    MailAddress::Mailbox sender = from;
    if (!message.senderName.trimmed().isEmpty())
        sender.name = message.senderName;

    QByteArray out;
    const auto header = [&out](const char* name, const QByteArray& value) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    };
    header("Date", date.toString(Qt::RFC2822Date).toLatin1());
    header("From", mailbox(sender));
    if (message.replyTo)
        header("Reply-To", mailbox(*message.replyTo));
    header("To", to.toUtf8());
    if (!cc.isEmpty())
        header("Cc", cc.join(QStringLiteral(",\r\n ")).toUtf8());
    header("Subject", encodeHeaderText(message.subject));
    header("Message-ID", '<' + Secrets::randomHex(16).toLatin1() + '@' + domain.toUtf8() + '>');
    header("MIME-Version", "1.0");
    header("Auto-Submitted", "auto-generated");
    if (message.attachments.empty()) {
        header("Content-Type", "text/plain; charset=UTF-8");
        header("Content-Transfer-Encoding", "quoted-printable");
        out += "\r\n";
        out += quotedPrintable(message.body);
        out += "\r\n";
        return out;
    }
    // The boundary is random: no body line and no base64 line can be it.
    const QByteArray boundary = "=_" + Secrets::randomHex(16).toLatin1();
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"');
    out += "\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += quotedPrintable(message.body);
    // quotedPrintable() ends without a line break, and a boundary must begin a line. base64Lines()
    // brings its own.
    out += "\r\n";
    for (const MailAttachment& a : message.attachments) {
        const QByteArray name = safeFileName(a.fileName).toLatin1();
        const QByteArray type = isContentType(a.contentType) ? a.contentType : "application/octet-stream";
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + type + "; name=\"" + name + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(a.content);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace quillora::service
