#pragma once

#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The preview of a document's PDF: the picture of its page, fetched from the address it was handed
// (`baseUrl`), fitted to the width of the screen once it has loaded and zoomed with two fingers.
// Until the picture has loaded the view waits; a picture that cannot be loaded leaves it waiting,
// and the back button still closes it. The layout PreviewDocumento.qml draws it.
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

public:
    static inline const QString STATO_MOSTRATO = QStringLiteral("State1");
    // The page picture is drawn 1190 units wide with a margin of 40 on either side.
    static constexpr int LARGHEZZA_PAGINA = 1190;
    static constexpr int MARGINE = 40;
    static constexpr int LARGHEZZA_DA_ADATTARE = LARGHEZZA_PAGINA + 2 * MARGINE;

    explicit PreviewDocumento(QObject* parent = nullptr);

    // The complete address of the page picture, as handed over.
    [[nodiscard]] QString baseUrl() const;
    // What the picture loads: empty until the view has become active.
    [[nodiscard]] QString sorgente() const { return m_sorgente; }
    [[nodiscard]] double myScaleX() const { return m_scaleX; }
    [[nodiscard]] double myScaleY() const { return m_scaleY; }
    [[nodiscard]] static int larghezzaPagina() { return LARGHEZZA_PAGINA; }
    [[nodiscard]] static int margine() { return MARGINE; }

    // Activation: the picture starts loading from baseUrl.
    Q_INVOKABLE void init();
    // The picture has loaded: the page is shown and fitted to the screen.
    Q_INVOKABLE void onComplete();
    // Scales the page down to the application's width less 40 when the page is wider than that;
    // a wider screen leaves the scale as it is.
    Q_INVOKABLE void fitOn();
    // One step of the zoom gesture: the scales are multiplied by its factors, without bounds.
    Q_INVOKABLE void onZoom(double scaleX, double scaleY);

signals:
    void sorgenteChanged();
    void scalaChanged();

private:
    void setScala(double x, double y);

    QString m_sorgente;
    double m_scaleX = 1;
    double m_scaleY = 1;
};
