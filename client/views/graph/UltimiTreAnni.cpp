/*
 * Reads three years of monthly revenue into three parallel lists, and sends a separate request for
 * the tags at each activation. init runs primaDellaRicerca before the main query, whose answer
 * reaches leggi. The chart's members are written only after every month has been read.
 */
#include "UltimiTreAnni.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Dashboard.h"
#include "Decimale.h"
#include "Servizio.h"

#include <algorithm>

UltimiTreAnni::UltimiTreAnni(QObject* parent)
    : Statistica(parent)
{
}

QString UltimiTreAnni::azione() const
{
    return Config::ACTION_DI_LAST_YEAR;
}

void UltimiTreAnni::primaDellaRicerca()
{
    // init has already returned when there is no context, so c is not tested here.
    ContestoApp* c = contesto();
    if (!m_serviceTag)
        m_serviceTag = c->creaServizio(this);
    m_xmlTag.setAction(Config::ACTION_TAG_LIST);
    // A fault that is not a refusal shows its message too.
    inviaSu(
        m_serviceTag, m_xmlTag, c->session()->TAG_URL, [](const Risposta&) {},
        [this](const Guasto& guasto) {
            // Only the refusal "-1" is the tag request's failure; other codes pass silently.
            if (guasto.tipo() != Guasto::Tipo::Rifiuto || guasto.risposta().returnCod() == QLatin1String("-1"))
                mostraGuasto(guasto);
        },
        { .tipo = QStringLiteral("tag"), .ultimaVince = true, .attesa = false });
}

Statistica::Lettura UltimiTreAnni::leggi(const Risposta& risposta)
{
    QStringList categorie;
    QVariantList serie[3];
    double minimo = 0;
    double massimo = 0;
    bool qualcosa = false;
    for (const Elemento& mese : risposta.lista("mese")) {
        categorie.append(Dashboard::truncChartMonth(mese.testo("nome")));
        for (int s = 0; s < 3; ++s) {
            const QString testo = mese.testo(campiSerie[s]);
            // A blank field counts as zero; a text that is no number ends the reading before any
            // member has changed.
            const std::optional<Decimale> d = testo.trimmed().isEmpty() ? Decimale() : Decimale::leggi(testo);
            if (!d)
                return Lettura::Illeggibile;
            const double v = d->toDouble();
            serie[s].append(v);
            minimo = std::min(minimo, v);
            massimo = std::max(massimo, v);
            qualcosa = qualcosa || !d->zero();
        }
    }
    const int anno = xml().value(QStringLiteral("anno")).toInt();
    setCategorie(categorie);
    m_serie = { serie[0], serie[1], serie[2] };
    // For 2024 the names are 2024, 2023 and 2022, in the order of campiSerie.
    m_nomiSerie = { QString::number(anno), QString::number(anno - 1), QString::number(anno - 2) };
    setSenzaDati(!qualcosa);
    impostaAsse(minimo, massimo);
    return Lettura::Mostrata;
}
