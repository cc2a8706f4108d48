/*
 * Loads the stored billing profile into the form, fills in a chosen profession's defaults, saves
 * the whole form and uploads a logo on its own request. The lists of field names drive the work:
 * the load, the save and the snapshot in modulo() walk them and reach the text fields as Qt
 * properties by name, while the two choices and the tax regime live in plain members that campo()
 * answers for. A load must succeed first, because salva() sends nothing outside STATO_FORM.
 * Replies count only with the expected return code and the data that proves the action.
 */
#include "ProfiloFatturazioneView.h"

#include "Avviso.h"
#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "Risposta.h"
#include "Servizio.h"

#include <QFile>

namespace {
const QString kIsFirstView = QStringLiteral("isFirstView");
const QString kIdProfessione = QStringLiteral("idProfessione");
const QString kIvaID = QStringLiteral("ivaID");
const QString kRegimeFiscale = QStringLiteral("regimeFiscale");
const QString kIdLogo = QStringLiteral("idLogo");
const QString kData = QStringLiteral("data");
const QString kLabel = QStringLiteral("label");
// Held as the id when a choice matches no entry. campo() returns it as it is, so a save passes
// "-1" to the request and not an empty text.
const QString kNessuna = QStringLiteral("-1");
const QString kAttenzione = QStringLiteral("Attenzione");

// The figures of the form: "20" and "20.00" are one value.
const QStringList kCifre = { QStringLiteral("raPercentuale"), QStringLiteral("raPercImponibile"),
    QStringLiteral("cassaPercentuale"), QStringLiteral("inpsPercentuale"), QStringLiteral("rpPercentuale"),
    QStringLiteral("rpMassimale"), QStringLiteral("bolloImporto"), QStringLiteral("bolloSoglia") };

// A key missing from a map gives a null QVariant and so reads as an empty text. A number 22 reads
// as "22", which lets voce() compare ids as text whatever type the list holds.
QString testo(const QVariant& valore)
{
    return valore.isNull() ? QString() : valore.toString();
}
} // namespace

const QStringList ProfiloFatturazioneView::CAMPI_TESTO = { QStringLiteral("ragSociale"), QStringLiteral("piva"),
    QStringLiteral("codFiscale"), QStringLiteral("ufficioIndirizzo"), QStringLiteral("ufficioCap"),
    QStringLiteral("ufficioCitta"), QStringLiteral("ufficioPaese"), QStringLiteral("telefono"), QStringLiteral("fax"),
    QStringLiteral("email"), QStringLiteral("web"), QStringLiteral("raPercentuale"), QStringLiteral("raPercImponibile"),
    QStringLiteral("cassaPercentuale"), QStringLiteral("cassaDescrizione"), QStringLiteral("inpsPercentuale"),
    QStringLiteral("inpsDescrizione"), QStringLiteral("rpPercentuale"), QStringLiteral("rpDescrizione"),
    QStringLiteral("rpMassimale"), QStringLiteral("bolloImporto"), QStringLiteral("bolloSoglia"),
    QStringLiteral("nota") };

// Property name first, key in the profession's entry second. The first must be a declared
// property: scegliProfessione() calls setProperty() without a check, and an unknown name would
// silently create a dynamic property.
const QList<std::pair<QString, QString>> ProfiloFatturazioneView::DEFAULT_PROFESSIONE = {
    { QStringLiteral("raPercentuale"), QStringLiteral("raPerc") },
    { QStringLiteral("raPercImponibile"), QStringLiteral("raPercImp") },
    { QStringLiteral("cassaPercentuale"), QStringLiteral("cassaPerc") },
    { QStringLiteral("cassaDescrizione"), QStringLiteral("cassaDesc") },
    { QStringLiteral("inpsPercentuale"), QStringLiteral("inpsPerc") },
    { QStringLiteral("inpsDescrizione"), QStringLiteral("inpsDesc") },
    { QStringLiteral("rpPercentuale"), QStringLiteral("rpPerc") },
    { QStringLiteral("rpDescrizione"), QStringLiteral("rpDesc") },
    { QStringLiteral("rpMassimale"), QStringLiteral("rpMassimale") },
    { QStringLiteral("bolloImporto"), QStringLiteral("bolloImporto") },
    { QStringLiteral("bolloSoglia"), QStringLiteral("bolloSoglia") },
};

