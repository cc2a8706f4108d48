#include "QuilloraSmartphone.h"

#include "AccessoSocial.h"
#include "CondivisioneFile.h"
#include "CredenzialiPrecedenti.h"
#include "Densita.h"
#include "Keystore.h"
#include "Menu.h"
#include "MonitorRete.h"
#include "Navigatore.h"
#include "ProfiloSocial.h"
#include "Registro.h"
#include "Servizio.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace {
const QString kWait = QStringLiteral("wait");
const QString kLogin = QStringLiteral("login");
const QString kSubscribe = QStringLiteral("subscribe");
const QString kRemind = QStringLiteral("remind");
const QString kApplication = QStringLiteral("application");
const QString kInfo = QStringLiteral("Info");
const QString kAttenzione = QStringLiteral("Attenzione");
const QString kAppType = QStringLiteral("smartphone");

const QString kProfiloFatturazione = QStringLiteral("ProfiloFatturazioneView");

// The profile id whose menu shows neither the rating nor the contact entry.
const QString kProfiloSenzaValutazione = QStringLiteral("3483");

void apriNelBrowser(const QUrl& indirizzo)
{
    QDesktopServices::openUrl(indirizzo);
}

bool ragioneSocialeMancante(const QString& ragSociale)
{
    return ragSociale.isEmpty() || ragSociale == QLatin1String("null") || ragSociale == QLatin1String("Null");
}
} // namespace

QuilloraSmartphone::QuilloraSmartphone(const Settings& settings, QNetworkAccessManager* rete, QObject* parent)
    : QuilloraSmartphone(settings, rete, Piattaforma(), parent)
{
}

