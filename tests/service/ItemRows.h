#pragma once

// The document lines of a save request (`item`), written in the row format as the editors write
// them: the sales-side order of elements, or the purchase invoices' one (sconto right after
// imponibile).

#include <QString>

#include <vector>

namespace quillora::service::test {

struct Line {
    QString nota;
    QString idIva;
    QString tipoImporto = QStringLiteral("imponibile");
    QString quantita = QStringLiteral("1");
    QString sconto = QStringLiteral("0");
    QString importoUnitario;
    QString idListino = QStringLiteral("-1");
    QString desListino;
};

inline QString xmlElement(const QString& name, const QString& text)
{
    return u'<' + name + u'>' + text + QStringLiteral("</") + name + u'>';
}

// A text in a CDATA section, split after "]]" wherever it holds "]]>".
inline QString cdata(QString text)
{
    text.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>");
}

inline QString item(const std::vector<Line>& lines, bool purchase = false)
{
    const auto e = [](const char* name, const QString& text) { return xmlElement(QString::fromLatin1(name), text); };
    QString out;
    for (const Line& l : lines) {
        QString r = e("id", "0") + e("nota", cdata(l.nota)) + e("idIva", l.idIva) + e("desIva", cdata("IVA"))
            + e("imponibile", "0");
        if (purchase)
            r += e("sconto", l.sconto);
        r += e("nonImponibile", "0") + e("tipoImporto", l.tipoImporto) + e("quantita", l.quantita);
        if (!purchase)
            r += e("sconto", l.sconto);
        r += e("importoUnitario", l.importoUnitario) + e("idListino", l.idListino)
            + e("desListino", cdata(l.desListino));
        out += xmlElement(QStringLiteral("row"), r);
    }
    return out;
}

} // namespace quillora::service::test
