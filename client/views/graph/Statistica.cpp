/*
 * Runs the request cycle of a chart. init and later year changes send through avviaRicerca, the
 * answer comes back to risultato, and the subclass's leggi decides whether it is shown. Only then
 * are the year recorded, figureChanged emitted and the state switched.
 */
#include "Statistica.h"

#include "AnnoContabile.h"
#include "Config.h"
#include "ContestoApp.h"
#include "Dashboard.h"
#include "Decimale.h"

#include <cmath>

Statistica::Statistica(QObject* parent)
    : Schermata(parent)
{
    // Without this call the tick lists would stay empty until the first answer.
    impostaAsse(0, 0);
}

void Statistica::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // The action must be in m_xml before avviaRicerca sends it, since that method sets only the
    // year.
    m_xml.setAction(azione());
    primaDellaRicerca();
    avviaRicerca();
    c->annoSelector()->iscrivi(this, "avviaRicerca");
}

void Statistica::avviaRicerca()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // After a year change the menu, subscribed first, has already set the year.
    m_xml.set(QStringLiteral("anno"), QString::number(c->annoContabile()));
    invia(
        m_xml, c->session()->DIAGRAMMI_URL, [this](const Risposta& risposta) { risultato(risposta); },
        [this](const Guasto& guasto) { mostraGuasto(guasto); }, { .tipo = azione(), .ultimaVince = true });
}

void Statistica::risultato(const Risposta& risposta)
{
    const QString annoRichiesto = m_xml.value(QStringLiteral("anno"));
    switch (leggi(risposta)) {
    case Lettura::Nessuna:
        return;
    case Lettura::Illeggibile:
        mostraGuasto(Guasto());
        return;
    case Lettura::Mostrata:
        break;
    }
    // Reached only for a shown answer, so after a failure m_anno still names the year of the
    // figures on screen.
    m_anno = annoRichiesto;
    emit figureChanged();
    setState(STATO_MOSTRATO);
}

QString Statistica::testoSenzaDati() const
{
    return QStringLiteral("Nessun dato per l'anno %1").arg(m_anno);
}

QString Statistica::formatCurrency(double valore)
{
    if (!std::isfinite(valore))
        return {};
    // 1234.5 is passed on as "1234.50".
    return Config::getFormattedCurrency(QString::number(valore, 'f', 2));
}

// Emits nothing: the caller notifies once its figures are complete.
void Statistica::impostaAsse(double minimo, double massimo)
{
    const Dashboard::Asse asse = Dashboard::asseValori(minimo, massimo);
    m_asseMinimo = asse.minimo;
    m_asseMassimo = asse.massimo;
    m_tacche.clear();
    for (const double t : asse.tacche)
        m_tacche.append(t);
    m_etichetteTacche = asse.etichette;
}
