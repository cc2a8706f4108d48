/*
 * Edits one payment method: the form starts from the record in dati() or as a new method, and can
 * then be saved or, after a yes/no question, deleted. init() must have run before salva() sends
 * anything. Both changes go through inviaAzione(), which puts the returned methods into the
 * session before the caller's own step runs. m_idMod ties the steps together: empty for a new
 * method, set from the save's answer, and emptied after a deletion.
 */
#include "PagamentoDettaglio.h"

#include "Config.h"
#include "ContestoApp.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "Risposta.h"
#include "Utente.h"

namespace {
const QString kData = QStringLiteral("data");
const QString kLabel = QStringLiteral("label");
const QString kTesto = QStringLiteral("testo");
const QString kIsDefault = QStringLiteral("isDefault");
const QString kOwner = QStringLiteral("owner");
// The save's name for the description. A record carries the same text under `label`, so riempi()
// reads one name and salva() writes the other.
const QString kDescrizione = QStringLiteral("descrizione");
const QString kIdModPagamento = QStringLiteral("idModPagamento");
const QString kVero = QStringLiteral("true");
} // namespace

PagamentoDettaglio::PagamentoDettaglio(QObject* parent)
    : Schermata(parent)
{
}

// A record without an owner counts as someone else's. For profile "12", owner "12" gives false,
// while "15" or an empty owner gives true. With an empty profile id the result is true for any
// record.
bool PagamentoDettaglio::diAltroProprietario(const QVariantMap& record, const QString& idProfilo)
{
    const QString owner = record.value(kOwner).toString();
    return owner.isEmpty() || owner != idProfilo;
}

void PagamentoDettaglio::setAzioniAperte(bool aperte)
{
    if (aperte == m_azioniAperte)
        return;
    m_azioniAperte = aperte;
    emit azioniAperteChanged();
}

void PagamentoDettaglio::init()
{
    ContestoApp* c = contesto();
    // Only the first activation fills the form; a later one returns here and keeps what the user
    // has typed.
    if (!c || m_pronto)
        return;
    m_pronto = true;
    if (dati().isEmpty()) {
        m_descrizione.clear();
        m_testo = TESTO_NUOVO;
        m_isDefault = false;
        emit campiChanged();
    } else {
        const Utente* utente = c->utente();
        // Set together with the id before riempi(), whose signals make bindings read the form's
        // state again.
        m_soloLettura = diAltroProprietario(dati(), utente ? utente->getId() : QString());
        m_idMod = dati().value(kData).toString();
        riempi(dati());
        emit identitaChanged();
    }
    fissaModulo();
    setState(STATO_FORM);
}

void PagamentoDettaglio::salva()
{
    setAzioniAperte(false);
    if (!m_pronto || m_soloLettura)
        return;
    // An empty id clears the parameter: a new method travels without one.
    m_xml.set(kIdModPagamento, m_idMod);
    m_xml.set(kDescrizione, m_descrizione);
    m_xml.set(kTesto, m_testo);
    // The service moves the default only to the method that asks for it; "false" would change nothing.
    m_xml.set(kIsDefault, m_isDefault ? kVero : QString());
    // The snapshot is taken at sending, so edits made while waiting are not recorded as saved.
    inviaAzione(Config::ACTION_UT_MP_SAVE, [this, inviato = modulo()](const Risposta& risposta) {
        const QString id = risposta.testo("idSaved");
        // Without the saved id a further save would create the method again: the form stays as
        // it is for another try.
        if (id.isEmpty()) {
            mostraGuasto(Guasto());
            return;
        }
        // From here a further save carries this id and so names the existing method.
        setIdMod(id);
        fissaModulo(inviato);
        // The form shows what the service stored (trimmed, the default it settled on).
        const QVariantList metodi = contesto()->session()->pagamenti();
        // inviaAzione() has already stored the answer's methods, so this searches the fresh list.
        // If the id is not in it, the form keeps its present values.
        for (const QVariant& v : metodi) {
            const QVariantMap record = v.toMap();
            if (record.value(kData).toString() == id) {
                dalServizio([&] { riempi(record); });
                break;
            }
        }
        mostraSalvato();
    });
}

void PagamentoDettaglio::cancella()
{
    setAzioniAperte(false);
    ContestoApp* c = contesto();
    if (!c || !cancellabile())
        return;
    MessageBox* box = MessageBox::show(
        c->messageBoxes(), MessageBox::MB_YESNO, QStringLiteral("Attenzione"), DOMANDA_CANCELLAZIONE);
    connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
        // Asked again because the form may have changed while the question was open.
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES || !cancellabile())
            return;
        // The request object is shared with salva(), so the fields of an earlier save are cleared
        // and the deletion carries the id alone.
        m_xml.set(kIdModPagamento, m_idMod);
        for (const QString& nome : { kDescrizione, kTesto, kIsDefault })
            m_xml.clear(nome);
        // Raised before sending and lowered again by the failure step below, so a refused deletion
        // can be tried again.
        setCancelCammand(true);
        inviaAzione(
            Config::ACTION_UT_MP_CANCEL,
            [this](const Risposta&) {
                // The method is gone: nothing on this form names it any more.
                setIdMod(QString());
                fissaModulo();
                tornaAllaLista();
            },
            [this] { setCancelCammand(false); });
    });
}

// `fallito` may be left empty, hence the tests before each call. It is copied into both callbacks
// because either a wrong return code or a failed request can need it; it runs before the message
// is shown.
void PagamentoDettaglio::inviaAzione(
    const QString& azione, std::function<void(const Risposta&)> fatto, std::function<void()> fallito)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    m_xml.setAction(azione);
    invia(
        m_xml, c->session()->UTENTE_URL,
        [this, fatto = std::move(fatto), fallito](const Risposta& risposta) {
            // Every accepted change answers with the user's methods; another code proves nothing.
            if (risposta.returnCod() != Config::ACTION_UT_MP_LIST) {
                if (fallito)
                    fallito();
                mostraGuasto(Guasto());
                return;
            }
            if (ContestoApp* ctx = contesto())
                ctx->session()->setPagamenti(risposta);
            fatto(risposta);
        },
        [this, fallito](const Guasto& guasto) {
            if (fallito)
                fallito();
            mostraGuasto(guasto);
        });
}

QVariantMap PagamentoDettaglio::modulo() const
{
    // The id is left out: the user does not edit it, and receiving one from a save is no change to
    // the form.
    return { { kDescrizione, m_descrizione }, { kTesto, m_testo }, { kIsDefault, m_isDefault } };
}

void PagamentoDettaglio::riempi(const QVariantMap& record)
{
    m_descrizione = record.value(kLabel).toString();
    m_testo = record.value(kTesto).toString();
    // Only the text "true" counts; "false" or a missing value gives false. m_defaultSalvato keeps
    // the record's value apart from m_isDefault, which is the one a save reads.
    m_isDefault = record.value(kIsDefault).toString() == kVero;
    m_defaultSalvato = m_isDefault;
    emit campiChanged();
    emit identitaChanged();
}

void PagamentoDettaglio::setIdMod(const QString& id)
{
    if (id == m_idMod)
        return;
    m_idMod = id;
    emit identitaChanged();
}

// This flag has no signal of its own: identitaChanged announces it along with the id.
void PagamentoDettaglio::setCancelCammand(bool inviata)
{
    if (inviata == m_cancelCammand)
        return;
    m_cancelCammand = inviata;
    emit identitaChanged();
}
