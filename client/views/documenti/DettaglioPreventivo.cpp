#include "DettaglioPreventivo.h"

#include "Config.h"

DettaglioPreventivo::DettaglioPreventivo(QObject* parent)
    : DettaglioFattAttiva(parent)
{
}

DettaglioPreventivo::DettaglioPreventivo(QObject* app, const QVariantMap& dati, QObject* parent)
    : DettaglioPreventivo(parent)
{
    setDati(dati);
    setApp(app);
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

QString DettaglioPreventivo::azioneCarica() const
{
    return Config::ACTION_PR_LOAD;
}

QString DettaglioPreventivo::azioneSalva() const
{
    return preventivo() ? Config::ACTION_PR_SAVE_GEN : DettaglioFattAttiva::azioneSalva();
}

QString DettaglioPreventivo::azioneCancella() const
{
    return preventivo() ? Config::ACTION_PR_CANCEL : DettaglioFattAttiva::azioneCancella();
}

QString DettaglioPreventivo::azioneNumero() const
{
    // The quote's number request serves the new kind too, by its `tipoDoc`.
    return Config::ACTION_PR_NUMERO;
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
    converti(tipo);
}
