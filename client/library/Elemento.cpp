/*
 * Wraps an XML node together with shared ownership of its document, so an element handed out by
 * figlio or figli keeps the tree alive by itself. Texts are decoded from UTF-8 at each call. For
 * QML, mappaDi and valoreDi call each other down the tree to build nested maps.
 */
#include "Elemento.h"

namespace {
QString testoDi(pugi::xml_node nodo)
{
    // Fast path: one text or CDATA child, as almost every field is.
    pugi::xml_node primo = nodo.first_child();
    if (!primo)
        return {};
    if (!primo.next_sibling() && (primo.type() == pugi::node_pcdata || primo.type() == pugi::node_cdata))
        return QString::fromUtf8(primo.value());
    // Mixed content: the pieces are joined as bytes and decoded once, and the text inside child
    // elements is left out.
    QByteArray testo;
    for (pugi::xml_node c = primo; c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            testo += c.value();
    }
    return QString::fromUtf8(testo);
}

bool haFigliElemento(pugi::xml_node nodo)
{
    for (pugi::xml_node c = nodo.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            return true;
    }
    return false;
}

QVariant valoreDi(pugi::xml_node nodo);

QVariantMap mappaDi(pugi::xml_node nodo)
{
    QVariantMap out;
    for (pugi::xml_node c = nodo.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const QString nome = QString::fromUtf8(c.name());
        const QVariant valore = valoreDi(c);
        auto it = out.find(nome);
        if (it == out.end()) {
            out.insert(nome, valore);
        } else if (it->typeId() == QMetaType::QVariantList) {
            // valoreDi returns a map or a string, so a list here comes from an earlier repeat. The
            // second occurrence of a name turns its value into a list of two, and later ones
            // append.
            QVariantList l = it->toList();
            l.append(valore);
            *it = l;
        } else {
            *it = QVariantList { *it, valore };
        }
    }
    return out;
}

QVariant valoreDi(pugi::xml_node nodo)
{
    if (haFigliElemento(nodo))
        return mappaDi(nodo);
    return testoDi(nodo);
}
} // namespace

Elemento::Elemento(std::shared_ptr<const pugi::xml_document> documento, pugi::xml_node nodo)
    : m_documento(std::move(documento))
    , m_nodo(nodo)
{
}

QString Elemento::nome() const
{
    return QString::fromUtf8(m_nodo.name());
}

QString Elemento::testo() const
{
    return testoDi(m_nodo);
}

QString Elemento::testo(const char* figlio) const
{
    // A missing child is a null node, which has no children itself, so testoDi returns an empty
    // text.
    return testoDi(m_nodo.child(figlio));
}

QString Elemento::testo(const QString& figlio) const
{
    // The temporary byte array lives until the call returns, which keeps the pointer valid.
    return testo(figlio.toUtf8().constData());
}

bool Elemento::contiene(const char* figlio) const
{
    return bool(m_nodo.child(figlio));
}

Elemento Elemento::figlio(const char* nome) const
{
    pugi::xml_node c = m_nodo.child(nome);
    return c ? Elemento(m_documento, c) : Elemento();
}

QList<Elemento> Elemento::figli(const char* nome) const
{
    QList<Elemento> out;
    for (pugi::xml_node c = m_nodo.child(nome); c; c = c.next_sibling(nome))
        out.append(Elemento(m_documento, c));
    return out;
}

QList<Elemento> Elemento::figli() const
{
    QList<Elemento> out;
    for (pugi::xml_node c = m_nodo.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            out.append(Elemento(m_documento, c));
    }
    return out;
}

QVariantMap Elemento::toVariantMap() const
{
    // A leaf gives an empty map, its own text being available only through testo.
    return m_nodo ? mappaDi(m_nodo) : QVariantMap();
}