QuilloraSmartphone::QuilloraSmartphone(
    const Settings& settings, QNetworkAccessManager* rete, const Piattaforma& piattaforma, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_rete(rete)
    , m_piattaforma(piattaforma)
    , m_session(new Config(m_settings, this))
    , m_messageBoxes(new MessageBoxLayer(this))
    , m_anno(new AnnoContabile(adesso().date().year(), this))
    , m_nav(new Home([this] { resetApp(); }, m_piattaforma.browser ? m_piattaforma.browser : apriNelBrowser,
          m_settings.socialPage, this))
    , m_service(creaServizio(this))
    , m_uscita(creaServizio(this))
{
    // The question before the user leaves unsaved changes is a box of this window.
    m_nav->rightNav()->setMessageBoxes(m_messageBoxes);
    // The menu subscribes first: the year is set before any view queries again.
    m_anno->iscrivi(m_nav->menu(), "aggiornaAnnoContabile");
    connect(m_nav->menu(), &Menu::annoScelto, this, &QuilloraSmartphone::setAnnoContabile);
    connect(m_service, &Servizio::result, this, &QuilloraSmartphone::httpResult);
    connect(m_service, &Servizio::fault, this, &QuilloraSmartphone::httpFault);
    if (m_piattaforma.keystore) {
        connect(m_piattaforma.keystore, &Keystore::letto, this,
            [this](bool trovato, const QString& user, const QString& password) {
                if (!m_letturaInCorso)
                    return; // someone else's read
                m_letturaInCorso = false;
                if (trovato)
                    m_credenziali = std::make_pair(user, password);
                else
                    m_credenziali.reset();
                inviaListe();
            });
    }
    if (m_piattaforma.credenzialiPrecedenti) {
        connect(m_piattaforma.credenzialiPrecedenti, &CredenzialiPrecedenti::completato, this,
            &QuilloraSmartphone::dopoMigrazione);
    }
    if (m_piattaforma.social)
        connect(m_piattaforma.social, &AccessoSocial::profiloRicevuto, this, &QuilloraSmartphone::profiloSocial);
}

void QuilloraSmartphone::apriIndirizzo(const QUrl& indirizzo) const
{
    if (m_piattaforma.browser)
        m_piattaforma.browser(indirizzo);
    else
        apriNelBrowser(indirizzo);
}

Condivisione* QuilloraSmartphone::condivisione() const
{
    if (m_piattaforma.condivisione)
        return m_piattaforma.condivisione;
    if (!m_scaricati)
        m_scaricati = std::make_unique<CondivisioneFile>();
    return m_scaricati.get();
}

QuilloraSmartphone::~QuilloraSmartphone() = default;

Servizio* QuilloraSmartphone::creaServizio(QObject* owner) const
{
    auto* servizio = new Servizio(m_rete, m_settings.requestTimeoutMs, owner);
    const QPointer<QuilloraSmartphone> app(const_cast<QuilloraSmartphone*>(this));
    servizio->setAttesa([app]() -> Servizio::Attesa { return app ? app->attendi() : nullptr; });
    return servizio;
}

Servizio::Attesa QuilloraSmartphone::attendi()
{
    if (m_attese++ == 0)
        showWaiter(true);
    const QPointer<QuilloraSmartphone> app(this);
    return Servizio::Attesa(static_cast<void*>(nullptr), [app](void*) {
        if (app && --app->m_attese == 0)
            app->showWaiter(false);
    });
}

Navigatore* QuilloraSmartphone::navigatore() const
{
    return m_nav->rightNav();
}

Avviso* QuilloraSmartphone::avviso() const
{
    return m_nav->avviso();
}

void QuilloraSmartphone::impostaSessione(Richiesta& richiesta) const
{
    richiesta.set(QStringLiteral("token"), m_token);
    richiesta.set(QStringLiteral("idUtenteInLavorazione"), idUtenteInLavorazione());
}

QDateTime QuilloraSmartphone::adesso() const
{
    return m_piattaforma.orologio ? m_piattaforma.orologio() : QDateTime::currentDateTime();
}

bool QuilloraSmartphone::facebookDisponibile() const
{
    return m_piattaforma.social && m_piattaforma.social->disponibile();
}

void QuilloraSmartphone::start()
{
    setAnnoContabile(adesso().date().year());
    // The credential store first: a pair left in the former database moves into the keystore,
    // then the keystore is read, then the reference lists are asked for.
    if (m_piattaforma.credenzialiPrecedenti)
        m_piattaforma.credenzialiPrecedenti->sposta();
    else
        dopoMigrazione();
}

void QuilloraSmartphone::dopoMigrazione()
{
    if (m_piattaforma.keystore) {
        m_letturaInCorso = true;
        m_piattaforma.keystore->leggi(); // its answer sends the reference lists
    } else
        inviaListe();
}

void QuilloraSmartphone::setAnnoContabile(int anno)
{
    if (anno == m_annoContabile)
        return;
    m_annoContabile = anno;
    emit annoContabileChanged();
}

void QuilloraSmartphone::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

int QuilloraSmartphone::getWith() const
{
    return Densita::inUnita(m_larghezzaFinestra, m_dpi);
}

void QuilloraSmartphone::setLarghezzaFinestra(int pixel)
{
    if (pixel == m_larghezzaFinestra)
        return;
    m_larghezzaFinestra = pixel;
    emit larghezzaChanged();
}

void QuilloraSmartphone::setDpi(double dpi)
{
    if (qFuzzyCompare(dpi, m_dpi) || dpi <= 0)
        return;
    m_dpi = dpi;
    emit larghezzaChanged();
}

void QuilloraSmartphone::mostraInfo(const QString& testo)
{
    MessageBox::show(m_messageBoxes, MessageBox::MB_OK, kInfo, testo);
}

void QuilloraSmartphone::inviaListe()
{
    m_service->setUrl(m_session->TIPOLOGICA_URL);
    m_xml.setAction(Config::ACTION_TL_ALL);
    m_service->send(m_xml);
}

void QuilloraSmartphone::inviaAccesso(const QString& user, const QString& password)
{
    setState(kWait);
    m_accessoSocial = false;
    dimenticaFacebook();
    m_service->setUrl(m_session->UTENTE_URL);
    m_xml.setAction(Config::ACTION_UT_LOGIN);
    m_xml.set(QStringLiteral("user"), user);
    m_xml.set(QStringLiteral("password"), password);
    m_xml.set(QStringLiteral("device"), m_piattaforma.dispositivo);
    m_xml.set(QStringLiteral("appType"), kAppType);
    m_service->send(m_xml);
    // The body has been written: the session token carries every later request, so the password
    // leaves the request object at once and waits here only for the answer that stores it.
    m_xml.clear(QStringLiteral("password"));
    m_accessoInviato = std::make_pair(user, password);
}

void QuilloraSmartphone::accedi()
{
    inviaAccesso(m_campoUser, m_campoPassword);
}

void QuilloraSmartphone::registra()
{
    // In this order; the first that fails is the only one reported. Empty means no characters.
    const std::pair<bool, const char*> controlli[] = {
        { m_campoNome.isEmpty(), "Il campo 'Nome' è obbligatorio" },
        { m_campoCognome.isEmpty(), "Il campo 'Cognome' è obbligatorio" },
        { m_campoProfessione == QLatin1String("-1") || m_campoProfessione.isEmpty(),
            "Il campo 'Professione' è obbligatorio" },
        { m_campoEmail.isEmpty(), "Il campo 'Email' è obbligatorio" },
        { m_campoUser2.isEmpty(), "Il campo 'Nome utente' è obbligatorio" },
        { m_campoPassword2.isEmpty(), "Il campo 'Password' è obbligatorio" },
    };
    for (const auto& [mancante, testo] : controlli) {
        if (mancante) {
            mostraInfo(QString::fromUtf8(testo));
            return;
        }
    }
    showWaiter(true);
    // A form registration is no Facebook sign-up, whatever an earlier attempt left on the request.
    dimenticaFacebook();
    m_service->setUrl(m_session->UTENTE_URL);
    m_xml.setAction(Config::ACTION_UT_REG);
    m_xml.set(QStringLiteral("user"), m_campoUser2);
    m_xml.set(QStringLiteral("password"), m_campoPassword2);
    m_xml.set(QStringLiteral("nome"), m_campoNome);
    m_xml.set(QStringLiteral("cognome"), m_campoCognome);
    m_xml.set(QStringLiteral("idProfessione"), m_campoProfessione);
    m_xml.set(QStringLiteral("email"), m_campoEmail);
    m_xml.set(QStringLiteral("codPromozione"), QStringLiteral(" "));
    m_service->send(m_xml);
    m_xml.clear(QStringLiteral("password")); // the sign-in after the registration sends it again
}

void QuilloraSmartphone::ricorda()
{
    m_service->setUrl(m_session->UTENTE_URL);
    m_xml.setAction(Config::ACTION_UT_PWLOST);
    m_xml.set(QStringLiteral("email"), m_campoEmail);
    m_service->send(m_xml);
}

void QuilloraSmartphone::vaiA(const QString& stato)
{
    // Only the moves between the three forms are the buttons' to make.
    if ((stato == kSubscribe || stato == kRemind) && m_state == kLogin)
        setState(stato);
    else if (stato == kLogin && (m_state == kSubscribe || m_state == kRemind))
        setState(stato);
}

void QuilloraSmartphone::accediConFacebook()
{
    if (!facebookDisponibile())
        return;
    m_piattaforma.social->accedi();
}

void QuilloraSmartphone::esciDaFacebook()
{
    if (facebookDisponibile() && m_piattaforma.social->collegato())
        m_piattaforma.social->esci();
}

void QuilloraSmartphone::profiloSocial(const ProfiloSocial& profilo)
{
    setState(kWait);
    m_accessoSocial = true;
    m_service->setUrl(m_session->UTENTE_URL);
    m_xml.setAction(Config::ACTION_UT_REG);
    m_xml.set(QStringLiteral("user"), profilo.email);
    m_xml.set(QStringLiteral("nome"), profilo.nome);
    m_xml.set(QStringLiteral("email"), profilo.email);
    m_xml.set(QStringLiteral("cognome"), profilo.cognome);
    m_xml.set(QStringLiteral("fbid"), profilo.id);
    // The service verifies the sign-up with the provider before it trusts the id and the address.
    m_xml.set(QStringLiteral("fbToken"), profilo.accessToken);
    m_xml.set(QStringLiteral("device"), m_piattaforma.dispositivo);
    m_xml.set(QStringLiteral("appType"), kAppType);
    // A password from an earlier attempt must not travel with a Facebook sign-up.
    m_xml.clear(QStringLiteral("password"));
    m_service->send(m_xml);
}

void QuilloraSmartphone::httpResult(const Risposta& risposta)
{
    // The waiter ends first: the answer may open a view (the dashboard after sign-in) whose own
    // wait must not be taken down by this answer.
    showWaiter(false);
    const QString cod = risposta.returnCod();
    if (risposta.isErroreApplicazione()) {
        m_accessoInviato.reset();
        if (m_state != kSubscribe)
            setState(kLogin);
        mostraInfo(risposta.returnMes());
    } else if (cod == Config::ACTION_UT_LOAD) {
        sostituisciUtente(Utente::daRisposta(risposta, this));
        m_token = risposta.testo("token");
        impostaSessione(m_xml);
        m_session->setPagamenti(risposta);
        setState(kApplication);
    } else if (cod == Config::ACTION_UT_LOGIN) {
        aperturaSessione(risposta);
    } else if (cod == Config::ACTION_TL_ALL) {
        m_session->setListe(risposta);
        if (m_credenziali)
            inviaAccesso(m_credenziali->first, m_credenziali->second);
        else
            setState(kLogin);
    } else if (cod == Config::ACTION_UT_PWLOST) {
        mostraInfo(QStringLiteral("A breve ti verrà notificata una mail con la tua utenza."));
        setState(kLogin);
    } else if (cod == QLatin1String("1")) {
        inviaAccesso(m_campoUser2, m_campoPassword2);
    }
}

void QuilloraSmartphone::aperturaSessione(const Risposta& risposta)
{
    setState(kApplication);
    svuotaModuli();
    sostituisciUtente(Utente::daRisposta(risposta, this));
    m_token = risposta.testo("token");
    impostaSessione(m_xml);
    m_session->setPagamenti(risposta);
    // The pair this sign-in carried; none when the answer crossed another request's failure.
    const auto inviato = std::exchange(m_accessoInviato, std::nullopt);
    if (!m_accessoSocial && m_piattaforma.keystore && inviato) {
        m_credenziali = inviato;
        m_piattaforma.keystore->salva(inviato->first, inviato->second);
    }
    // The dashboard is the bottom of the stack: Back never goes below it.
    m_nav->rightNav()->radice(
        QStringLiteral("Dashboard"), { { QStringLiteral("isFirstView"), QStringLiteral("true") } });
    // The prompt's OK opens the billing profile: no prompt while that screen does not exist.
    if (ragioneSocialeMancante(m_utente->getRagSociale()) && Registro::trova(kProfiloFatturazione)) {
        MessageBox* box = MessageBox::show(m_messageBoxes, MessageBox::MB_OK, kInfo,
            QStringLiteral("Prima di utilizzare Quillora compila la tua scheda profilo."));
        connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
            if (e.type() == MessageBoxEvent::MESSAGEBOX_OK)
                m_nav->rightNav()->push(
                    kProfiloFatturazione, { { QStringLiteral("isFirstView"), QStringLiteral("true") } });
        });
    }
    const bool visibili = m_utente->getId() != kProfiloSenzaValutazione;
    m_nav->menu()->nascondiItem(!visibili);
    if (visibili != m_vociValutazioneVisibili) {
        m_vociValutazioneVisibili = visibili;
        emit vociValutazioneVisibiliChanged();
    }
}

