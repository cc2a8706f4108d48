#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QMetaObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Risposta;
class SorgenteFoto;

// The files of one document (`idDocumento`): its own PDF and its attachments, listed anew on
// every activation ("86"). A tap opens the PDF in the preview, a photo in the viewer
// (`AllegatiDettaglio`), an attached PDF outside the app; any other file cannot be opened here.
// A new photo comes from the camera or the photo library (a PDF too, from the library): the
// photo is decoded, turned upright and bounded off the user-interface thread, with the busy
// indicator meanwhile, and then handed to the viewer, which uploads it.
class AllegatiLista : public Schermata {
    Q_OBJECT
    QML_NAMED_ELEMENT(AllegatiListaLogica)
    Q_PROPERTY(QVariantList lista READ lista NOTIFY listaChanged)
    Q_PROPERTY(int selezionato READ selezionato WRITE setSelezionato NOTIFY selezionatoChanged)

public:
    static inline const QString STATO_LISTA = QStringLiteral("list");
    static inline const QString MSG_NON_APRIBILE
        = QStringLiteral("Questo documento non può essere aperto su questo dispositivo");
    static inline const QString MSG_SENZA_FOTOCAMERA
        = QStringLiteral("Questo dispositivo non dispone di una fotocamera");
    static inline const QString MSG_SENZA_ARCHIVIO = QStringLiteral("Questo dispositivo non dispone di un archivio");
    static inline const QString MSG_FOTO_ILLEGGIBILE
        = QStringLiteral("Impossibile leggere il file scelto: allegare una foto JPEG o PNG oppure un PDF.");
    static inline const QString MSG_TROPPO_GRANDE = QStringLiteral("Il file è troppo grande: al massimo 10 MB.");
    static constexpr qint64 MAX_BYTE = 10 * 1024 * 1024;

    // How a listed file opens (the record's `apertura`); `previewEnabled` is true for all but NESSUNA.
    static inline const QString APRI_ANTEPRIMA = QStringLiteral("anteprima"); // the document's PDF
    static inline const QString APRI_VISORE = QStringLiteral("visore"); // a JPEG photo
    static inline const QString APRI_FUORI = QStringLiteral("esterno"); // an attached PDF
    static inline const QString APRI_NESSUNA = QString();

    explicit AllegatiLista(QObject* parent = nullptr);

    [[nodiscard]] QVariantList lista() const { return m_lista; }
    [[nodiscard]] int selezionato() const { return m_selezionato; }
    void setSelezionato(int indice);

    // Activation: lists the document's files.
    Q_INVOKABLE void init();
    // A tap on the row `indice`.
    Q_INVOKABLE void apriDocumento(int indice);
    // The actions: a photo from the camera, or from the photo library.
    Q_INVOKABLE void initCamera();
    Q_INVOKABLE void initLibreria();
    // What the device delivered: a photo (or a PDF) for the viewer.
    void fileConsegnato(const QByteArray& dati, const QString& nome);

signals:
    void listaChanged();
    void selezionatoChanged();

private:
    void listaRicevuta(const Risposta& risposta);
    void avviaSorgente(SorgenteFoto* sorgente, const QString& senza);
    void smettiDiAscoltare();
    void visualizzaAnteprima(const QVariantMap& file);

    Richiesta m_xml;
    QString m_idDocumento;
    QString m_idPDF;
    QVariantList m_lista;
    int m_selezionato = -1;
    QList<QMetaObject::Connection> m_ascolto;
};
