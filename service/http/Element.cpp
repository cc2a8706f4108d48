/*
 * Builds a tree of named elements held by value and writes it depth first to an XmlWriter, each
 * element's text ahead of its children.
 */
#include "Element.h"

#include "XmlWriter.h"

namespace quillora::service {

Element::Element(QString name, QString text)
    : m_name(std::move(name))
    , m_text(std::move(text))
{
}

Element& Element::add(const QString& name, const QString& text) &
{
    m_children.emplace_back(name, text);
    return *this;
}

// Chosen on a temporary: returning an rvalue lets the end of a chain be moved into append() or a
// result instead of copied.
Element&& Element::add(const QString& name, const QString& text) &&
{
    m_children.emplace_back(name, text);
    return std::move(*this);
}

Element& Element::append(Element child)
{
    m_children.push_back(std::move(child));
    return *this;
}

const Element* Element::child(const QString& name) const
{
    for (const Element& c : m_children) {
        if (c.name() == name)
            return &c;
    }
    return nullptr;
}

// The pointer goes into the child vector, so a later add or append on this element may leave it
// dangling.
Element* Element::child(const QString& name)
{
    for (Element& c : m_children) {
        if (c.name() == name)
            return &c;
    }
    return nullptr;
}

QString Element::childText(const QString& name) const
{
    const Element* c = child(name);
    return c ? c->text() : QString();
}

void Element::write(XmlWriter& writer) const
{
    writer.startElement(m_name);
    if (!m_text.isEmpty())
        writer.text(m_text);
    for (const Element& c : m_children)
        c.write(writer);
    writer.endElement();
}

} // namespace quillora::service