void QuilloraSmartphone::svuotaModuli()
{
    // What was typed belongs to whoever typed it: once a session opens or ends, the next visitor of
    // the forms must not find the former user's name, address or passwords. The profession stays,
    // as the combo still shows it.
    bool cambiati = false;
    for (QString* campo : { &m_campoUser, &m_campoPassword, &m_campoNome, &m_campoCognome, &m_campoEmail, &m_campoUser2,
             &m_campoPassword2 }) {
        cambiati = cambiati || !campo->isEmpty();
        campo->clear();
    }
    if (cambiati)
        emit campiChanged();
}

void QuilloraSmartphone::dimenticaFacebook()
{
    m_xml.clear(QStringLiteral("fbid"));
    m_xml.clear(QStringLiteral("fbToken"));
}

void QuilloraSmartphone::sostituisciUtente(Utente* nuovo)
{
    // Later: layouts may still be bound to the old record while this event is handled.
    if (m_utente)
        m_utente->deleteLater();
    m_utente = nuovo;
    emit utenteChanged();
}

void QuilloraSmartphone::aggiornaUtente(const Risposta& risposta)
{
    // Only while signed in: a late answer after sign-out must not bring a record back.
    if (!m_utente)
        return;
    sostituisciUtente(Utente::daRisposta(risposta, this));
}

