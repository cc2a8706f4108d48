#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QImage>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class MessageBox;

// One attachment of a document. An existing file (handed `baseUrl`) is shown from the service
// and can be deleted ("82", behind its question; only a success leaves). A new photo (handed
// `bitmapData`, already upright and bounded by the list) can be turned, cropped to a frame and
// saved: the JPEG encoding runs off the user-interface thread, then the upload ("81"), which
// counts as done only when the service answers success; a refused or failed upload keeps the
// photo with its message, and save stays there to try again. A new PDF (handed `datiPdf`) is
// shown by its name and size and saved as it is.
class AllegatiDettaglio : public Schermata {
    Q_OBJECT
    QML_NAMED_ELEMENT(AllegatiDettaglioLogica)
    Q_PROPERTY(QString sorgente READ sorgente NOTIFY sorgenteChanged)
    Q_PROPERTY(int larghezzaFoto READ larghezzaFoto NOTIFY fotoChanged)
    Q_PROPERTY(int altezzaFoto READ altezzaFoto NOTIFY fotoChanged)
    Q_PROPERTY(int rotazione READ rotazione NOTIFY fotoChanged)
    Q_PROPERTY(bool pdf READ pdf NOTIFY datiChanged)
    Q_PROPERTY(QString nomeFile READ nomeFile NOTIFY datiChanged)
    Q_PROPERTY(QString descrizionePdf READ descrizionePdf NOTIFY datiChanged)
    Q_PROPERTY(double myScaleX READ myScaleX NOTIFY scalaChanged)
    Q_PROPERTY(double myScaleY READ myScaleY NOTIFY scalaChanged)
    Q_PROPERTY(bool abilitaSalvataggio READ abilitaSalvataggio NOTIFY datiChanged)
    Q_PROPERTY(bool abilitaCancellazione READ abilitaCancellazione NOTIFY datiChanged)
    Q_PROPERTY(bool uploadInCorso READ uploadInCorso NOTIFY uploadInCorsoChanged)

public:
    static inline const QString STATO_IMMAGINE = QStringLiteral("image");
    static inline const QString MSG_SALVATAGGIO
        = QStringLiteral("Il salvataggio del file potrebbe richiedere qualche secondo");

    explicit AllegatiDettaglio(QObject* parent = nullptr);

    [[nodiscard]] QString sorgente() const { return m_sorgente; }
    [[nodiscard]] QImage foto() const { return m_foto; }
    [[nodiscard]] int larghezzaFoto() const;
    [[nodiscard]] int altezzaFoto() const;
    // Quarter turns of an existing file's picture as shown (a new photo's bitmap is turned itself).
    [[nodiscard]] int rotazione() const { return m_rotazione; }
    [[nodiscard]] bool pdf() const;
    [[nodiscard]] QString nomeFile() const;
    [[nodiscard]] QString descrizionePdf() const;
    [[nodiscard]] double myScaleX() const { return m_scaleX; }
    [[nodiscard]] double myScaleY() const { return m_scaleY; }
    [[nodiscard]] bool abilitaSalvataggio() const;
    [[nodiscard]] bool abilitaCancellazione() const { return !abilitaSalvataggio(); }
    [[nodiscard]] bool uploadInCorso() const { return m_uploadInCorso; }
    [[nodiscard]] bool modificheNonSalvate() const override;

    // The name a new photo is uploaded under: IMG-, the working user id, -, then year, month,
    // day, hour, minute and second without leading zeros, and .jpg.
    [[nodiscard]] QString nomeNuovaFoto() const;

    Q_INVOKABLE void init();
    // The remote picture has arrived, `larghezza` pixels wide.
    Q_INVOKABLE void onComplete(int larghezza, int altezza);
    // Both scales become the application's width less 60 over the picture's width.
    Q_INVOKABLE void fitOn(int larghezza);
    Q_INVOKABLE void onZoom(double scaleX, double scaleY);
    // A quarter turn clockwise; width and height swap and the picture is fitted again.
    Q_INVOKABLE void giraD();
    // Keeps only the frame (x, y, width, height), in the picture's own pixels.
    Q_INVOKABLE void ritaglia(int x, int y, int larghezza, int altezza);
    Q_INVOKABLE void salva();
    Q_INVOKABLE void cancella();

signals:
    void sorgenteChanged();
    void fotoChanged();
    void scalaChanged();
    void uploadInCorsoChanged();

protected:
    void datiImpostati() override;

private:
    // Runs `passo` on the photo off the user-interface thread, waiting meanwhile; then shows it.
    void elabora(std::function<QImage(const QImage&)> passo);
    void mostraFoto(const QImage& foto);
    void carica(const QByteArray& contenuto, const QByteArray& tipo, const QString& nome);
    void fineUpload();
    void setScala(double x, double y);

    Richiesta m_xml;
    QString m_sorgente;
    QImage m_foto;
    bool m_fotoCambiata = false;
    int m_rotazione = 0;
    int m_larghezzaRemota = 0;
    int m_altezzaRemota = 0;
    double m_scaleX = 1;
    double m_scaleY = 1;
    bool m_uploadInCorso = false;
    QPointer<MessageBox> m_attesa;
};
