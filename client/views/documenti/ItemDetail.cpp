/*
 * Holds the form of one document line and turns it into the record that goes back to the editor
 * below. The first activation fills the fields from the handed record or with defaults; after that
 * the setters and the price-list return change them, and every change of price, quantity or
 * discount leads to a new total. Fields are written through one helper that signals only real
 * changes. A single flag, true until a confirmation succeeds, decides whether the pop hands back
 * the full record or an empty map.
 */
#include "ItemDetail.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Navigatore.h"
#include "RigaDocumento.h"
#include "Utente.h"

namespace {
// A missing key gives an empty text, so callers need no separate check for it.
QString testoDi(const QVariantMap& mappa, const char* campo)
{
    return mappa.value(QLatin1String(campo)).toString();
}
} // namespace

ItemDetail::ItemDetail(QObject* parent)
    : Schermata(parent)
{
}

QString ItemDetail::titolo() const
{
    return dati().isEmpty() ? QStringLiteral("Nuova riga") : QStringLiteral("Modifica riga");
}

void ItemDetail::setTesto(const QString& testo)
{
    setCampo(m_testo, testo, &ItemDetail::testoChanged);
}

void ItemDetail::setImportoUnitario(const QString& valore)
{
    // Setting the same text again neither signals nor computes. On a change the field's own signal
    // goes out first, so its listeners still see the old total until `importoChanged` follows.
    if (setCampo(m_importoUnitario, valore, &ItemDetail::importoUnitarioChanged))
        calcolaImporto();
}

void ItemDetail::setQuantita(const QString& valore)
{
    if (setCampo(m_quantita, valore, &ItemDetail::quantitaChanged))
        calcolaImporto();
}

void ItemDetail::setSconto(const QString& valore)
{
    if (setCampo(m_sconto, valore, &ItemDetail::scontoChanged))
        calcolaImporto();
}

void ItemDetail::setImponibile(bool imponibile)
{
    // The switch leaves the total alone: it only decides, in `createReturnObject`, which of the
    // two amounts receives it.
    if (m_imponibile == imponibile)
        return;
    m_imponibile = imponibile;
    emit imponibileChanged();
}

void ItemDetail::init()
{
    if (m_preparato)
        return;
    // Set before the filling starts, so a call to `init` from a listener of the signals sent by
    // `prepara` returns at once.
    m_preparato = true;
    prepara();
    // Comes after `prepara`, so that the filled form, not the blank one, is what later edits are
    // compared with.
    fissaModulo();
}

QVariantMap ItemDetail::modulo() const
{
    // The total has no entry here, since it follows from the three figures that do.
    return {
        { QStringLiteral("nota"), m_testo },
        { QStringLiteral("idListino"), m_idListino },
        { QStringLiteral("desListino"), m_desListino },
        { QStringLiteral("importoUnitario"), cifra(m_importoUnitario) },
        { QStringLiteral("quantita"), cifra(m_quantita) },
        { QStringLiteral("sconto"), cifra(m_sconto) },
        { QStringLiteral("idIva"), m_idIva },
        { QStringLiteral("imponibile"), m_imponibile },
    };
}

void ItemDetail::prepara()
{
    ContestoApp* c = contesto();
    // Loaded before anything else because `preimpostaIva` searches this list at the end. Without a
    // context the list is empty and the choice stays on `NESSUNA_IVA`.
    m_ivaXCombo = c ? c->session()->ivaXCombo() : QVariantList();
    emit ivaXComboChanged();

    QString idIva;
    if (dati().isEmpty()) {
        setCampo(m_importoUnitario, QStringLiteral("0"), &ItemDetail::importoUnitarioChanged);
        setCampo(m_quantita, QStringLiteral("1"), &ItemDetail::quantitaChanged);
        setCampo(m_sconto, QStringLiteral("0"), &ItemDetail::scontoChanged);
        setImporto(QStringLiteral("0"));
        if (c && c->utente())
            idIva = c->utente()->getIvaId();
    } else {
        const RigaDocumento riga = RigaDocumento::daMappa(dati());
        // The figures go through `setCampo` rather than their public setters, which would compute
        // a total from a half-filled form. The one call to `calcolaImporto` below comes when all
        // three are in place.
        setCampo(m_myID, riga.id, &ItemDetail::myIDChanged);
        setCampo(m_importoUnitario, riga.importoUnitario, &ItemDetail::importoUnitarioChanged);
        setCampo(m_quantita, riga.quantita, &ItemDetail::quantitaChanged);
        setCampo(m_sconto, riga.sconto, &ItemDetail::scontoChanged);
        setTesto(riga.nota);
        setListino(riga.idListino, riga.desListino);
        setImponibile(riga.tipoImporto == RigaDocumento::IMPONIBILE);
        idIva = riga.idIva;
        calcolaImporto();
    }
    // A rate that the VAT list does not hold becomes `NESSUNA_IVA` here, so the user has to choose
    // one before `conferma` lets the line go.
    preimpostaIva(idIva);
}

void ItemDetail::scegliIva(const QString& data, const QString& label)
{
    setIva(data, label);
}

bool ItemDetail::apriListino()
{
    ContestoApp* c = contesto();
    if (!c)
        return false;
    return c->navigatore()->push(VISTA_LISTINO, { { QStringLiteral("isSelectedEvent"), true } });
}

void ItemDetail::cancellaListino()
{
    // Only the link is cleared; the description, price and rate taken from the entry stay in the
    // form.
    setListino(RigaDocumento::SENZA_LISTINO, QString());
}

