#include "Dashboard.h"

#include "AnnoContabile.h"
#include "Config.h"
#include "ContestoApp.h"
#include "Decimale.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
const QString kAnno = QStringLiteral("anno");
const QString kTotImp = QStringLiteral("totImp");
const QString kTotImpPassivo = QStringLiteral("totImpPassivo");
const QString kNome = QStringLiteral("nome");
const QString kDato = QStringLiteral("dato");

// About this many steps between the axis's ends: readable on a phone's chart of modest height.
constexpr double kPassiAsse = 5;
// The axis is worked out in whole cents, within this bound (a thousand billion euros), far
// beyond any year's figures and well inside 64 bits, so no figure can overflow it.
constexpr double kLimiteCentesimi = 1e14;

// A figure in euros as whole cents, rounded up or down. A double read from a decimal sits a hair
// off its cents (-89.9 is -8990.000000000001 cents), which must not move it to the next cent.
qint64 centesimi(double euro, bool versoAlto)
{
    if (!std::isfinite(euro))
        return 0;
    const double c = std::clamp(euro * 100, -kLimiteCentesimi, kLimiteCentesimi);
    return static_cast<qint64>(versoAlto ? std::ceil(c - 1e-6) : std::floor(c + 1e-6));
}

// The smallest round step (1, 2 or 5 times a power of ten cents) not below `grezzo` cents.
qint64 passoTondo(double grezzo)
{
    for (qint64 potenza = 1;; potenza *= 10) {
        for (const qint64 m : { 1, 2, 5 }) {
            if (double(m * potenza) >= grezzo)
                return m * potenza;
        }
    }
}

// A tick's label: whole euros while the step is whole euros, cents otherwise.
QString etichettaTacca(qint64 centesimi, bool conCentesimi)
{
    static const Decimale unCentesimo = *Decimale::leggi(QStringLiteral("0.01"));
    return (Decimale(centesimi) * unCentesimo).arrotondato(conCentesimi ? 2 : 0).italiano();
}
} // namespace

Dashboard::Dashboard(QObject* parent)
    : Schermata(parent)
{
}

void Dashboard::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // The money format has no settings to build: formatoValuta is a pure function.
    m_xml.setAction(Config::ACTION_DI_DASHBOARD);
    avviaRicerca();
    c->annoSelector()->iscrivi(this, "avviaRicerca");
}

void Dashboard::avviaRicerca()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // The year selected now: after a year change the menu, subscribed first, has already set it.
    m_xml.set(kAnno, QString::number(c->annoContabile()));
    invia(
        m_xml, c->session()->DIAGRAMMI_URL, [this](const Risposta& risposta) { risultato(risposta); },
        [this](const Guasto& guasto) {
            // The service answered: the dashboard shows what it has, beside the failure.
            if (guasto.tipo() == Guasto::Tipo::Rifiuto)
                setState(STATO_MOSTRATO);
            mostraGuasto(guasto);
        },
        { .tipo = QStringLiteral("dashboard"), .ultimaVince = true });
}

void Dashboard::risultato(const Risposta& risposta)
{
    setState(STATO_MOSTRATO);
    const QList<Elemento> mesi = risposta.lista("mese");
    if (!aggiornaTotali(mesi)) {
        mostraGuasto(Guasto());
        return;
    }
    aggiornaGrafico(mesi);
}

bool Dashboard::aggiornaTotali(const QList<Elemento>& mesi)
{
    Decimale ricavi;
    Decimale costi;
    for (const Elemento& mese : mesi) {
        const QString imp = mese.testo(kTotImp);
        const QString impPassivo = mese.testo(kTotImpPassivo);
        const std::optional<Decimale> r = imp.trimmed().isEmpty() ? Decimale() : Decimale::leggi(imp);
        const std::optional<Decimale> c = impPassivo.trimmed().isEmpty() ? Decimale() : Decimale::leggi(impPassivo);
        // A total that silently left out an unreadable month would be shown as if it were right.
        if (!r || !c)
            return false;
        ricavi += *r;
        costi += *c;
    }
    m_senzaMovimenti = ricavi.zero() && costi.zero();
    m_annoDati = m_xml.value(kAnno);
    m_datiTorta = {
        QVariantMap { { kDato, ricavi.toDouble() } },
        QVariantMap { { kDato, costi.toDouble() } },
    };
    // The large label ends where the last three characters begin: ",50" and a blank for a
    // positive figure, ",40" for a negative one, whose sign comes first.
    const QString testoRicavi = formatoValuta(ricavi.testo());
    const QString testoCosti = formatoValuta(costi.testo());
    m_imponibile = testoRicavi.chopped(3);
    m_imponibileCent = testoRicavi.right(3);
    m_costi = testoCosti.chopped(3);
    m_costiCent = testoCosti.right(3);
    emit totaliChanged();
    return true;
}

