/*
 * Turns the answer's items into pie slices and a matching key list. leggi collects the slices,
 * then occ builds the rows from m_voci and emits the change, so m_voci must be set before occ is
 * called. The names and the colour list are derived from the stored members at each read.
 */
#include "XControparte.h"

#include "Decimale.h"

namespace {
const QString kData = QStringLiteral("data");
const QString kNome = QStringLiteral("nome");
} // namespace

XControparte::XControparte(QObject* parent)
    : Statistica(parent)
{
    // With no slices yet, this gives the blank rows alone.
    occ({});
}

const QList<QColor>& XControparte::tavolozza()
{
    // The dashboard's two colours first, then hues far enough apart to tell eight slices apart.
    static const QList<QColor> colori { QColor(0xA5BC4E), QColor(0xE48701), QColor(0x1B95D9), QColor(0xCACA9E),
        QColor(0x6693B0), QColor(0xF05E27), QColor(0x86D1E4), QColor(0xE4F9A0) };
    return colori;
}

QVariantList XControparte::colori() const
{
    QVariantList out;
    for (const QColor& c : m_colori)
        out.append(c);
    return out;
}

QStringList XControparte::nomi() const
{
    QStringList out;
    for (const QVariant& v : m_voci)
        out.append(v.toMap().value(kNome).toString());
    return out;
}

Statistica::Lettura XControparte::leggi(const Risposta& risposta)
{
    QVariantList voci;
    QList<QColor> colori;
    bool qualcosa = false;
    for (const Elemento& e : risposta.lista("voce")) {
        const std::optional<Decimale> importo = Decimale::leggi(e.testo("data"));
        if (!importo)
            return Lettura::Illeggibile;
        voci.append(QVariantMap { { kData, importo->toDouble() }, { kNome, e.testo("nome") } });
        // colori.size() is the index of the item being added: the ninth item, index 8, takes the
        // first of the eight colours again.
        colori.append(tavolozza().at(colori.size() % tavolozza().size()));
        qualcosa = qualcosa || !importo->zero();
    }
    m_voci = voci;
    m_colori = colori;
    // Set before occ, because its signal makes readers fetch this flag as well.
    setSenzaDati(!qualcosa);
    occ(colori);
    return Lettura::Mostrata;
}

void XControparte::occ(const QList<QColor>& colori)
{
    QVariantList righe;
    for (qsizetype i = 0; i < m_voci.size(); ++i) {
        const QVariantMap voce = m_voci.at(i).toMap();
        // value() gives an invalid colour past the end of the list, so a short list leaves the
        // later rows without a colour.
        const QColor colore = colori.value(i);
        righe.append(QVariantMap { { QStringLiteral("color"), colore.isValid() ? QVariant(colore) : QVariant() },
            { QStringLiteral("label"), voce.value(kNome) },
            { QStringLiteral("data"), formatCurrency(voce.value(kData).toDouble()) } });
    }
    for (int i = 0; i < righeVuote; ++i) {
        righe.append(QVariantMap { { QStringLiteral("color"), QVariant() }, { QStringLiteral("label"), QString() },
            { QStringLiteral("data"), QVariant() } });
    }
    m_listaClienti = righe;
    emit figureChanged();
}