void QuilloraSmartphone::aggiornaCredenziali(const QString& user, const QString& password)
{
    // Only the pair of this session's own sign-in is replaced: after sign-out, or for a social
    // sign-in, there is none to keep up to date.
    if (!m_utente || m_accessoSocial || !m_piattaforma.keystore || !m_credenziali || user.isEmpty())
        return;
    const std::pair<QString, QString> nuove { user, password.isEmpty() ? m_credenziali->second : password };
    if (nuove == *m_credenziali)
        return;
    m_credenziali = nuove;
    m_piattaforma.keystore->salva(nuove.first, nuove.second);
}

void QuilloraSmartphone::httpFault()
{
    m_accessoInviato.reset();
    if (m_state != kSubscribe)
        setState(kLogin);
    MessageBox::show(
        m_messageBoxes, MessageBox::MB_OK, kAttenzione, QStringLiteral("E' necessaria una connessione ad Internet"));
    showWaiter(false);
}

void QuilloraSmartphone::resetApp()
{
    svuotaModuli();
    setState(kWait);
    // An answer to what was asked before signing out (a reload, a sign-in) would bring the old
    // session back: none of them answers any more.
    m_service->abortAll();
    const QString token = m_token;
    const QString idUtente = idUtenteInLavorazione();
    m_credenziali.reset();
    m_accessoInviato.reset();
    if (m_piattaforma.keystore)
        m_piattaforma.keystore->cancella();
    sostituisciUtente(nullptr);
    m_token.clear();
    // The request object keeps what it was given: the session and the sign-in pair must not
    // travel with the requests after sign-out.
    for (const char* nome : { "token", "idUtenteInLavorazione", "user", "password", "fbid", "fbToken" })
        m_xml.clear(QString::fromLatin1(nome));
    m_nav->setState(QStringLiteral("normal"));
    m_nav->rightNav()->svuota();
    if (token.isEmpty()) {
        inviaListe();
        return;
    }
    // The token stops working on the service too, not only here; the lists follow its answer,
    // whatever it is: a session the service already ended, or a refusal, changes nothing here.
    Richiesta uscita;
    uscita.setAction(Config::ACTION_UT_LOGOUT);
    uscita.set(QStringLiteral("token"), token);
    uscita.set(QStringLiteral("idUtenteInLavorazione"), idUtente);
    m_uscita->invia(
        uscita, m_session->UTENTE_URL, this, [this](const Risposta&) { inviaListe(); },
        [this](const Guasto&) { inviaListe(); }, { .attesa = false });
}

