/*
 * Decides which addresses may appear in outgoing mail and strips control characters from header
 * text. parseMailbox() relies on both other methods: headerValue() to detect control characters,
 * isPlausible() to judge the extracted address. The checks are purely textual; no domain is looked
 * up.
 */
#include "MailAddress.h"

namespace quillora::service {

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)
        || c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

} // namespace

bool MailAddress::isPlausible(QStringView address)
{
    if (address.isEmpty() || address.size() > 254)
        return false;
    const qsizetype at = address.indexOf(u'@');
    // The index of the @ equals the length of the local part, so this refuses a missing or leading
    // @, a local part over 64, and a second @.
    if (at <= 0 || at > 64 || address.indexOf(u'@', at + 1) >= 0)
        return false;
    const QStringView domain = address.mid(at + 1);
    if (domain.size() < 3 || !domain.contains(u'.') || domain.startsWith(u'.') || domain.endsWith(u'.')
        || domain.contains(u"..") || address.startsWith(u'.') || address.mid(0, at).endsWith(u'.'))
        return false;
    for (const QChar c : address) {
        if (isControl(c) || c.isSpace() || QStringView(u"<>()[],;:\"\\").contains(c))
            return false;
    }
    return true;
}

std::optional<MailAddress::Mailbox> MailAddress::parseMailbox(QStringView text)
{
    // Text with control characters is refused here, not silently cleaned.
    if (headerValue(text) != text)
        return std::nullopt;
    const QStringView trimmed = text.trimmed();
    const qsizetype open = trimmed.lastIndexOf(u'<');
    Mailbox box;
    if (open >= 0) {
        if (!trimmed.endsWith(u'>'))
            return std::nullopt;
        box.name = trimmed.left(open).trimmed().toString();
        if (box.name.size() >= 2 && box.name.startsWith(u'"') && box.name.endsWith(u'"'))
            box.name = box.name.mid(1, box.name.size() - 2);
        box.address = trimmed.mid(open + 1, trimmed.size() - open - 2).trimmed().toString();
    } else {
        box.address = trimmed.toString();
    }
    // A quote or backslash left inside the name would break the quoted form in which MimeMessage
    // writes it.
    if (!isPlausible(box.address) || box.name.contains(u'"') || box.name.contains(u'\\'))
        return std::nullopt;
    return box;
}

QString MailAddress::headerValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (!isControl(c))
            out += c;
    }
    return out;
}

} // namespace quillora::service
