#pragma once

#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The preview of a document's PDF: the picture of its page, fetched from the address it was handed
// (`baseUrl`), fitted to the width of the screen once it has loaded and zoomed with two fingers,
// with Ctrl and the mouse wheel, with a double tap and with its zoom buttons. A page larger than
// the view pans: the class keeps the view's position over the page (`posizioneX`/`posizioneY`), so
// that a zoom keeps the point it was aimed at in place. Until the picture has loaded the view
// waits; a picture that cannot be loaded leaves it waiting, and the back button still closes it.
// The layout PreviewDocumento.qml draws it and forwards its input here.
class PreviewDocumento : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "PreviewDocumento"; the logic takes another name.
    QML_NAMED_ELEMENT(PreviewDocumentoLogica)
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY datiChanged)
    Q_PROPERTY(QString sorgente READ sorgente NOTIFY sorgenteChanged)
    Q_PROPERTY(double myScaleX READ myScaleX NOTIFY scalaChanged)
    Q_PROPERTY(double myScaleY READ myScaleY NOTIFY scalaChanged)
    Q_PROPERTY(int larghezzaPagina READ larghezzaPagina CONSTANT)
    Q_PROPERTY(int margine READ margine CONSTANT)
    // The view's size and the page's unscaled height, as the layout has drawn them.
    Q_PROPERTY(double larghezzaVista READ larghezzaVista WRITE setLarghezzaVista NOTIFY vistaChanged)
    Q_PROPERTY(double altezzaVista READ altezzaVista WRITE setAltezzaVista NOTIFY vistaChanged)
    Q_PROPERTY(double altezzaPagina READ altezzaPagina WRITE setAltezzaPagina NOTIFY vistaChanged)
    // Room below the page, so that its bottom can be panned clear of the zoom buttons.
    Q_PROPERTY(double spazioInFondo READ spazioInFondo WRITE setSpazioInFondo NOTIFY vistaChanged)
    // The page as drawn at the current scale, and where it starts: centred while narrower than the view.
    Q_PROPERTY(double larghezzaContenuto READ larghezzaContenuto NOTIFY contenutoChanged)
    Q_PROPERTY(double altezzaContenuto READ altezzaContenuto NOTIFY contenutoChanged)
    Q_PROPERTY(double paginaX READ paginaX NOTIFY contenutoChanged)
    // The view's top left corner over the drawn page; the layout writes it back as the user pans.
    Q_PROPERTY(double posizioneX READ posizioneX WRITE setPosizioneX NOTIFY posizioneChanged)
    Q_PROPERTY(double posizioneY READ posizioneY WRITE setPosizioneY NOTIFY posizioneChanged)
    // What the zoom buttons can do now; the fitted width moves with the window's.
    Q_PROPERTY(bool puoIngrandire READ puoIngrandire NOTIFY soglieChanged)
    Q_PROPERTY(bool puoRidurre READ puoRidurre NOTIFY soglieChanged)
    Q_PROPERTY(bool adattata READ adattata NOTIFY soglieChanged)

