#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace quillora::service {

class XmlWriter;

// One element of an answer's payload: a name, a text and child elements. Handlers build these;
// the HTTP layer serialises them, so a handler's answer can be inspected without HTTP.
class Element {
public:
    explicit Element(QString name, QString text = {});

    // Adds a text child; returns this element so that children chain.
    Element& add(const QString& name, const QString& text = {}) &;
    Element&& add(const QString& name, const QString& text = {}) &&;
    Element& append(Element child);
    // Room for that many children, so that adding them one by one moves none.
    void reserveChildren(std::size_t count) { m_children.reserve(count); }

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] const std::vector<Element>& children() const { return m_children; }
    // The first child of that name, or nullptr.
    [[nodiscard]] const Element* child(const QString& name) const;
    [[nodiscard]] Element* child(const QString& name);
    // The text of the first child of that name; empty when absent.
    [[nodiscard]] QString childText(const QString& name) const;

    void write(XmlWriter& writer) const;

private:
    QString m_name;
    QString m_text;
    std::vector<Element> m_children;
};

} // namespace quillora::service
