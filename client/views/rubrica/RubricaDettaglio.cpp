/*
 * Moves one contact between the handed record, the form's properties and the service's requests.
 * The handed record sets the identity first, and init then either shows an empty form or loads the
 * contact by its id. Load, save and delete all fill the same m_xml and leave through inviaAzione.
 * Load and save accept only an answer that contattoDi finds a contact in, and take the identity
 * from that answer.
 */
#include "RubricaDettaglio.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"

namespace {
const QString kId = QStringLiteral("id");
const QString kIdGruppo = QStringLiteral("idGruppo");
const QString kTipoId = QStringLiteral("tipoId");
const QString kOwner = QStringLiteral("owner");
const QString kAttenzione = QStringLiteral("Attenzione");

} // namespace

// The fields are reached by these names through Qt's property system, so each name must match a
// declared Q_PROPERTY. Without one, setProperty would create a dynamic property and campiChanged
// would not be emitted.
const QStringList RubricaDettaglio::CAMPI = { QStringLiteral("ragSociale"), QStringLiteral("riferimento"),
    QStringLiteral("indirizzo"), QStringLiteral("cap"), QStringLiteral("citta"), QStringLiteral("paese"),
    QStringLiteral("piva"), QStringLiteral("codFiscale"), QStringLiteral("codiceDestinatario"), QStringLiteral("pec"),
    QStringLiteral("telefono"), QStringLiteral("cellulare"), QStringLiteral("fax"), QStringLiteral("email"),
    QStringLiteral("web"), QStringLiteral("nota") };

RubricaDettaglio::RubricaDettaglio(QObject* parent)
    : Schermata(parent)
{
}

void RubricaDettaglio::datiImpostati()
{
    // A missing key gives an empty string: a record holding only tipoId "2" leaves the id empty,
    // which init takes as a new contact.
    setIdentita(dati().value(kId).toString(), dati().value(kIdGruppo).toString(), dati().value(kTipoId).toString());
}

QString RubricaDettaglio::titolo() const
{
    if (m_tipoId == QLatin1String("2"))
        return QStringLiteral("Fornitore");
    if (m_tipoId == QLatin1String("1"))
        return QStringLiteral("Cliente");
    // An empty tipoId, or one other than "1" and "2", gets the neutral title.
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
    // The list check keeps other properties, such as titolo or idContatto, from being read as form
    // fields.
    return CAMPI.contains(nome) ? property(nome.toUtf8().constData()).toString() : QString();
}

void RubricaDettaglio::setCampo(const QString& nome, const QString& valore)
{
    if (CAMPI.contains(nome))
        setProperty(nome.toUtf8().constData(), valore);
}

void RubricaDettaglio::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // A record the working user owns stays waiting; the service sends no owner with its contacts,
    // so every record it listed is loaded.
    if (dati().isEmpty() || (dati().contains(kOwner) && dati().value(kOwner).toString() == c->idUtenteInLavorazione()))
        return;
    if (m_idContatto.isEmpty()) {
        fissaModulo();
        setState(STATO_FORM);
        return;
    }
    m_xml.set(kId, m_idContatto);
    // A load that never arrived leaves the form hidden: an empty form under the contact's id would
    // blank it at the next save.
    inviaAzione(
        Config::ACTION_CO_LOAD,
        [this](const Risposta& risposta) {
            Elemento contatto;
            if (!contattoDi(risposta, contatto))
                return;
            // The fields are filled before fissaModulo records them as the unchanged form; in the
            // other order the loaded values would count as the user's edits.
            riempi(contatto);
            fissaModulo();
            setIsNewContatto(false);
            setIdentita(contatto.testo(kId), contatto.testo(kIdGruppo), contatto.testo(kTipoId));
            setState(STATO_FORM);
        },
        false);
}

void RubricaDettaglio::salva()
{
    setAzioniAperte(false);
    if (!contesto())
        return;
    // An empty value clears its parameter: a field the user emptied is not sent, and a new contact
    // travels without an id.
    m_xml.set(kId, m_idContatto);
    m_xml.set(kIdGruppo, m_idGruppo);
    m_xml.set(kTipoId, m_tipoId);
    // Every field is set on each save because m_xml is reused: a value from an earlier request
    // would otherwise stay in it.
    for (const QString& nome : CAMPI)
        m_xml.set(nome, campo(nome));
    inviaAzione(
        Config::ACTION_CO_SAVE,
        [this, inviato = modulo()](const Risposta& risposta) {
            // Without the stored contact there is no proof of the save: the form stays for another try.
            Elemento contatto;
            if (!contattoDi(risposta, contatto))
                return;
            // The baseline is the form as captured when the request was made, not as it stands
            // when the answer arrives. If telefono was sent as "02" and has since become "021",
            // the baseline holds "02" and the field still differs.
            fissaModulo(inviato);
            mostraSalvato();
            setIdentita(contatto.testo(kId), contatto.testo(kIdGruppo), contatto.testo(kTipoId));
            // This must follow setIdentita: for a new contact m_idContatto was empty until then,
            // and the record would be given no id. The map is changed in place, so datiChanged is
            // emitted by hand.
            datiModificabili().insert(kId, m_idContatto);
            emit datiChanged();
            tornaAllaLista();
        },
        true);
}

void RubricaDettaglio::cancella()
{
    setAzioniAperte(false);
    ContestoApp* c = contesto();
    if (!c || m_idContatto.isEmpty())
        return;
    MessageBox* box = MessageBox::show(
        c->messageBoxes(), MessageBox::MB_YESNO, kAttenzione, QStringLiteral("Vuoi procedere con la cancellazione?"));
    // With this as the context object, the connection ends with the editor, so a late answer to
    // the box cannot reach a destroyed object.
    connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES)
            return;
        m_xml.set(kId, m_idContatto);
        inviaAzione(
            Config::ACTION_CO_CANCEL, [this](const Risposta&) { tornaAllaLista(); }, true);
    });
}

void RubricaDettaglio::inviaAzione(const QString& azione, Servizio::SuRisultato suRisultato, bool mostraForm)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    m_xml.setAction(azione);
    // Callers set their parameters in m_xml beforehand; only the action is added here. Save and
    // delete pass mostraForm true, while load passes false and so leaves the state as it is on a
    // fault.
    invia(m_xml, c->session()->RUBRICA_URL, std::move(suRisultato), [this, mostraForm](const Guasto& guasto) {
        if (mostraForm)
            setState(STATO_FORM);
        mostraGuasto(guasto);
    });
}

bool RubricaDettaglio::contattoDi(const Risposta& risposta, Elemento& contatto)
{
    contatto = risposta.elemento("contatto");
    if (!contatto.isNull())
        return true;
    // The request itself succeeded, so there is no fault to pass on and a default one is shown.
    // Callers must return on false, since contatto is then null.
    mostraGuasto(Guasto());
    return false;
}

QVariantMap RubricaDettaglio::modulo() const
{
    // The identity is left out of the map, so a new id or group does not count as an edited field.
    QVariantMap campi;
    for (const QString& nome : CAMPI)
        campi.insert(nome, campo(nome));
    return campi;
}

void RubricaDettaglio::riempi(const Elemento& contatto)
{
    for (const QString& nome : CAMPI)
        setCampo(nome, contatto.testo(nome));
}

void RubricaDettaglio::setIdentita(const QString& id, const QString& idGruppo, const QString& tipoId)
{
    if (id == m_idContatto && idGruppo == m_idGruppo && tipoId == m_tipoId)
        return;
    // All three values change before the single signal, so a binding that reads titolo and
    // cancellabile never sees half of an old identity.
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
