#include "Dashboard.h"

#include "AnnoContabile.h"
#include "Config.h"
#include "Decimale.h"
#include "MessageBox.h"
#include "QuilloraSmartphone.h"
#include "Servizio.h"

#include <optional>

namespace {
const QString kAnno = QStringLiteral("anno");
const QString kTotImp = QStringLiteral("totImp");
const QString kTotImpPassivo = QStringLiteral("totImpPassivo");
const QString kNome = QStringLiteral("nome");
const QString kDato = QStringLiteral("dato");
} // namespace

Dashboard::Dashboard(QObject* parent)
    : QObject(parent)
{
}

void Dashboard::setApp(QuilloraSmartphone* app)
{
    if (m_app || !app)
        return;
    m_app = app;
    m_service = app->creaServizio(this);
    connect(m_service, &Servizio::result, this, &Dashboard::httpResult);
    connect(m_service, &Servizio::fault, this, &Dashboard::httpFault);
    emit appChanged();
}

void Dashboard::init()
{
    if (!m_app)
        return;
    // The money format has no settings to build: formatoValuta is a pure function.
    m_service->setUrl(m_app->session()->DIAGRAMMI_URL);
    m_xml.setAction(Config::ACTION_DI_DASHBOARD);
    avviaRicerca();
    m_app->annoSelector()->iscrivi(this, "avviaRicerca");
}

void Dashboard::avviaRicerca()
{
    if (!m_app)
        return;
    m_app->showWaiter(true);
    m_app->impostaSessione(m_xml);
    // The year selected now: after a year change the menu, subscribed first, has already set it.
    m_xml.set(kAnno, QString::number(m_app->annoContabile()));
    m_service->send(m_xml);
}

bool Dashboard::daGestire(quint64 sequenza)
{
    if (!m_app || sequenza < m_ultimaGestita)
        return false;
    m_ultimaGestita = sequenza;
    return true;
}

void Dashboard::httpResult(const Risposta& risposta)
{
    if (!daGestire(risposta.sequenza()))
        return;
    m_app->showWaiter(false);
    setState(STATO_MOSTRATO);
    if (risposta.isErrore()) {
        mostraMsg000();
        return;
    }
    const QList<Elemento> mesi = risposta.lista("mese");
    if (!aggiornaTotali(mesi)) {
        mostraMsg000();
        return;
    }
    aggiornaGrafico(mesi);
}

void Dashboard::httpFault(const QString& motivo, quint64 sequenza)
{
    Q_UNUSED(motivo);
    if (!daGestire(sequenza))
        return;
    m_app->showWaiter(false);
    mostraMsg000();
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
    for (const Elemento& mese : mesi) {
        const QVariantMap item = mese.toVariantMap();
        m_categorie.append(truncChartMonth(invertData(Ricavi, item, x).toString()));
        // A month without a figure is drawn on the axis.
        m_serieRicavi.append(invertData(Ricavi, item, y).toDouble());
        m_serieCosti.append(invertData(Costi, item, y).toDouble());
    }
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

void Dashboard::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void Dashboard::mostraMsg000()
{
    MessageBox::show(m_app->messageBoxes(), MessageBox::MB_OK, QStringLiteral("Attenzione"), Config::MSG_000);
}
