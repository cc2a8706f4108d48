#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Sending a document's PDF by e-mail through the service ("EM01"). Handed `idPDF`, `idContatto`,
// `nomePDF` and `emailContatto` by the document editor; prefilled on its first activation with
// the user's address as sender, the client's as recipient and the PDF's name as subject. The send
// shows the waiter and is refused while one is under way, so a double tap sends one message; a
// success says so and leaves the view open with its fields as they were, a refusal shows the
// service's reason, a transport fault the standard text. Cancel pops the view.
class EmailDettaglio : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "EmailDettaglio"; the logic takes another name.
    QML_NAMED_ELEMENT(EmailDettaglioLogica)
    Q_PROPERTY(QString mittente READ mittente WRITE setMittente NOTIFY campiChanged)
    Q_PROPERTY(QString destinatario READ destinatario WRITE setDestinatario NOTIFY campiChanged)
    Q_PROPERTY(QString cc READ cc WRITE setCc NOTIFY campiChanged)
    Q_PROPERTY(bool copiaAMe READ copiaAMe WRITE setCopiaAMe NOTIFY campiChanged)
    Q_PROPERTY(QString oggetto READ oggetto WRITE setOggetto NOTIFY campiChanged)
    Q_PROPERTY(QString testo READ testo WRITE setTesto NOTIFY campiChanged)
    Q_PROPERTY(QString nomeAllegato READ nomeAllegato NOTIFY datiChanged)
    Q_PROPERTY(bool inInvio READ inInvio NOTIFY inInvioChanged)

public:
    static inline const QString STATO_MODULO = QStringLiteral("form");
    static inline const QString MSG_INVIATA = QStringLiteral("L'email è stata inviata");

    explicit EmailDettaglio(QObject* parent = nullptr);

    [[nodiscard]] QString mittente() const { return m_mittente; }
    void setMittente(const QString& valore);
    [[nodiscard]] QString destinatario() const { return m_destinatario; }
    void setDestinatario(const QString& valore);
    [[nodiscard]] QString cc() const { return m_cc; }
    void setCc(const QString& valore);
    [[nodiscard]] bool copiaAMe() const { return m_copiaAMe; }
    void setCopiaAMe(bool valore);
    [[nodiscard]] QString oggetto() const { return m_oggetto; }
    void setOggetto(const QString& valore);
    [[nodiscard]] QString testo() const { return m_testo; }
    void setTesto(const QString& valore);
    // The PDF's name with ".PDF" after it, whatever its own ending.
    [[nodiscard]] QString nomeAllegato() const;
    // A send is under way: the send button is disabled.
    [[nodiscard]] bool inInvio() const { return m_inInvio; }
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // Activation: the first one fills the fields; later ones keep what the user typed.
    Q_INVOKABLE void init();
    Q_INVOKABLE void inviaEmail();
    Q_INVOKABLE void annulla();

signals:
    void campiChanged();
    void inInvioChanged();

private:
    void setInInvio(bool valore);
    void cambia(QString& campo, const QString& valore);

    Richiesta m_xml;
    bool m_riempito = false;
    bool m_inInvio = false;
    QString m_mittente;
    QString m_destinatario;
    QString m_cc;
    bool m_copiaAMe = false;
    QString m_oggetto;
    QString m_testo;
};
