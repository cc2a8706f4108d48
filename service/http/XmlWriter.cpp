#include "XmlWriter.h"

#include <stdexcept>

namespace quillora::service {

namespace {

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

XmlWriter::XmlWriter()
{
    m_out += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

void XmlWriter::startElement(QStringView name)
{
    if (!isValidName(name))
        throw std::invalid_argument("XmlWriter: invalid element name");
    m_out += u'<';
    m_out += name;
    m_out += u'>';
    m_open.append(name.toString());
}

void XmlWriter::endElement()
{
    if (m_open.isEmpty())
        throw std::logic_error("XmlWriter: no open element");
    m_out += u"</";
    m_out += m_open.takeLast();
    m_out += u'>';
}

void XmlWriter::textElement(QStringView name, QStringView value)
{
    startElement(name);
    text(value);
    endElement();
}

void XmlWriter::text(QStringView value)
{
    if (m_open.isEmpty())
        throw std::logic_error("XmlWriter: text outside the root element");
    m_out += escaped(value);
}

QByteArray XmlWriter::finish()
{
    while (!m_open.isEmpty())
        endElement();
    return m_out.toUtf8();
}

QString XmlWriter::escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            if (isXmlChar(QChar::surrogateToUcs4(c, text[i + 1]))) {
                out += c;
                out += text[i + 1];
            }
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

bool XmlWriter::isValidName(QStringView name)
{
    if (name.isEmpty() || !(isAsciiLetter(name.front()) || name.front() == u'_'))
        return false;
    for (const QChar c : name) {
        if (!(isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    // Names beginning with "xml" are reserved.
    return !name.startsWith(u"xml", Qt::CaseInsensitive);
}

} // namespace quillora::service
