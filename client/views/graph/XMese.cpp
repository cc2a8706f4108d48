/*
 * Builds two mirrored monthly series from one answer. For each month leggi has invertData pick the
 * field and its sign. The lists are stored only after the last month has been read, so an
 * unreadable figure leaves the old chart whole.
 */
#include "XMese.h"

#include "Config.h"
#include "Dashboard.h"
#include "Decimale.h"

#include <algorithm>

XMese::XMese(QObject* parent)
    : Statistica(parent)
{
}

QString XMese::azione() const
{
    return Config::ACTION_DI_TOTAL;
}

Statistica::Lettura XMese::leggi(const Risposta& risposta)
{
    QStringList categorie;
    QVariantList ricavi;
    QVariantList costi;
    double minimo = 0;
    double massimo = 0;
    bool qualcosa = false;
    for (const Elemento& mese : risposta.lista("mese")) {
        const QVariantMap item = mese.toVariantMap();
        // A month without a figure is drawn on the axis.
        const auto figura = [&](Serie serie, const char* campo) {
            // invertData has no zero case of its own for a blank text, so the blank is caught
            // before it is called.
            return item.value(QLatin1String(campo)).toString().trimmed().isEmpty()
                ? QVariant(0.0)
                : invertData(serie, item, QStringLiteral("yValue"));
        };
        const QVariant r = figura(Ricavi, "ricavi");
        const QVariant c = figura(Costi, "costi");
        // A chart that drew an unreadable month as zero would show a figure it was not given.
        if (!r.isValid() || !c.isValid())
            return Lettura::Illeggibile;
        categorie.append(Dashboard::truncChartMonth(invertData(Ricavi, item, QStringLiteral("xValue")).toString()));
        ricavi.append(r);
        costi.append(c);
        // Costs arrive here already negated: revenue 120 and costs 80 give the points 120 and -80,
        // and a range from -80 to 120.
        minimo = std::min({ minimo, r.toDouble(), c.toDouble() });
        massimo = std::max({ massimo, r.toDouble(), c.toDouble() });
        qualcosa = qualcosa || r.toDouble() != 0 || c.toDouble() != 0;
    }
    setCategorie(categorie);
    m_serieRicavi = ricavi;
    m_serieCosti = costi;
    setSenzaDati(!qualcosa);
    impostaAsse(minimo, massimo);
    return Lettura::Mostrata;
}

QVariant XMese::invertData(Serie serie, const QVariantMap& item, const QString& campo)
{
    // The name is the same for both series, so serie plays no part here.
    if (campo == QLatin1String("xValue"))
        return item.value(QStringLiteral("nome")).toString();
    if (campo != QLatin1String("yValue"))
        return {};
    const QString testo = item.value(serie == Costi ? QStringLiteral("costi") : QStringLiteral("ricavi")).toString();
    const std::optional<Decimale> d = Decimale::leggi(testo);
    if (!d)
        return {};
    // The sign is flipped, not forced: costs of -30 come out as 30 and rise above the axis.
    return (serie == Costi ? -*d : *d).toDouble();
}