void QuilloraSmartphone::attivazione(bool attiva)
{
    if (!attiva || !m_utente)
        return;
    m_service->setUrl(m_session->UTENTE_URL);
    m_xml.setAction(Config::ACTION_UT_LOAD);
    impostaSessione(m_xml);
    m_service->send(m_xml);
}

void QuilloraSmartphone::reteCambiata()
{
    if (!m_monitor) {
        m_monitor = new MonitorRete(m_rete, m_settings.probe(), this);
        connect(m_monitor, &MonitorRete::raggiungibile, this, &QuilloraSmartphone::raggiungibilita);
    }
    m_monitor->verifica();
}

void QuilloraSmartphone::raggiungibilita(bool si)
{
    if (!si && !m_msgNetwork) {
        m_msgNetwork = MessageBox::show(
            m_messageBoxes, MessageBox::MB_WAIT, kAttenzione, QStringLiteral("Connessione rete assente, attendere"));
    } else if (si && m_msgNetwork) {
        m_messageBoxes->remove(m_msgNetwork);
        m_msgNetwork = nullptr;
    }
}

void QuilloraSmartphone::showWaiter(bool mostra)
{
    if (m_msgWait) {
        m_messageBoxes->remove(m_msgWait);
        m_msgWait = nullptr;
    }
    if (mostra)
        m_msgWait = MessageBox::show(m_messageBoxes, MessageBox::MB_WAIT, kInfo, QStringLiteral("Operazione in corso"));
}