public:
    static inline const QString STATO_MOSTRATO = QStringLiteral("State1");
    // The page picture is drawn 1190 units wide with a margin of 40 on either side.
    static constexpr int LARGHEZZA_PAGINA = 1190;
    static constexpr int MARGINE = 40;
    static constexpr int LARGHEZZA_DA_ADATTARE = LARGHEZZA_PAGINA + 2 * MARGINE;
    // One press of a zoom button, or one notch of the wheel (120 eighths of a degree), scales by this.
    static constexpr double PASSO = 1.25;
    static constexpr double TACCA_ROTELLA = 120;
    // The buttons and the wheel keep the scale between the fitted width and this many times it;
    // the pinch is not bound by them.
    static constexpr double INGRANDIMENTO_MASSIMO = 4;
    // A double tap on the fitted page zooms to this many times the fitted width.
    static constexpr double INGRANDIMENTO_DOPPIO_TOCCO = 2;

    explicit PreviewDocumento(QObject* parent = nullptr);

    // The complete address of the page picture, as handed over.
    [[nodiscard]] QString baseUrl() const;
    // What the picture loads: empty until the view has become active.
    [[nodiscard]] QString sorgente() const { return m_sorgente; }
    [[nodiscard]] double myScaleX() const { return m_scaleX; }
    [[nodiscard]] double myScaleY() const { return m_scaleY; }
    [[nodiscard]] static int larghezzaPagina() { return LARGHEZZA_PAGINA; }
    [[nodiscard]] static int margine() { return MARGINE; }

    [[nodiscard]] double larghezzaVista() const { return m_larghezzaVista; }
    void setLarghezzaVista(double larghezza);
    [[nodiscard]] double altezzaVista() const { return m_altezzaVista; }
    void setAltezzaVista(double altezza);
    [[nodiscard]] double altezzaPagina() const { return m_altezzaPagina; }
    void setAltezzaPagina(double altezza);
    [[nodiscard]] double spazioInFondo() const { return m_spazioInFondo; }
    void setSpazioInFondo(double spazio);
    [[nodiscard]] double larghezzaContenuto() const { return LARGHEZZA_DA_ADATTARE * m_scaleX; }
    [[nodiscard]] double altezzaContenuto() const { return m_altezzaPagina * m_scaleY; }
    [[nodiscard]] double paginaX() const;
    [[nodiscard]] double posizioneX() const { return m_posizioneX; }
    void setPosizioneX(double x);
    [[nodiscard]] double posizioneY() const { return m_posizioneY; }
    void setPosizioneY(double y);

    // The scale at which the page fits the application's width less 40; 1 when the page is no
    // wider than that, or when there is no width yet.
    [[nodiscard]] double scalaAdattata() const;
    [[nodiscard]] bool puoIngrandire() const;
    [[nodiscard]] bool puoRidurre() const;
    // The page is drawn at the fitted scale.
    [[nodiscard]] bool adattata() const;

    // Activation: the picture starts loading from baseUrl.
    Q_INVOKABLE void init();
    // The picture has loaded: the page is shown and fitted to the screen.
    Q_INVOKABLE void onComplete();
    // Scales the page down to the application's width less 40 when the page is wider than that;
    // a wider screen leaves the scale as it is.
    Q_INVOKABLE void fitOn();
    // One step of the zoom gesture: the scales are multiplied by its factors, without bounds.
    Q_INVOKABLE void onZoom(double scaleX, double scaleY);

    // The zoom buttons: one step in or out about the middle of the view, and back to the fitted
    // width (the line of the page at the top of the view stays there).
    Q_INVOKABLE void ingrandisci();
    Q_INVOKABLE void riduci();
    Q_INVOKABLE void adatta();
    // Ctrl and the wheel: `gradi` in eighths of a degree (positive, away from the user, zooms in),
    // about the pointer at (x, y) over the drawn page (the scrolled content, not the view).
    Q_INVOKABLE void rotella(double gradi, double x, double y);
    // A double tap at (x, y) over the drawn page: a fitted page zooms in with that point brought to
    // the middle of the view; any other scale goes back to the fitted width, the point kept in place.
    Q_INVOKABLE void doppioTocco(double x, double y);

signals:
    void sorgenteChanged();
    void scalaChanged();
    void vistaChanged();
    void contenutoChanged();
    void posizioneChanged();
    // The logic has moved the view to (x, y) over the drawn page; the layout applies it. A pan by
    // the user is not told back, and no binding holds the position: setting it stops a flick.
    void spostamento(double x, double y);
    void soglieChanged();

private:
    void setScala(double x, double y);
    // The step scale `scala` clamped to the buttons' range, never moving past the current scale
    // in the other direction (a page pinched beyond the range is not pulled back by a step).
    [[nodiscard]] double scalaNelleSoglie(double scala) const;
    // Scales to `scala` (the same in both directions) so that the page's point under (daX, daY)
    // in the view ends up under (aX, aY), as far as the page's edges allow.
    void zoomA(double scala, double daX, double daY, double aX, double aY);
    void setPosizione(double x, double y);
    [[nodiscard]] double limiteX(double x) const;
    [[nodiscard]] double limiteY(double y) const;

    QString m_sorgente;
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_larghezzaVista = 0;
    double m_altezzaVista = 0;
    double m_altezzaPagina = 0;
    double m_spazioInFondo = 0;
    double m_posizioneX = 0;
    double m_posizioneY = 0;
};
