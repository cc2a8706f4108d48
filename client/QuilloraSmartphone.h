#pragma once

#include "AnnoContabile.h"
#include "Config.h"
#include "ContestoApp.h"
#include "Home.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Richiesta.h"
#include "Risposta.h"
#include "Settings.h"
#include "Utente.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AccessoSocial;
class CredenzialiPrecedenti;
class Keystore;
class Condivisione;
class CondivisioneFile;
class SorgenteFoto;
class MonitorRete;
class ProfiloSocial;
class QUrl;
class QNetworkAccessManager;
class Servizio;

// The main application object: owns the session, the message-box layer and the network access,
// and runs the way into the system (start-up, sign-in, registration, reminder, Facebook sign-up,
// reload on activation, sign-out). Views receive it as their context; nothing reaches for a global.
class QuilloraSmartphone : public QObject, public ContestoApp {
    Q_OBJECT
    Q_INTERFACES(ContestoApp)
    QML_ELEMENT
    QML_UNCREATABLE("The application object is created by main()")
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(int annoContabile READ annoContabile WRITE setAnnoContabile NOTIFY annoContabileChanged)
    Q_PROPERTY(Config* session READ session CONSTANT)
    Q_PROPERTY(MessageBoxLayer* messageBoxes READ messageBoxes CONSTANT)
    Q_PROPERTY(Utente* utente READ utente NOTIFY utenteChanged)
    Q_PROPERTY(Home* nav READ nav CONSTANT)
    Q_PROPERTY(AnnoContabile* annoSelector READ annoSelector CONSTANT)
    Q_PROPERTY(bool vociValutazioneVisibili READ vociValutazioneVisibili NOTIFY vociValutazioneVisibiliChanged)
    Q_PROPERTY(bool facebookDisponibile READ facebookDisponibile CONSTANT)
    Q_PROPERTY(int larghezzaFinestra READ larghezzaFinestra WRITE setLarghezzaFinestra NOTIFY larghezzaChanged)
    Q_PROPERTY(double dpi READ dpi WRITE setDpi NOTIFY larghezzaChanged)
    // The sign-in, registration and reminder forms; the layouts bind their fields to these.
    Q_PROPERTY(QString user MEMBER m_campoUser NOTIFY campiChanged)
    Q_PROPERTY(QString password MEMBER m_campoPassword NOTIFY campiChanged)
    Q_PROPERTY(QString nome MEMBER m_campoNome NOTIFY campiChanged)
    Q_PROPERTY(QString cognome MEMBER m_campoCognome NOTIFY campiChanged)
    Q_PROPERTY(QString idProfessione MEMBER m_campoProfessione NOTIFY campiChanged)
    Q_PROPERTY(QString email MEMBER m_campoEmail NOTIFY campiChanged)
    Q_PROPERTY(QString user2 MEMBER m_campoUser2 NOTIFY campiChanged)
    Q_PROPERTY(QString password2 MEMBER m_campoPassword2 NOTIFY campiChanged)

public:
    // The platform services it uses; each may be null, which means "not available here".
    struct Piattaforma {
        Keystore* keystore = nullptr;
        AccessoSocial* social = nullptr;
        CredenzialiPrecedenti* credenzialiPrecedenti = nullptr;
        std::function<QDateTime()> orologio; // empty: the system clock
        QString dispositivo; // the platform's version text sent as `device`
        std::function<void(const QUrl&)> browser; // empty: the system browser
        Condivisione* condivisione = nullptr; // null: the files go to the user's downloads
        SorgenteFoto* fotocamera = nullptr; // the camera, for a new attachment
        SorgenteFoto* archivioFoto = nullptr; // the photo library (a file dialog on Linux)
    };

    QuilloraSmartphone(const Settings& settings, QNetworkAccessManager* rete, QObject* parent = nullptr);
    QuilloraSmartphone(const Settings& settings, QNetworkAccessManager* rete, const Piattaforma& piattaforma,
        QObject* parent = nullptr);
    ~QuilloraSmartphone() override;

    // The application has been initialised: year, credential store, reference lists, Facebook.
    void start();

