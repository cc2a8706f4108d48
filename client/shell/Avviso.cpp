/*
 * Holds one text and a visible flag, which a single-shot timer clears.
 */
#include "Avviso.h"

Avviso::Avviso(QObject* parent)
    : QObject(parent)
{
    m_tempo.setSingleShot(true);
    m_tempo.setInterval(DURATA);
    connect(&m_tempo, &QTimer::timeout, this, &Avviso::nascondi);
}

void Avviso::mostra(const QString& testo)
{
    if (testo.isEmpty())
        return;
    m_testo = testo;
    m_visibile = true;
    // Restarts a running countdown: a notice replacing another at 2000 ms goes at 4500 ms.
    m_tempo.start();
    emit cambiato();
}

void Avviso::nascondi()
{
    m_tempo.stop();
    if (!m_visibile)
        return;
    m_visibile = false;
    emit cambiato();
}