// Must stay below CAMPI_TESTO and the name constants: statics of one source file are initialised
// from top to bottom, and this one copies them.
const QStringList ProfiloFatturazioneView::PARAMETRI = [] {
    QStringList p = CAMPI_TESTO;
    // Each insert goes right before raPercentuale. That field starts at index 11, so idProfessione
    // takes 11 and pushes it to 12, then ivaID takes 12: the order becomes web, idProfessione,
    // ivaID, raPercentuale.
    p.insert(p.indexOf(QStringLiteral("raPercentuale")), kIdProfessione);
    p.insert(p.indexOf(QStringLiteral("raPercentuale")), kIvaID);
    p.append(kRegimeFiscale);
    return p;
}();

ProfiloFatturazioneView::ProfiloFatturazioneView(QObject* parent)
    : Schermata(parent)
{
}

bool ProfiloFatturazioneView::isFirstView() const
{
    // Compared as text, so a boolean true and the string "true" both count; a missing flag reads
    // as false.
    return dati().value(kIsFirstView).toString() == QLatin1String("true");
}

// Built at each read from the token, the user being worked on and the logo id. Bindings read it
// again when logoChanged fires.
QString ProfiloFatturazioneView::indirizzoLogo() const
{
    ContestoApp* c = contesto();
    if (!c || m_idLogo.isEmpty())
        return {};
    return c->session()->indirizzoLogo(c->token(), c->idUtenteInLavorazione(), m_idLogo);
}

// The first three names are not in CAMPI_TESTO and are answered from their members. The list check
// then keeps other QObject properties, such as objectName, from being read as form fields.
QString ProfiloFatturazioneView::campo(const QString& nome) const
{
    if (nome == kIdProfessione)
        return m_idProfessione;
    if (nome == kIvaID)
        return m_ivaID;
    if (nome == kRegimeFiscale)
        return m_regimeFiscale;
    return CAMPI_TESTO.contains(nome) ? property(nome.toUtf8().constData()).toString() : QString();
}

void ProfiloFatturazioneView::setCampo(const QString& nome, const QString& valore)
{
    if (CAMPI_TESTO.contains(nome))
        setProperty(nome.toUtf8().constData(), valore);
}

void ProfiloFatturazioneView::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // A form already on screen stays there during a reload, and a failed reload leaves it in
    // place; the waiting and failure states belong to a first load.
    if (state() != STATO_FORM)
        setState(STATO_ATTESA);
    m_carica.setAction(Config::ACTION_UT_LOAD);
    invia(
        m_carica, c->session()->UTENTE_URL,
        [this](const Risposta& risposta) {
            const Elemento profilo = risposta.elemento("profilo");
            if (risposta.returnCod() != Config::ACTION_UT_LOAD || profilo.isNull()) {
                if (state() != STATO_FORM)
                    setState(STATO_GUASTO);
                mostraGuasto(Guasto());
                return;
            }
            // The fields are filled before fissaModulo() runs and before STATO_FORM lets salva()
            // through, so neither meets a half-filled form.
            riempi(profilo);
            fissaModulo();
            setState(STATO_FORM);
        },
        [this](const Guasto& guasto) {
            if (state() != STATO_FORM)
                setState(STATO_GUASTO);
            mostraGuasto(guasto);
        },
        { .tipo = QStringLiteral("carica"), .ultimaVince = true });
}

