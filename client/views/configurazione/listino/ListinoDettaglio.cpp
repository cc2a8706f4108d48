/*
 * Edits one price-list entry, new or existing, and saves or deletes it through the service. init
 * fills the form once from the handed record or from defaults, then fixes that content as the
 * baseline that later edits are measured against. Saving and deleting share one request object and
 * inviaAzione; on the expected answer each moves the baseline before going back to the list, so
 * that leaving finds nothing unsaved.
 */
#include "ListinoDettaglio.h"

#include "Config.h"
#include "ContestoApp.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "Risposta.h"
#include "Utente.h"

namespace {
const QString kIdListino = QStringLiteral("idListino");
const QString kDescrizione = QStringLiteral("descrizione");
const QString kTesto = QStringLiteral("testo");
const QString kImporto = QStringLiteral("importo");
const QString kIdIva = QStringLiteral("idIva");

QString testoDi(const QVariantMap& m, const QString& campo)
{
    return m.value(campo).toString();
}

} // namespace

ListinoDettaglio::ListinoDettaglio(QObject* parent)
    : Schermata(parent)
{
}

void ListinoDettaglio::setAzioniAperte(bool aperte)
{
    if (aperte == m_azioniAperte)
        return;
    m_azioniAperte = aperte;
    emit azioniAperteChanged();
}

void ListinoDettaglio::init()
{
    ContestoApp* c = contesto();
    // A further call does nothing, so edits already in the form survive.
    if (!c || m_pronto)
        return;
    m_pronto = true;
    m_ivaXCombo = c->session()->ivaXCombo();
    QString idIva;
    const QVariantMap voce = dati();
    // No record means a new entry: the amount starts at "0", the VAT rate is the user's own, and
    // idListino stays empty.
    if (voce.isEmpty()) {
        m_importo = QStringLiteral("0");
        if (c->utente())
            idIva = c->utente()->getIvaId();
    } else {
        setIdListino(testoDi(voce, kIdListino));
        m_descrizione = testoDi(voce, kDescrizione);
        m_testo = testoDi(voce, kTesto);
        m_importo = testoDi(voce, kImporto);
        idIva = testoDi(voce, kIdIva);
    }
    emit campiChanged();
    // The last entry of the VAT list with that id; none leaves the choice empty.
    m_idIva = NESSUNA_IVA;
    m_desIva.clear();
    for (const QVariant& v : std::as_const(m_ivaXCombo)) {
        const QVariantMap entry = v.toMap();
        if (testoDi(entry, QStringLiteral("data")) == idIva) {
            m_idIva = idIva;
            m_desIva = testoDi(entry, QStringLiteral("label"));
        }
    }
    emit ivaChanged();
    // Comes after the VAT choice, or the preset rate would itself count as an edit.
    fissaModulo();
}

void ListinoDettaglio::scegliIva(const QString& data, const QString& label)
{
    // Both are compared: the same id with another label still has to reach the layout.
    if (data == m_idIva && label == m_desIva)
        return;
    m_idIva = data;
    m_desIva = label;
    emit ivaChanged();
}

void ListinoDettaglio::salva()
{
    setAzioniAperte(false);
    if (inCorso())
        return;
    m_xml.set(kIdListino, m_idListino);
    m_xml.set(kDescrizione, m_descrizione);
    m_xml.set(kTesto, m_testo);
    m_xml.set(kImporto, m_importo);
    // The marker for no choice stays inside the form; the service gets an empty text.
    m_xml.set(kIdIva, m_idIva == NESSUNA_IVA ? QString() : m_idIva);
    // The form is captured as it is sent. Fixing that copy, not the current fields, keeps anything
    // typed during the request different from the baseline.
    inviaAzione(Config::ACTION_LS_SAVE, [this, inviato = modulo()](const Risposta& risposta) {
        if (risposta.returnCod() != Config::ACTION_LS_SAVE)
            return;
        // A new entry gets its id here, so another save would name that entry instead of sending
        // an empty id.
        setIdListino(risposta.elemento("listino").testo(kIdListino));
        fissaModulo(inviato);
        mostraSalvato();
        tornaAllaLista();
    });
}

void ListinoDettaglio::cancella()
{
    setAzioniAperte(false);
    ContestoApp* c = contesto();
    // An entry without an id was never stored, so there is nothing to delete.
    if (!c || m_idListino.isEmpty())
        return;
    MessageBox* box = MessageBox::show(
        c->messageBoxes(), MessageBox::MB_YESNO, QStringLiteral("Attenzione"), DOMANDA_CANCELLAZIONE);
    connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES)
            return;
        m_xml.set(kIdListino, m_idListino);
        inviaAzione(Config::ACTION_LS_CANCEL, [this](const Risposta& risposta) {
            if (risposta.returnCod() != Config::ACTION_LS_CANCEL)
                return;
            // Nothing is left to save: leaving asks nothing.
            fissaModulo();
            tornaAllaLista();
        });
    });
}

bool ListinoDettaglio::inCorso() const
{
    // No waiter covers the form while its request is under way: a second tap of a new entry's save
    // would store the entry twice.
    return service() && service()->busy();
}

void ListinoDettaglio::inviaAzione(const QString& azione, const std::function<void(const Risposta&)>& fatto)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    m_xml.setAction(azione);
    // No waiter; a failure shows why and leaves the form as it is.
    invia(m_xml, c->session()->LISTINO_URL, fatto, {}, { .attesa = false });
}

// The id is left out, since one given by the service is no edit. The amount passes through cifra
// here, while salva sends it as typed.
QVariantMap ListinoDettaglio::modulo() const
{
    return { { kDescrizione, m_descrizione }, { kTesto, m_testo }, { kImporto, cifra(m_importo) },
        { kIdIva, m_idIva } };
}

void ListinoDettaglio::setIdListino(const QString& id)
{
    if (id == m_idListino)
        return;
    m_idListino = id;
    emit idListinoChanged();
}
