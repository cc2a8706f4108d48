/*
 * Turns a response body into an answer that keeps its root element, and judges the return code by
 * three separate rules. They differ on the same code: "-3" is an error to `isErrore` alone, and a
 * missing code only to `isErroreApplicazione`.
 */
#include "Risposta.h"

#include <cstring>

Risposta Risposta::parse(const QByteArray& body, QString* errore)
{
    auto documento = std::make_shared<pugi::xml_document>();
    // parse_doctype keeps a DOCTYPE as a node, so that it can be refused below; pugixml never
    // expands entities beyond the five predefined ones and character references.
    const pugi::xml_parse_result esito = documento->load_buffer(
        body.constData(), size_t(body.size()), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    auto fallisci = [&](const QString& motivo) {
        if (errore)
            *errore = motivo;
        return Risposta();
    };
    if (!esito)
        return fallisci(QStringLiteral("risposta non XML: %1").arg(QString::fromUtf8(esito.description())));
    pugi::xml_node radice;
    // Goes through all top-level nodes, because a DOCTYPE stands beside the root element, not
    // inside it.
    for (pugi::xml_node c = documento->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_doctype)
            return fallisci(QStringLiteral("risposta con DTD rifiutata"));
        if (c.type() == pugi::node_element && !radice)
            radice = c;
    }
    if (!radice || std::strcmp(radice.name(), "root") != 0)
        return fallisci(QStringLiteral("risposta senza elemento root"));
    Risposta r;
    // The document is handed over with the node, since a pugixml node is only a handle into its
    // document and is valid no longer than that.
    r.m_root = Elemento(std::move(documento), radice);
    return r;
}

bool Risposta::isErroreApplicazione() const
{
    if (!hasReturnCod())
        return true;
    const QString cod = returnCod().trimmed();
    return cod == QLatin1String("-1") || cod == QLatin1String("-2");
}

bool Risposta::isErrore() const
{
    bool ok = false;
    // Empty or non-numeric text leaves `ok` false and so is no error.
    const double valore = returnCod().trimmed().toDouble(&ok);
    return ok && valore < 0;
}

bool Risposta::isErroreMenoUno() const
{
    return returnCod().trimmed() == QLatin1String("-1");
}