void ItemDetail::conferma()
{
    ContestoApp* c = contesto();
    // Once a confirmation has gone through, `m_annullato` is false and further calls return here,
    // so a second tap cannot pop another view.
    if (!c || !m_annullato)
        return;
    if (m_idIva == NESSUNA_IVA) {
        mostra(QStringLiteral("Info"), MSG_IVA_OBBLIGATORIA);
        return;
    }
    // Must precede the pop: `createReturnObject` reads the flag and would otherwise hand back an
    // empty map.
    m_annullato = false;
    c->navigatore()->popView();
}

void ItemDetail::annulla()
{
    ContestoApp* c = contesto();
    if (!c || !m_annullato)
        return;
    c->navigatore()->popView();
}

QVariant ItemDetail::createReturnObject() const
{
    // The flag starts true, so leaving by Back gives the same empty map as `annulla`.
    if (m_annullato)
        return QVariantMap();
    // The total goes whole to one side and "0" to the other: a total of "50.00" gives `imponibile`
    // "50.00" and `nonImponibile` "0" with the switch on, and the reverse with it off.
    const QString zero = QStringLiteral("0");
    return QVariantMap {
        { QStringLiteral("tipologiaDati"), RigaDocumento::TIPOLOGIA },
        { QStringLiteral("myID"), m_myID },
        { QStringLiteral("nota"), m_testo },
        { QStringLiteral("importoUnitario"), m_importoUnitario },
        { QStringLiteral("quantita"), m_quantita },
        { QStringLiteral("sconto"), m_sconto },
        { QStringLiteral("importo"), m_importo },
        { QStringLiteral("idIva"), m_idIva },
        { QStringLiteral("desIva"), m_desIva },
        { QStringLiteral("imponibile"), m_imponibile ? m_importo : zero },
        { QStringLiteral("nonImponibile"), m_imponibile ? zero : m_importo },
        { QStringLiteral("tipoImporto"), m_imponibile ? RigaDocumento::IMPONIBILE : RigaDocumento::NON_IMPONIBILE },
        { QStringLiteral("tagId"), RigaDocumento::SENZA_TAG },
        { QStringLiteral("tagDes"), QString() },
        { QStringLiteral("idListino"), m_idListino },
        { QStringLiteral("desListino"), m_desListino },
    };
}

void ItemDetail::gestioneRitornoDettaglio(const QVariant& ritorno)
{
    // A value that is no map converts to an empty one, whose kind is an empty text, so it is
    // turned away by the next test.
    const QVariantMap voce = ritorno.toMap();
    if (testoDi(voce, "tipologiaDati") != TIPOLOGIA_LISTINO)
        return;
    setListino(testoDi(voce, "idListino"), testoDi(voce, "descrizione"));
    setTesto(testoDi(voce, "testo"));
    // Discount and price are both written before the single computation; the quantity keeps what
    // the user entered.
    setCampo(m_sconto, QStringLiteral("0"), &ItemDetail::scontoChanged);
    setCampo(m_importoUnitario, testoDi(voce, "importo"), &ItemDetail::importoUnitarioChanged);
    calcolaImporto();
    // The entry's rate is taken even when the VAT list does not hold it; the label then stays
    // empty rather than naming the rate chosen before, which the line no longer has.
    const QString idIva = testoDi(voce, "idIva");
    QString label;
    for (const QVariant& v : std::as_const(m_ivaXCombo)) {
        const QVariantMap entry = v.toMap();
        if (testoDi(entry, "data") == idIva)
            label = testoDi(entry, "label");
    }
    setIva(idIva, label);
}

void ItemDetail::calcolaImporto()
{
    // When the operands give no total, the empty text replaces the previous one, so no outdated
    // amount remains beside the new figures.
    setImporto(RigaDocumento::calcolaImporto(m_importoUnitario, m_quantita, m_sconto).value_or(QString()));
}

void ItemDetail::preimpostaIva(const QString& id)
{
    // These values stand when no entry matches. The id and label change together in the loop, so a
    // label never appears without its rate.
    QString data = NESSUNA_IVA;
    QString label;
    for (const QVariant& v : std::as_const(m_ivaXCombo)) {
        const QVariantMap entry = v.toMap();
        if (testoDi(entry, "data") == id) {
            data = testoDi(entry, "data");
            label = testoDi(entry, "label");
        }
    }
    setIva(data, label);
}

void ItemDetail::setIva(const QString& id, const QString& label)
{
    // Both members are assigned before the one signal they share, so a listener never sees the new
    // id with the old label.
    if (m_idIva == id && m_desIva == label)
        return;
    m_idIva = id;
    m_desIva = label;
    emit ivaChanged();
}

void ItemDetail::setListino(const QString& id, const QString& descrizione)
{
    if (m_idListino == id && m_desListino == descrizione)
        return;
    m_idListino = id;
    m_desListino = descrizione;
    emit listinoChanged();
}

void ItemDetail::setImporto(const QString& importo)
{
    setCampo(m_importo, importo, &ItemDetail::importoChanged);
}

bool ItemDetail::setCampo(QString& campo, const QString& valore, void (ItemDetail::*segnale)())
{
    // Compares texts, not amounts: going from "1" to "1.0" counts as a change. The field is
    // assigned before the signal, so listeners read the new value, and the result tells the caller
    // whether a new total is due.
    if (campo == valore)
        return false;
    campo = valore;
    emit(this->*segnale)();
    return true;
}
