#include "RubricaDettaglio.h"

#include "Config.h"
#include "Elemento.h"
#include "Home.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Servizio.h"

namespace {
const QString kId = QStringLiteral("id");
const QString kIdGruppo = QStringLiteral("idGruppo");
const QString kTipoId = QStringLiteral("tipoId");
const QString kOwner = QStringLiteral("owner");
const QString kAttenzione = QStringLiteral("Attenzione");

} // namespace

const QStringList RubricaDettaglio::CAMPI = { QStringLiteral("ragSociale"), QStringLiteral("riferimento"),
    QStringLiteral("indirizzo"), QStringLiteral("cap"), QStringLiteral("citta"), QStringLiteral("paese"),
    QStringLiteral("piva"), QStringLiteral("codFiscale"), QStringLiteral("telefono"), QStringLiteral("cellulare"),
    QStringLiteral("fax"), QStringLiteral("email"), QStringLiteral("web"), QStringLiteral("nota") };

RubricaDettaglio::RubricaDettaglio(QObject* parent)
    : QObject(parent)
{
}

void RubricaDettaglio::setApp(QuilloraSmartphone* app)
{
    if (m_app || !app)
        return;
    m_app = app;
    m_service = app->creaServizio(this);
    connect(m_service, &Servizio::result, this, &RubricaDettaglio::httpResult);
    connect(m_service, &Servizio::fault, this, &RubricaDettaglio::httpFault);
    emit appChanged();
}

void RubricaDettaglio::setDati(const QVariantMap& dati)
{
    if (dati == m_dati)
        return;
    m_dati = dati;
    setIdentita(dati.value(kId).toString(), dati.value(kIdGruppo).toString(), dati.value(kTipoId).toString());
    emit datiChanged();
}

QString RubricaDettaglio::titolo() const
{
    if (m_tipoId == QLatin1String("2"))
        return QStringLiteral("Fornitore");
    if (m_tipoId == QLatin1String("1"))
        return QStringLiteral("Cliente");
    return QStringLiteral("Contatto");
}

void RubricaDettaglio::setAzioniAperte(bool aperte)
{
    if (aperte == m_azioniAperte)
        return;
    m_azioniAperte = aperte;
    emit azioniAperteChanged();
}

QString RubricaDettaglio::campo(const QString& nome) const
{
    return CAMPI.contains(nome) ? property(nome.toUtf8().constData()).toString() : QString();
}

void RubricaDettaglio::setCampo(const QString& nome, const QString& valore)
{
    if (CAMPI.contains(nome))
        setProperty(nome.toUtf8().constData(), valore);
}

void RubricaDettaglio::init()
{
    if (!m_app)
        return;
    // A record the working user owns stays waiting; the service sends no owner with its contacts,
    // so every record it listed is loaded.
    if (m_dati.isEmpty()
        || (m_dati.contains(kOwner) && m_dati.value(kOwner).toString() == m_app->idUtenteInLavorazione()))
        return;
    m_service->setUrl(m_app->session()->RUBRICA_URL);
    m_xml.setAction(Config::ACTION_CO_LOAD);
    if (m_idContatto.isEmpty()) {
        setState(STATO_FORM);
        return;
    }
    m_app->showWaiter(true);
    m_xml.set(kId, m_idContatto);
    invia(Config::ACTION_CO_LOAD);
}

void RubricaDettaglio::salva()
{
    setAzioniAperte(false);
    if (!m_app)
        return;
    m_app->showWaiter(true);
    m_service->setUrl(m_app->session()->RUBRICA_URL);
    // An empty value clears its parameter: a field the user emptied is not sent, and a new contact
    // travels without an id.
    m_xml.set(kId, m_idContatto);
    m_xml.set(kIdGruppo, m_idGruppo);
    m_xml.set(kTipoId, m_tipoId);
    for (const QString& nome : CAMPI)
        m_xml.set(nome, campo(nome));
    invia(Config::ACTION_CO_SAVE);
}