    [[nodiscard]] QString state() const { return m_state; }
    [[nodiscard]] int annoContabile() const override { return m_annoContabile; }
    void setAnnoContabile(int anno);
    [[nodiscard]] Config* session() const override { return m_session; }
    [[nodiscard]] MessageBoxLayer* messageBoxes() const override { return m_messageBoxes; }
    [[nodiscard]] const Settings& settings() const override { return m_settings; }
    [[nodiscard]] QString dispositivo() const override { return m_piattaforma.dispositivo; }
    void apriIndirizzo(const QUrl& indirizzo) const override;
    [[nodiscard]] Condivisione* condivisione() const override;
    [[nodiscard]] SorgenteFoto* fotocamera() const override { return m_piattaforma.fotocamera; }
    [[nodiscard]] SorgenteFoto* archivioFoto() const override { return m_piattaforma.archivioFoto; }
    [[nodiscard]] Utente* utente() const override { return m_utente; }
    void aggiornaUtente(const Risposta& risposta) override;
    void aggiornaCredenziali(const QString& user, const QString& password) override;
    [[nodiscard]] Home* nav() const { return m_nav; }
    [[nodiscard]] Navigatore* navigatore() const override;
    [[nodiscard]] Avviso* avviso() const override;
    // The menu's year selector, through which views subscribe to "yearChangeEvent".
    [[nodiscard]] AnnoContabile* annoSelector() const override { return m_anno; }
    [[nodiscard]] QString token() const override { return m_token; }
    // The working user id every request after sign-in carries as idUtenteInLavorazione.
    [[nodiscard]] QString idUtenteInLavorazione() const override
    {
        return m_utente ? m_utente->getIdUtente() : QString();
    }
    [[nodiscard]] bool vociValutazioneVisibili() const { return m_vociValutazioneVisibili; }
    [[nodiscard]] bool facebookDisponibile() const;
    [[nodiscard]] MessageBox* msgWait() const { return m_msgWait; }
    void setMsgWait(MessageBox* box) { m_msgWait = box; }
    [[nodiscard]] MessageBox* msgNetwork() const { return m_msgNetwork; }
    [[nodiscard]] QDateTime adesso() const override;
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // A new service object on the application's network access, owned by `owner`.
    [[nodiscard]] Servizio* creaServizio(QObject* owner) const override;
    // Sets the session parameters on a view's request object.
    void impostaSessione(Richiesta& richiesta) const override;
    // A counted wait on the shared waiter, released by the request that holds it.
    [[nodiscard]] Servizio::Attesa attendi() override;

    // The views' width in layout units (the window's, up to the shell's cap); 0 while the
    // application is not on screen.
    Q_INVOKABLE [[nodiscard]] int getWith() const override;
    [[nodiscard]] int larghezzaFinestra() const { return m_larghezzaFinestra; }
    void setLarghezzaFinestra(int pixel);
    [[nodiscard]] double dpi() const { return m_dpi; }
    void setDpi(double dpi);

    // The shared waiter: a wait box titled "Info". It does not count: a second show replaces the
    // box, the first hide ends it (also a view's own box put into msgWait).
    Q_INVOKABLE void showWaiter(bool mostra);

    // What the screens' controls call.
    Q_INVOKABLE void accedi(); // sign-in button, Enter in the password field
    Q_INVOKABLE void registra(); // the register button of the registration form
    Q_INVOKABLE void ricorda(); // the same button in the reminder form
    Q_INVOKABLE void vaiA(const QString& stato); // buttons that only switch between the forms
    Q_INVOKABLE void accediConFacebook();
    Q_INVOKABLE void esciDaFacebook();
    // Sign-out.
    Q_INVOKABLE void resetApp();

    // The system's network-change notification; public so that the platform's notifier (and
    // tests) can deliver it.
    void reteCambiata();
    // The application became active (true) or inactive (false).
    void attivazione(bool attiva);

signals:
    void stateChanged();
    void annoContabileChanged();
    void utenteChanged();
    void vociValutazioneVisibiliChanged();
    void larghezzaChanged();
    void campiChanged();

private:
    void setState(const QString& state);
    void dopoMigrazione();
    void inviaListe();
    void inviaAccesso(const QString& user, const QString& password);
    void profiloSocial(const ProfiloSocial& profilo);
    void httpResult(const Risposta& risposta);
    void httpFault();
    void aperturaSessione(const Risposta& risposta);
    void sostituisciUtente(Utente* nuovo);
    void dimenticaFacebook();
    void svuotaModuli();
    void raggiungibilita(bool si);
    void mostraInfo(const QString& testo);

    Settings m_settings;
    QNetworkAccessManager* m_rete;
    Piattaforma m_piattaforma;
    mutable std::unique_ptr<CondivisioneFile> m_scaricati; // the share where the platform gives none
    Config* m_session;
    MessageBoxLayer* m_messageBoxes;
    AnnoContabile* m_anno;
    Home* m_nav;
    Servizio* m_service;
    // Ends the session on the service at sign-out; its answers concern nothing else.
    Servizio* m_uscita;
    Richiesta m_xml;
    QString m_state = QStringLiteral("wait");
    QString m_token;
    int m_annoContabile = 0;
    QPointer<Utente> m_utente;
    QPointer<MessageBox> m_msgWait;
    QPointer<MessageBox> m_msgNetwork;
    MonitorRete* m_monitor = nullptr;
    std::optional<std::pair<QString, QString>> m_credenziali; // the stored pair, when the keystore has one
    std::optional<std::pair<QString, QString>> m_accessoInviato; // the pair of the sign-in awaiting its answer
    bool m_letturaInCorso = false; // the start-up's read of the keystore is under way
    bool m_accessoSocial = false; // the last sign-in went through Facebook: no pair to store
    bool m_vociValutazioneVisibili = true;
    int m_larghezzaFinestra = 0;
    double m_dpi = 160;
    int m_attese = 0; // the counted waits held

    QString m_campoUser;
    QString m_campoPassword;
    QString m_campoNome;
    QString m_campoCognome;
    QString m_campoProfessione = QStringLiteral("-1");
    QString m_campoEmail;
    QString m_campoUser2;
    QString m_campoPassword2;
};
