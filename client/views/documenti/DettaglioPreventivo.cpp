#include "DettaglioPreventivo.h"

#include "Config.h"

DettaglioPreventivo::DettaglioPreventivo(QObject* parent)
    : DettaglioFattAttiva(parent)
{
}

QString DettaglioPreventivo::titolo() const
{
    return preventivo() ? QStringLiteral("Preventivo") : DettaglioFattAttiva::titolo();
}

QString DettaglioPreventivo::labelLiquidato() const
{
    return preventivo() ? QStringLiteral("Accettato") : DettaglioFattAttiva::labelLiquidato();
}

QStringList DettaglioPreventivo::vociMenu() const
{
    QStringList voci { B_ANTEPRIMA, B_CANCELLA, B_SALVA, B_EMAIL, B_STAMPA };
    if (preventivo())
        voci = QStringList { B_CREA_PROFORMA, B_CREA_FATTURA } + voci;
    return voci;
}

const DettaglioDocumento::Azioni& DettaglioPreventivo::azioni() const
{
    // Load and number stay the quote's: a converted quote is loaded no more, and asks "PR07" for
    // a number of its new kind by its `tipoDoc`.
    static const Azioni quote { Config::ACTION_PR_LOAD, Config::ACTION_PR_SAVE_GEN, Config::ACTION_PR_CANCEL,
        Config::ACTION_PR_NUMERO };
    static const Azioni convertito { Config::ACTION_PR_LOAD, Config::ACTION_FA_SAVE_GEN, Config::ACTION_FA_CANCEL,
        Config::ACTION_PR_NUMERO };
    return preventivo() ? quote : convertito;
}

QString DettaglioPreventivo::elementoDocumento(const QString& azione) const
{
    // The quote operations answer with `preventivo`, the invoice operations with `fattura`.
    return azione.startsWith(QLatin1String("PR")) ? QStringLiteral("preventivo")
                                                  : DettaglioFattAttiva::elementoDocumento(azione);
}

void DettaglioPreventivo::esegui(const QString& voce)
{
    if (voce == B_CREA_PROFORMA)
        preventivoToProformaFattura(TIPO_PROFORMA);
    else if (voce == B_CREA_FATTURA)
        preventivoToProformaFattura(TIPO_FATTURA);
    else
        DettaglioFattAttiva::esegui(voce);
}

void DettaglioPreventivo::preventivoToProformaFattura(const QString& tipo)
{
    setAzioniAperte(false);
    // The kind changes once at most: from a quote into a proforma or an invoice.
    if (!contesto() || !preventivo() || (tipo != TIPO_PROFORMA && tipo != TIPO_FATTURA))
        return;
    // The quote as the service holds it; a quote never saved has nothing to point back to.
    m_idPreventivo = idDocumento();
    converti(tipo);
}

QVariantMap DettaglioPreventivo::parametriSalvataggio() const
{
    // The service reads the quote only when the new document is created: once it has an id, the
    // link is made and later saves leave the parameter out.
    const bool primoSalvataggio = !preventivo() && idDocumento().isEmpty();
    return { { QStringLiteral("idPreventivo"), primoSalvataggio ? m_idPreventivo : QString() } };
}
