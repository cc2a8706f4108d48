/*
 * Builds an XML document in one growing UTF-8 buffer, from the declaration the constructor writes
 * to the bytes finish() hands out. startElement() pushes each name on a stack and endElement()
 * pops it to write the closing tag, so tags close in reverse order of opening. Writing methods ask
 * room() for the largest size they may need, write through the pointer it returns, then advance
 * m_length by what they used. The escaping rules exist twice, in writeEscapedUtf8() for the buffer
 * and in escaped() for a QString, so a change to one must be made in the other.
 */
#include "XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quillora::service {

namespace {

// Below 0x20 only tab, LF and CR pass; surrogates, U+FFFE and U+FFFF fall into the gaps between
// the ranges.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The ASCII characters that are written as they are.
constexpr std::array<bool, 128> plainAscii = [] {
    // CR and the other control characters stay false, so that they reach the switch in
    // writeEscapedUtf8(), which writes CR as a reference and drops the rest.
    std::array<bool, 128> plain {};
    for (char16_t c = 0x20; c < 0x80; ++c)
        plain[c] = c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'';
    plain[u'\t'] = plain[u'\n'] = true;
    return plain;
}();

// The same characters as XmlWriter::escaped(), escaped and dropped alike, written as UTF-8 from
// `p` on (room for 6 bytes per UTF-16 unit); returns the end of what was written.
char* writeEscapedUtf8(char* p, QStringView text)
{
    // Does no bounds check: the caller's reservation must cover the longest escape, the 6 bytes of
    // a quote or an apostrophe.
    const auto put = [&p](const char* s, std::size_t size) {
        std::memcpy(p, s, size);
        p += size;
    };
    const char16_t* const units = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x80) {
            if (plainAscii[c]) {
                *p++ = char(c);
                continue;
            }
            switch (c) {
            case u'&':
                put("&amp;", 5);
                break;
            case u'<':
                put("&lt;", 4);
                break;
            case u'>':
                put("&gt;", 4);
                break;
            case u'"':
                put("&quot;", 6);
                break;
            case u'\'':
                put("&apos;", 6);
                break;
            case u'\r':
                put("&#13;", 5);
                break; // a literal CR would be normalised away by the reader
            default:
                break; // a control character XML 1.0 does not allow
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c)) {
            // A pair takes 4 bytes for its two units: D83D DE00 is U+1F600 and gives F0 9F 98 80.
            // The bound on i + 1 keeps a high surrogate at the end of the text from reading past
            // it.
            if (i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
                const char32_t u = QChar::surrogateToUcs4(c, units[i + 1]);
                *p++ = char(0xF0 | (u >> 18));
                *p++ = char(0x80 | ((u >> 12) & 0x3F));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
                ++i;
            } // else a lone surrogate, dropped
        } else if (!QChar::isLowSurrogate(c) && isXmlChar(c)) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return p;
}

} // namespace

XmlWriter::XmlWriter()
{
    m_out.resize(8192);
    static constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::memcpy(m_out.data(), declaration.data(), declaration.size());
    m_length = qsizetype(declaration.size());
}

// The pointer holds only until the next call, since growing may move the buffer. At least doubling
// keeps the copying rare: with 8000 of 8192 bytes written, a request for 600 grows the buffer to
// 16384.
char* XmlWriter::room(qsizetype bytes)
{
    if (m_length + bytes > m_out.size())
        m_out.resize(std::max(m_out.size() * 2, m_length + bytes));
    return m_out.data() + m_length;
}

void XmlWriter::startElement(QStringView name)
{
    if (!isValidName(name))
        throw std::invalid_argument("XmlWriter: invalid element name");
    // A valid name is ASCII: one byte per character.
    const std::size_t n = std::size_t(name.size());
    // The name is kept as a copy, so the caller's view need not outlive the call.
    std::string& open = m_open.emplace_back(n, '\0');
    char* p = room(qsizetype(n) + 2);
    *p++ = '<';
    for (std::size_t i = 0; i < n; ++i)
        p[i] = open[i] = char(name[qsizetype(i)].unicode());
    p[n] = '>';
    m_length += qsizetype(n) + 2;
}

void XmlWriter::endElement()
{
    // Without this check, an extra call would read the back of an empty vector.
    if (m_open.empty())
        throw std::logic_error("XmlWriter: no open element");
    const std::string& open = m_open.back();
    char* p = room(qsizetype(open.size()) + 3);
    *p++ = '<';
    *p++ = '/';
    std::memcpy(p, open.data(), open.size());
    p[open.size()] = '>';
    m_length += qsizetype(open.size()) + 3;
    m_open.pop_back();
}

void XmlWriter::textElement(QStringView name, QStringView value)
{
    startElement(name);
    text(value);
    endElement();
}

void XmlWriter::text(QStringView value)
{
    if (m_open.empty())
        throw std::logic_error("XmlWriter: text outside the root element");
    // Reserves the worst case and counts what was used: "a&b" reserves 18 bytes, and m_length
    // grows by the 7 of "a&amp;b".
    char* const start = room(value.size() * 6);
    m_length += writeEscapedUtf8(start, value) - start;
}

// Must be the last call on a writer: the buffer is moved out and m_length is not reset.
QByteArray XmlWriter::finish()
{
    while (!m_open.empty())
        endElement();
    m_out.truncate(m_length);
    return std::move(m_out);
}

QString XmlWriter::escaped(QStringView text)
{
    QString out;
    // An eighth more than the input leaves space for a few escapes; a text with more of them just
    // makes the string grow.
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            if (isXmlChar(QChar::surrogateToUcs4(c, text[i + 1]))) {
                out += c;
                out += text[i + 1];
            }
            // Steps over the low half, which would otherwise be met next as a lone surrogate and
            // skipped.
            ++i;
            continue;
        }
        if (c.isSurrogate() || !isXmlChar(c.unicode()))
            continue; // a lone surrogate or a character XML 1.0 forbids
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&apos;";
            break;
        case u'\r':
            out += u"&#13;";
            break; // a literal CR would be normalised away by the reader
        default:
            out += c;
        }
    }
    return out;
}

// Accepts ASCII names only, narrower than XML allows; startElement() relies on this to copy one
// byte per character.
bool XmlWriter::isValidName(QStringView name)
{
    if (name.isEmpty() || !(isAsciiLetter(name.front()) || name.front() == u'_'))
        return false;
    for (const QChar c : name) {
        if (!(isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    // Names beginning with "xml", in any case, are reserved.
    const auto is = [&name](qsizetype i, char16_t lower) { return (name[i].unicode() | 0x20) == lower; };
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "XmlData" is refused as
    // "xml" is. The size is tested first, so a short name such as "xm" is never indexed past its
    // end.
    return !(name.size() >= 3 && is(0, u'x') && is(1, u'm') && is(2, u'l'));
}

} // namespace quillora::service
