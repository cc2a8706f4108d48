#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The brief notice the shell draws above the content (a save the service accepted): one line that
// shows for a couple of seconds and goes by itself. It asks nothing and blocks nothing; the modal
// boxes stay for failures and questions. A newer notice takes the place of the one shown and starts
// its time again.
class Avviso : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString testo READ testo NOTIFY cambiato)
    Q_PROPERTY(bool visibile READ visibile NOTIFY cambiato)

public:
    // How long a notice stays, in milliseconds.
    static constexpr int DURATA = 2500;

    explicit Avviso(QObject* parent = nullptr);

    [[nodiscard]] QString testo() const { return m_testo; }
    [[nodiscard]] bool visibile() const { return m_visibile; }

    // Shows `testo` for DURATA; an empty text shows nothing.
    void mostra(const QString& testo);
    // Takes the notice away (its time is up).
    void nascondi();

signals:
    void cambiato();

private:
    QTimer m_tempo;
    QString m_testo;
    bool m_visibile = false;
};