void Dashboard::aggiornaGrafico(const QList<Elemento>& mesi)
{
    m_categorie.clear();
    m_serieRicavi.clear();
    m_serieCosti.clear();
    const QString x = QStringLiteral("xValue");
    const QString y = QStringLiteral("yValue");
    double minimo = 0;
    double massimo = 0;
    for (const Elemento& mese : mesi) {
        const QVariantMap item = mese.toVariantMap();
        m_categorie.append(truncChartMonth(invertData(Ricavi, item, x).toString()));
        // A month without a figure is drawn on the axis.
        const double ricavo = invertData(Ricavi, item, y).toDouble();
        const double costo = invertData(Costi, item, y).toDouble();
        m_serieRicavi.append(ricavo);
        m_serieCosti.append(costo);
        minimo = std::min({ minimo, ricavo, costo });
        massimo = std::max({ massimo, ricavo, costo });
    }
    m_asse = asseValori(minimo, massimo);
    emit graficoChanged();
}

QString Dashboard::formatoValuta(const QString& importo)
{
    const std::optional<Decimale> letto = Decimale::leggi(importo);
    if (!letto)
        return {};
    const Decimale centesimi = letto->arrotondato(2);
    if (centesimi.negativo())
        return QStringLiteral("- ") + centesimi.assoluto().italiano();
    return centesimi.italiano() + u' ';
}

QString Dashboard::truncChartMonth(const QString& categoryValue)
{
    return categoryValue.left(1);
}

QVariant Dashboard::invertData(Serie serie, const QVariantMap& item, const QString& campo)
{
    if (campo == QLatin1String("xValue"))
        return item.value(kNome).toString();
    if (campo != QLatin1String("yValue"))
        return {};
    const QString testo = item.value(serie == Costi ? kTotImpPassivo : kTotImp).toString();
    const std::optional<Decimale> d = Decimale::leggi(testo);
    if (!d)
        return {};
    return (serie == Costi ? -*d : *d).toDouble();
}

QString Dashboard::testoSenzaMovimenti() const
{
    return QStringLiteral("Nessun ricavo né costo registrato nel %1").arg(m_annoDati);
}

QVariantList Dashboard::tacche() const
{
    QVariantList out;
    for (const double t : m_asse.tacche)
        out.append(t);
    return out;
}

Dashboard::Asse Dashboard::asseValori(double minimo, double massimo)
{
    const qint64 basso = std::min<qint64>(0, centesimi(std::min(minimo, massimo), false));
    const qint64 alto = std::max<qint64>(0, centesimi(std::max(minimo, massimo), true));
    // Without figures, 0 to 100 in steps of 20: a scale that reads as one, with nothing on it.
    qint64 passo = 2000;
    qint64 da = 0;
    qint64 a = 10000;
    if (alto > basso) {
        passo = passoTondo(double(alto - basso) / kPassiAsse);
        // basso <= 0 <= alto: the ends are the multiples of the step just outside them.
        da = -((-basso + passo - 1) / passo) * passo;
        a = (alto + passo - 1) / passo * passo;
    }
    Asse asse { .minimo = double(da) / 100, .massimo = double(a) / 100, .tacche = {}, .etichette = {} };
    for (qint64 t = da; t <= a; t += passo) {
        asse.tacche.append(double(t) / 100);
        asse.etichette.append(etichettaTacca(t, passo % 100 != 0));
    }
    return asse;
}