void RubricaDettaglio::cancella()
{
    setAzioniAperte(false);
    if (!m_app || m_idContatto.isEmpty())
        return;
    MessageBox* box = MessageBox::show(m_app->messageBoxes(), MessageBox::MB_YESNO, kAttenzione,
        QStringLiteral("Vuoi procedere con la cancellazione?"));
    connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES || !m_app)
            return;
        m_app->showWaiter(true);
        m_service->setUrl(m_app->session()->RUBRICA_URL);
        m_xml.set(kId, m_idContatto);
        invia(Config::ACTION_CO_CANCEL);
    });
}

void RubricaDettaglio::invia(const QString& azione)
{
    m_xml.setAction(azione);
    m_app->impostaSessione(m_xml);
    m_inviate.insert(m_service->send(m_xml), azione);
}

void RubricaDettaglio::httpResult(const Risposta& risposta)
{
    const QString inviata = m_inviate.take(risposta.sequenza());
    const QString cod = risposta.returnCod();
    // Every negative code is a refusal or a failure of the service, "-2" as much as "-1": none of
    // them may be taken for a save or a deletion that happened.
    if (risposta.isErrore()) {
        fallito();
        return;
    }
    if (inviata == Config::ACTION_CO_SAVE) {
        const Elemento contatto = risposta.elemento("contatto");
        // Without the stored contact there is no proof of the save: the form stays for another try.
        if (contatto.isNull()) {
            fallito();
            return;
        }
        setIdentita(contatto.testo(kId), contatto.testo(kIdGruppo), contatto.testo(kTipoId));
        m_dati.insert(kId, m_idContatto);
        emit datiChanged();
        tornaAllaLista();
    } else if (cod == Config::ACTION_CO_CANCEL) {
        tornaAllaLista();
    } else if (cod == Config::ACTION_CO_LOAD) {
        const Elemento contatto = risposta.elemento("contatto");
        // An empty form under an existing id would blank the contact at the next save.
        if (contatto.isNull()) {
            fallito();
            return;
        }
        riempi(contatto);
        setIsNewContatto(false);
        setIdentita(contatto.testo(kId), contatto.testo(kIdGruppo), contatto.testo(kTipoId));
        setState(STATO_FORM);
    }
    if (m_app)
        m_app->showWaiter(false);
}

void RubricaDettaglio::httpFault(const QString& motivo, quint64 sequenza)
{
    Q_UNUSED(motivo);
    const QString inviata = m_inviate.take(sequenza);
    // A load that never arrived leaves the form hidden, as a refused one does: an empty form under
    // the contact's id would blank it at the next save.
    if (inviata != Config::ACTION_CO_LOAD)
        setState(STATO_FORM);
    fallito();
}

void RubricaDettaglio::fallito()
{
    if (!m_app)
        return;
    m_app->showWaiter(false);
    MessageBox::show(m_app->messageBoxes(), MessageBox::MB_OK, kAttenzione, Config::MSG_000);
}

void RubricaDettaglio::riempi(const Elemento& contatto)
{
    for (const QString& nome : CAMPI)
        setCampo(nome, contatto.testo(nome));
}

void RubricaDettaglio::tornaAllaLista()
{
    if (!m_app)
        return;
    Navigatore* nav = m_app->nav()->rightNav();
    // An answer that comes after the view has left the top must not pop the view below it.
    if (nav && nav->inCima(this))
        nav->popView();
}

void RubricaDettaglio::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void RubricaDettaglio::setIdentita(const QString& id, const QString& idGruppo, const QString& tipoId)
{
    if (id == m_idContatto && idGruppo == m_idGruppo && tipoId == m_tipoId)
        return;
    m_idContatto = id;
    m_idGruppo = idGruppo;
    m_tipoId = tipoId;
    emit identitaChanged();
}

void RubricaDettaglio::setIsNewContatto(bool nuovo)
{
    if (nuovo == m_isNewContatto)
        return;
    m_isNewContatto = nuovo;
    emit identitaChanged();
}