void ProfiloFatturazioneView::riempi(const Elemento& profilo)
{
    for (const QString& nome : CAMPI_TESTO)
        setCampo(nome, profilo.testo(nome));
    m_regimeFiscale = profilo.testo(kRegimeFiscale);
    ContestoApp* c = contesto();
    // A choice the list does not have shows as none.
    const QVariantMap professione = voce(c->session()->professione(), profilo.testo(kIdProfessione));
    // For a stored id "7" that the list lacks, voce() returns an empty map: the id becomes "-1"
    // and the label empty.
    m_idProfessione = professione.isEmpty() ? kNessuna : testo(professione.value(kData));
    m_desProfessione = testo(professione.value(kLabel));
    const QVariantMap iva = voce(c->session()->ivaXCombo(), profilo.testo(kIvaID));
    m_ivaID = iva.isEmpty() ? kNessuna : testo(iva.value(kData));
    m_desIva = testo(iva.value(kLabel));
    // The choices are assigned straight to their members, which emits nothing, so their bindings
    // depend on this signal.
    emit campiChanged();
    setIdLogo(profilo.testo(kIdLogo));
}

void ProfiloFatturazioneView::setIdLogo(const QString& idLogo)
{
    // Reloading a profile with the same logo emits nothing, so bindings do not ask for the address
    // again.
    if (idLogo == m_idLogo)
        return;
    m_idLogo = idLogo;
    emit logoChanged();
}

QVariantMap ProfiloFatturazioneView::voce(const QVariantList& lista, const QString& id)
{
    QVariantMap trovata;
    for (const QVariant& v : lista) {
        const QVariantMap m = v.toMap();
        // There is no early exit, so of two entries with id "3" the later one wins. An empty id
        // matches an entry without `data`, since both read as empty text.
        if (testo(m.value(kData)) == id)
            trovata = m;
    }
    return trovata;
}

void ProfiloFatturazioneView::scegliProfessione(const QString& id)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    const QVariantMap professione = voce(c->session()->professione(), id);
    // An unknown id leaves the form untouched, unlike the load, which falls back to "-1".
    if (professione.isEmpty())
        return;
    m_idProfessione = testo(professione.value(kData));
    m_desProfessione = testo(professione.value(kLabel));
    const QVariantMap iva = voce(c->session()->ivaXCombo(), testo(professione.value(QStringLiteral("idIva"))));
    // A profession whose rate is not in the list keeps the VAT rate already chosen.
    if (!iva.isEmpty()) {
        m_ivaID = testo(iva.value(kData));
        m_desIva = testo(iva.value(kLabel));
    }
    // A default missing from the entry empties its field, so no figure of the previous profession
    // is left behind.
    for (const auto& [campo, predefinito] : DEFAULT_PROFESSIONE)
        setProperty(campo.toUtf8().constData(), testo(professione.value(predefinito)));
    emit campiChanged();
}

void ProfiloFatturazioneView::scegliIva(const QString& id, const QString& label)
{
    // Both parts are compared: the same id with a different label still updates the form. The pair
    // is taken as given, without a lookup in the list.
    if (id == m_ivaID && label == m_desIva)
        return;
    m_ivaID = id;
    m_desIva = label;
    emit campiChanged();
}

void ProfiloFatturazioneView::salva()
{
    ContestoApp* c = contesto();
    if (!c || state() != STATO_FORM)
        return;
    m_xml.setAction(Config::ACTION_UT_SAVE_PF);
    // The service stores what the request carries and empties what it does not: the whole form
    // travels every time. An emptied field is not sent, which the service stores as empty.
    for (const QString& nome : PARAMETRI)
        m_xml.set(nome, campo(nome));
    // modulo() is captured at the moment of sending, so fissaModulo() later receives the form as
    // it was sent, not as it may have been edited while the reply was on its way.
    invia(m_xml, c->session()->UTENTE_URL, [this, inviato = modulo()](const Risposta& risposta) {
        // Without the stored profile there is no proof of the save and no record to take.
        if (risposta.returnCod() != Config::ACTION_UT_SAVE_PF || risposta.elemento("profilo").isNull()) {
            mostraGuasto(Guasto());
            return;
        }
        fissaModulo(inviato);
        if (ContestoApp* c = contesto())
            c->aggiornaUtente(risposta);
        mostraSalvato();
        tornaAllaLista();
    });
}

