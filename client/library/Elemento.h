#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <pugixml.hpp>

// One element of a parsed answer. It shares the parsed document and reads its texts on demand,
// so a page of rows costs one parse and no copies until a row is shown.
class Elemento {
public:
    Elemento() = default;
    Elemento(std::shared_ptr<const pugi::xml_document> documento, pugi::xml_node nodo);

    [[nodiscard]] bool isNull() const { return !m_nodo; }
    [[nodiscard]] QString nome() const;
    // The element's own text (its text and CDATA sections, joined).
    [[nodiscard]] QString testo() const;
    // The text of the first child element of that name; empty when there is none.
    [[nodiscard]] QString testo(const char* figlio) const;
    [[nodiscard]] QString testo(const QString& figlio) const;
    [[nodiscard]] bool contiene(const char* figlio) const;
    [[nodiscard]] Elemento figlio(const char* nome) const;
    // Every child element of that name: one element is a list of one, none an empty list.
    [[nodiscard]] QList<Elemento> figli(const char* nome) const;
    [[nodiscard]] QList<Elemento> figli() const;
    // The children as a map for QML: a leaf gives its text, an element with children a map,
    // a repeated name a list.
    [[nodiscard]] QVariantMap toVariantMap() const;

private:
    std::shared_ptr<const pugi::xml_document> m_documento;
    pugi::xml_node m_nodo;
};
