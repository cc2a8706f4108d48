/*
 * Keeps the scale of a drawn page and the view's position over it, and turns buttons, wheel and
 * taps into zooms about a chosen point. These zooms pass through zoomA, which finds the page point
 * under the aim, sets the new scale and then moves the view. The position's limits come from the
 * current scale, so the scale has to be set before the position. fitOn and onZoom change the scale
 * alone and leave the position as it was.
 */
#include "PreviewDocumento.h"

#include "ContestoApp.h"

#include <algorithm>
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
    // An unchanged address returns early, so a repeated activation does not announce the source
    // again.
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

double PreviewDocumento::scalaAdattata() const
{
    const ContestoApp* c = contesto();
    const int disponibile = c ? c->getWith() - 40 : 0;
    // Off screen the width is 0: there is nothing to fit to, and a negative scale would mirror the page.
    if (disponibile <= 0 || LARGHEZZA_DA_ADATTARE <= disponibile)
        return 1;
    // The cast avoids an integer division, which would give 0 here. With an application width of
    // 675, 635 / 1270 gives 0.5.
    return double(disponibile) / LARGHEZZA_DA_ADATTARE;
}

void PreviewDocumento::fitOn()
{
    const double scala = scalaAdattata();
    if (scala < 1)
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

namespace {
// Scales compared with a tolerance: steps that multiply and divide do not land on the exact bound.
bool circa(double a, double b)
{
    // The tolerance is relative to the larger value, so it works alike at small and large scales.
    return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}
} // namespace

bool PreviewDocumento::puoIngrandire() const
{
    // Only the horizontal scale is compared. With a fitted scale of 0.5 the upper bound is 2.
    const double massima = INGRANDIMENTO_MASSIMO * scalaAdattata();
    return m_scaleX < massima && !circa(m_scaleX, massima);
}

bool PreviewDocumento::puoRidurre() const
{
    const double minima = scalaAdattata();
    return m_scaleX > minima && !circa(m_scaleX, minima);
}

bool PreviewDocumento::adattata() const
{
    const double scala = scalaAdattata();
    return circa(m_scaleX, scala) && circa(m_scaleY, scala);
}

double PreviewDocumento::scalaNelleSoglie(double scala) const
{
    // The direction is read from the current scale, and only the bound on that side applies. With
    // a fitted scale of 0.5, a step in from 1.9 asks for 2.375 and gets 2. After a pinch to 3, a
    // step in stays at 3, while a step out gives 2.4.
    const double minima = scalaAdattata();
    const double massima = INGRANDIMENTO_MASSIMO * minima;
    if (scala >= m_scaleX)
        return puoIngrandire() ? std::min(scala, massima) : m_scaleX;
    return puoRidurre() ? std::max(scala, minima) : m_scaleX;
}

void PreviewDocumento::ingrandisci()
{
    zoomA(scalaNelleSoglie(m_scaleX * PASSO), m_larghezzaVista / 2, m_altezzaVista / 2, m_larghezzaVista / 2,
        m_altezzaVista / 2);
}

void PreviewDocumento::riduci()
{
    zoomA(scalaNelleSoglie(m_scaleX / PASSO), m_larghezzaVista / 2, m_altezzaVista / 2, m_larghezzaVista / 2,
        m_altezzaVista / 2);
}

void PreviewDocumento::adatta()
{
    zoomA(scalaAdattata(), m_larghezzaVista / 2, 0, m_larghezzaVista / 2, 0);
}

void PreviewDocumento::rotella(double gradi, double x, double y)
{
    if (!std::isfinite(gradi) || gradi == 0)
        return;
    // The pointer comes in content coordinates, while zoomA wants view coordinates: x 500 with the
    // view at 300 is 200 into the view.
    const double daX = x - m_posizioneX;
    const double daY = y - m_posizioneY;
    // The exponent makes partial notches add up: 120 multiplies by 1.25, -120 by 0.8, and two
    // steps of 60 together by 1.25 again.
    zoomA(scalaNelleSoglie(m_scaleX * std::pow(PASSO, gradi / TACCA_ROTELLA)), daX, daY, daX, daY);
}

void PreviewDocumento::doppioTocco(double x, double y)
{
    const double daX = x - m_posizioneX;
    const double daY = y - m_posizioneY;
    if (adattata())
        zoomA(INGRANDIMENTO_DOPPIO_TOCCO * scalaAdattata(), daX, daY, m_larghezzaVista / 2, m_altezzaVista / 2);
    else
        zoomA(scalaAdattata(), daX, daY, daX, daY);
}

void PreviewDocumento::zoomA(double scala, double daX, double daY, double aX, double aY)
{
    // The current scales are divisors below, so they must be positive as well.
    if (!std::isfinite(scala) || scala <= 0 || m_scaleX <= 0 || m_scaleY <= 0)
        return;
    // The point of the unscaled page under (daX, daY).
    const double u = (m_posizioneX + daX - paginaX()) / m_scaleX;
    // Vertically the page starts at the top of the content, so there is no centring offset to take
    // off.
    const double v = (m_posizioneY + daY) / m_scaleY;
    // Both directions grow by the same factor, so a page keeps its proportions.
    setScala(scala, m_scaleY * scala / m_scaleX);
    // paginaX() is read again because centring changes with the scale. In a view 600 wide, going
    // from 0.4 to 0.5 about the middle, the offset drops from 46 to 0; u is 254 / 0.4 = 635, and
    // the new position is 317.5 - 300 = 17.5.
    setPosizione(paginaX() + u * m_scaleX - aX, v * m_scaleY - aY);
}

double PreviewDocumento::paginaX() const
{
    return std::max(0.0, (m_larghezzaVista - larghezzaContenuto()) / 2);
}

double PreviewDocumento::limiteX(double x) const
{
    // The inner maximum keeps the upper limit from going negative when the page is narrower than
    // the view; std::clamp requires ordered bounds.
    return std::clamp(x, 0.0, std::max(0.0, larghezzaContenuto() - m_larghezzaVista));
}

double PreviewDocumento::limiteY(double y) const
{
    return std::clamp(y, 0.0, std::max(0.0, altezzaContenuto() + m_spazioInFondo - m_altezzaVista));
}

void PreviewDocumento::setPosizione(double x, double y)
{
    x = limiteX(x);
    y = limiteY(y);
    if (x == m_posizioneX && y == m_posizioneY)
        return;
    m_posizioneX = x;
    m_posizioneY = y;
    emit posizioneChanged();
    emit spostamento(x, y);
}

void PreviewDocumento::setPosizioneX(double x)
{
    // A position written from outside is taken unclamped and without spostamento, so the layout is
    // not told to move to where it already is.
    if (!std::isfinite(x) || x == m_posizioneX)
        return;
    m_posizioneX = x;
    emit posizioneChanged();
}

void PreviewDocumento::setPosizioneY(double y)
{
    if (!std::isfinite(y) || y == m_posizioneY)
        return;
    m_posizioneY = y;
    emit posizioneChanged();
}

void PreviewDocumento::setLarghezzaVista(double larghezza)
{
    if (larghezza == m_larghezzaVista)
        return;
    m_larghezzaVista = larghezza;
    emit vistaChanged();
    // paginaX depends on this width. The zoom thresholds follow the application's width, which
    // this class does not watch, so they are announced again here too.
    emit contenutoChanged();
    emit soglieChanged();
}

void PreviewDocumento::setAltezzaVista(double altezza)
{
    if (altezza == m_altezzaVista)
        return;
    m_altezzaVista = altezza;
    emit vistaChanged();
}

void PreviewDocumento::setAltezzaPagina(double altezza)
{
    if (altezza == m_altezzaPagina)
        return;
    m_altezzaPagina = altezza;
    emit vistaChanged();
    emit contenutoChanged();
}

void PreviewDocumento::setSpazioInFondo(double spazio)
{
    if (spazio == m_spazioInFondo)
        return;
    m_spazioInFondo = spazio;
    emit vistaChanged();
}

void PreviewDocumento::setScala(double x, double y)
{
    if (x == m_scaleX && y == m_scaleY)
        return;
    m_scaleX = x;
    m_scaleY = y;
    emit scalaChanged();
    emit contenutoChanged();
    emit soglieChanged();
}
