#pragma once

#include "Config.h"
#include "Guasto.h"
#include "Richiesta.h"
#include "Servizio.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ContestoApp;

// The shared base of the screens that are not lists: the application context it is given (`app`),
// the record it was handed (`dati`), its state, its service object with each request sent beside
// what to do on its answer, the failure path every screen shares, the notice of a save, whether
// its form holds unsaved changes, and the return to the list below. A screen subclasses it; its
// layout of the same name hands over `app` and `dati`.
class Schermata : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each screen creates its own logic")
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QVariantMap dati READ dati WRITE setDati NOTIFY datiChanged)
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)

public:
    static inline const QString STATO_ATTESA = QStringLiteral("wait");

    explicit Schermata(QObject* parent = nullptr);
    ~Schermata() override;

    // The application object, which implements the screens' context. A screen belongs to one
    // application for its whole life: once set, later values are ignored.
    [[nodiscard]] QObject* app() const { return m_app; }
    void setApp(QObject* app);
    // The context the screen works in; null until `app` is set (or once the application has gone).
    [[nodiscard]] ContestoApp* contesto() const;
    [[nodiscard]] QVariantMap dati() const { return m_dati; }
    void setDati(const QVariantMap& dati);
    [[nodiscard]] QString state() const { return m_state; }
    // The screen's service object; null until `app` is set.
    [[nodiscard]] Servizio* service() const { return m_service; }
    // Whether the form holds something other than what was last loaded, saved or prepared as the
    // empty new form: a value typed and then typed back is no change. False while the form has not
    // been fixed yet (still loading) and for a screen without a form. The content stack asks before
    // a leaving by the user would lose it.
    [[nodiscard]] virtual bool modificheNonSalvate() const;
    // Whether the user's Back (the bar's button, the back key) leaves this screen alone: a screen
    // the user must get through first. Read when the screen comes on top.
    [[nodiscard]] virtual bool senzaIndietro() const { return false; }

signals:
    void appChanged();
    void datiChanged();
    void stateChanged();

protected:
    // The application has just been set (the service object exists).
    virtual void appImpostata() { }
    // A new handed record has just been stored.
    virtual void datiImpostati() { }
    // The record as the screen keeps it, without telling the subclass again.
    [[nodiscard]] QVariantMap& datiModificabili() { return m_dati; }
    void setState(const QString& state);

    // Sends `richiesta` with the session's parameters to `indirizzo`. The callbacks run only while
    // this screen lives; without a fault callback a fault takes the shared failure path.
    void invia(Richiesta& richiesta, const QString& indirizzo, Servizio::SuRisultato suRisultato,
        Servizio::SuGuasto suGuasto = {}, const Servizio::Opzioni& opzioni = {});
    // An upload: `richiesta`'s parameters and `file` as one multipart/form-data body.
    void invia(Richiesta& richiesta, const FileInvio& file, const QString& indirizzo, Servizio::SuRisultato suRisultato,
        Servizio::SuGuasto suGuasto = {}, const Servizio::Opzioni& opzioni = {});
    // The same on another service object of the screen's (one it created through its context).
    void inviaSu(Servizio* servizio, Richiesta& richiesta, const QString& indirizzo, Servizio::SuRisultato suRisultato,
        Servizio::SuGuasto suGuasto = {}, const Servizio::Opzioni& opzioni = {});
    // The shared failure path: an OK box with the service's refusal message, the unreachable
    // service's text, or `generico`.
    void mostraGuasto(const Guasto& guasto, const QString& titolo = QStringLiteral("Attenzione"),
        const QString& generico = Config::MSG_000);
    void mostra(const QString& titolo, const QString& testo);
    // The shell's brief notice that the service accepted a save (MSG_005); it goes by itself.
    void mostraSalvato();

    // The values of the form the user can change, by name; a screen without a form has none.
    [[nodiscard]] virtual QVariantMap modulo() const { return {}; }
    // The form as it stands (or as `modulo` held it) is what the service holds or the empty new
    // form: the measure of unsaved changes from now on.
    void fissaModulo();
    void fissaModulo(const QVariantMap& modulo);
    // Runs `cambia`, a change the service makes to the form (a number it assigns, what it stored):
    // the values it changes count as loaded, not as the user's changes.
    void dalServizio(const std::function<void()>& cambia);
    // A figure as the form compares it: "2.5" and "2.50" are one value; a text that is no figure
    // stays as it is.
    [[nodiscard]] static QString cifra(const QString& testo);
    // Pops the screen when it is still on top of the content stack: an answer that arrives after
    // the user has moved on must not pop the screen above it. True when it popped.
    bool tornaAllaLista();

private:
    QPointer<QObject> m_app;
    ContestoApp* m_contesto = nullptr;
    Servizio* m_service = nullptr;
    QVariantMap m_dati;
    std::optional<QVariantMap> m_moduloFissato;
    QString m_state = STATO_ATTESA;
};
