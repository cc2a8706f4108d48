#include "PreviewDocumento.h"

#include "ContestoApp.h"

#include <cmath>

PreviewDocumento::PreviewDocumento(QObject* parent)
    : Schermata(parent)
{
}

QString PreviewDocumento::baseUrl() const
{
    return dati().value(QStringLiteral("baseUrl")).toString();
}

void PreviewDocumento::init()
{
    const QString indirizzo = baseUrl();
    if (indirizzo == m_sorgente)
        return;
    m_sorgente = indirizzo;
    emit sorgenteChanged();
}

void PreviewDocumento::onComplete()
{
    setState(STATO_MOSTRATO);
    fitOn();
}

void PreviewDocumento::fitOn()
{
    const ContestoApp* c = contesto();
    if (!c)
        return;
    const int disponibile = c->getWith() - 40;
    // Off screen the width is 0: there is nothing to fit to, and a negative scale would mirror the page.
    if (disponibile <= 0 || LARGHEZZA_DA_ADATTARE <= disponibile)
        return;
    const double scala = double(disponibile) / LARGHEZZA_DA_ADATTARE;
    setScala(scala, scala);
}

void PreviewDocumento::onZoom(double scaleX, double scaleY)
{
    // A gesture reports no factor (NaN) or zero when its fingers have not moved apart yet; such a
    // step would make the page vanish for good, since every later factor multiplies it.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX <= 0 || scaleY <= 0)
        return;
    setScala(m_scaleX * scaleX, m_scaleY * scaleY);
}

void PreviewDocumento::setScala(double x, double y)
{
    if (x == m_scaleX && y == m_scaleY)
        return;
    m_scaleX = x;
    m_scaleY = y;
    emit scalaChanged();
}
