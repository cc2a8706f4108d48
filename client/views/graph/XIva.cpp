/*
 * Adds up one answer into annual, quarterly and monthly sums and shows one of the three sets.
 * leggi fills all the sets and then calls aggiornaCharts, which copies the set named by m_periodo
 * into m_dati and derives the categories and the axis from it. setPeriodo repeats only that second
 * step. The two column series are extracted from m_dati at each read.
 */
#include "XIva.h"

#include "Config.h"
#include "Decimale.h"

#include <algorithm>
#include <array>

namespace {
const QString kEntrate = QStringLiteral("importoEntrate");
const QString kUscite = QStringLiteral("importoUscite");
const QString kLabel = QStringLiteral("label");

struct Somme {
    Decimale entrate;
    Decimale uscite;
};

// The sums stay decimal until here, so that binary rounding does not build up over the additions.
QVariantMap voce(const Somme& s, const QString& label)
{
    return { { kEntrate, s.entrate.toDouble() }, { kUscite, s.uscite.toDouble() }, { kLabel, label } };
}

QVariantList campo(const QVariantList& dati, const QString& nome)
{
    QVariantList out;
    for (const QVariant& v : dati)
        out.append(v.toMap().value(nome));
    return out;
}
} // namespace

XIva::XIva(QObject* parent)
    : Statistica(parent)
{
}

QString XIva::azione() const
{
    return Config::ACTION_DI_DATI_IVA;
}

void XIva::setPeriodo(const QString& periodo)
{
    if (periodo != ANNUALE && periodo != TRIMESTRALE && periodo != MENSILE)
        return;
    m_periodo = periodo;
    aggiornaCharts();
}

QVariantList XIva::serieEntrate() const
{
    return campo(m_dati, kEntrate);
}

QVariantList XIva::serieUscite() const
{
    return campo(m_dati, kUscite);
}

Statistica::Lettura XIva::leggi(const Risposta& risposta)
{
    const QList<Elemento> elementi = risposta.lista("datiIva");
    // An answer without entries leaves the previous chart and its year in place.
    if (elementi.isEmpty())
        return Lettura::Nessuna;
    Somme anno;
    std::array<Somme, 4> trimestri;
    std::array<Somme, 12> mesi;
    for (const Elemento& e : elementi) {
        const std::optional<Decimale> importo = Decimale::leggi(e.testo("importo"));
        if (!importo)
            return Lettura::Illeggibile;
        const QString tipo = e.testo("tipo");
        // The year counts every type but "U" as sales, while quarters and months take only "E" and
        // "U": an entry of another type adds to the annual sales alone.
        const bool uscita = tipo == QLatin1String("U");
        (uscita ? anno.uscite : anno.entrate) += *importo;
        if (!uscita && tipo != QLatin1String("E"))
            continue;
        // A month below 4 is the first quarter, from 10 on the fourth, whatever its range.
        const int mese = e.testo("mese").trimmed().toInt();
        // Month 5 goes to quarter index 1 and month index 4. A text that is no number reads as 0,
        // which counts in the first quarter but in no month.
        const int trimestre = mese < 4 ? 0 : mese < 7 ? 1 : mese < 10 ? 2 : 3;
        (uscita ? trimestri[size_t(trimestre)].uscite : trimestri[size_t(trimestre)].entrate) += *importo;
        if (mese >= 1 && mese <= 12)
            (uscita ? mesi[size_t(mese - 1)].uscite : mesi[size_t(mese - 1)].entrate) += *importo;
    }
    static const QStringList iniziali { "G", "F", "M", "A", "M", "G", "L", "A", "S", "O", "N", "D" };
    m_datiAnnuali = { voce(anno, QStringLiteral("Anno: ") + xml().value(QStringLiteral("anno"))) };
    m_datiTrimestrali.clear();
    for (size_t t = 0; t < trimestri.size(); ++t)
        m_datiTrimestrali.append(voce(trimestri[t], QStringLiteral("%1° Trim.").arg(t + 1)));
    m_datiMensili.clear();
    for (size_t m = 0; m < mesi.size(); ++m)
        m_datiMensili.append(voce(mesi[m], iniziali[qsizetype(m)]));
    // The year's sums can cancel out, as with 100 in January and -100 in February, so the months
    // are tested too.
    setSenzaDati(anno.entrate.zero() && anno.uscite.zero()
        && std::all_of(mesi.begin(), mesi.end(), [](const Somme& s) { return s.entrate.zero() && s.uscite.zero(); }));
    aggiornaCharts();
    return Lettura::Mostrata;
}

void XIva::aggiornaCharts()
{
    if (m_periodo == ANNUALE)
        m_dati = m_datiAnnuali;
    else if (m_periodo == TRIMESTRALE)
        m_dati = m_datiTrimestrali;
    else if (m_periodo == MENSILE)
        m_dati = m_datiMensili;
    double minimo = 0;
    double massimo = 0;
    QStringList categorie;
    for (const QVariant& v : m_dati) {
        const QVariantMap item = v.toMap();
        categorie.append(item.value(kLabel).toString());
        for (const QString& k : { kEntrate, kUscite }) {
            minimo = std::min(minimo, item.value(k).toDouble());
            massimo = std::max(massimo, item.value(k).toDouble());
        }
    }
    setCategorie(categorie);
    impostaAsse(minimo, massimo);
    // The set and its column series are notified by periodoChanged, the categories and the axis by
    // figureChanged, so both signals are needed even when the period is the same.
    emit periodoChanged();
    emit figureChanged();
}