// The flag is also the lock of caricaLogo(): while it is up, another pick is ignored.
void ProfiloFatturazioneView::setCaricamentoLogo(bool caricamento)
{
    if (caricamento == m_caricamentoLogo)
        return;
    m_caricamentoLogo = caricamento;
    emit caricamentoLogoChanged();
}

// The checks run from opening to size to format, and each refusal returns before the flag is
// raised or anything is sent.
void ProfiloFatturazioneView::caricaLogo(const QUrl& indirizzo)
{
    ContestoApp* c = contesto();
    if (!c || indirizzo.isEmpty() || m_caricamentoLogo)
        return;
    // A device's picker may hand a content address rather than a path; the file opens either way.
    QFile file(indirizzo.isLocalFile() ? indirizzo.toLocalFile() : indirizzo.toString());
    if (!file.open(QIODevice::ReadOnly)) {
        mostra(kAttenzione, QStringLiteral("Impossibile leggere il file scelto."));
        return;
    }
    // One byte past the limit: a file whose size the device does not tell is measured too.
    const QByteArray contenuto = file.read(MAX_LOGO + 1);
    // MAX_LOGO is 5,242,880 bytes and the read asks for 5,242,881: a file of exactly the limit
    // passes, a larger one fills the extra byte and is refused without being read whole.
    if (contenuto.size() > MAX_LOGO) {
        mostra(kAttenzione, QStringLiteral("L'immagine è troppo grande: al massimo 5 MB."));
        return;
    }
    // The content tells the format, whatever the file is called.
    const bool png = contenuto.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
    // JPEG is told by three bytes, PNG by its full eight-byte signature. An empty file matches
    // neither and gets the format message.
    const bool jpeg = contenuto.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"));
    if (!png && !jpeg) {
        mostra(kAttenzione, QStringLiteral("Formato non supportato: caricare un'immagine PNG o JPEG."));
        return;
    }
    const FileInvio invio { QStringLiteral("Filedata"), indirizzo.fileName(), contenuto,
        png ? QByteArrayLiteral("image/png") : QByteArrayLiteral("image/jpeg") };
    m_xmlLogo.setAction(Config::ACTION_IM_SAVE);
    setCaricamentoLogo(true);
    invia(
        m_xmlLogo, invio, c->session()->ALLEGATI_URL,
        [this](const Risposta& risposta) {
            // Both callbacks lower the flag before anything else, so a new pick is possible
            // whatever the outcome.
            setCaricamentoLogo(false);
            logoCaricato(risposta);
        },
        [this](const Guasto& guasto) {
            setCaricamentoLogo(false);
            mostraGuasto(guasto);
        });
}

void ProfiloFatturazioneView::logoCaricato(const Risposta& risposta)
{
    const QString idLogo = risposta.testo("idLogo");
    // Without the new id there is no proof the logo was stored, nor an address to show it from.
    if (risposta.returnCod() != Config::ACTION_IM_SAVE || idLogo.isEmpty()) {
        mostraGuasto(Guasto());
        return;
    }
    // A new id is a new address: the picture is fetched again, never taken from a cache.
    setIdLogo(idLogo);
    if (ContestoApp* c = contesto(); c && c->avviso())
        c->avviso()->mostra(QStringLiteral("Logo aggiornato"));
}

// Figures pass through cifra() only in this snapshot; the save sends them as campo() gives them.
// The logo id is left out because it is not a parameter of the save.
QVariantMap ProfiloFatturazioneView::modulo() const
{
    QVariantMap campi;
    for (const QString& nome : PARAMETRI)
        campi.insert(nome, kCifre.contains(nome) ? cifra(campo(nome)) : campo(nome));
    return campi;
}
