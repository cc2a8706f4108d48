#include "DettaglioFattPassiva.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "FormatoData.h"

namespace {
const QString kDataProtocollo = QStringLiteral("destinatarioDataProtocollo");
} // namespace

DettaglioFattPassiva::DettaglioFattPassiva(QObject* parent)
    : DettaglioDocumento(parent)
{
}

const DettaglioDocumento::Controparte& DettaglioFattPassiva::controparte() const
{
    static const Controparte fornitore {
        QStringLiteral("Fornitore"),
        QStringLiteral("RubricaFornitoriLista"),
        QStringLiteral("rubricaFornitori"),
        QStringLiteral("mittenteIdRubrica"),
        QStringLiteral("mittente"),
        QStringLiteral("idMittente"),
        QStringLiteral("Il 'Fornitore' è obbligatorio"),
    };
    return fornitore;
}

QString DettaglioFattPassiva::titolo() const
{
    return QStringLiteral("Fattura passiva");
}

QString DettaglioFattPassiva::labelLiquidato() const
{
    return QStringLiteral("Pagata");
}

QStringList DettaglioFattPassiva::vociMenu() const
{
    return { B_ANTEPRIMA, B_CANCELLA, B_SALVA, B_ALLEGATI };
}

const DettaglioDocumento::Azioni& DettaglioFattPassiva::azioni() const
{
    // No number request: the number is the supplier's, typed by the user.
    static const Azioni passiva { Config::ACTION_FP_LOAD, Config::ACTION_FP_SAVE, Config::ACTION_FP_CANCEL, {} };
    return passiva;
}

QString DettaglioFattPassiva::campoLiquidato() const
{
    // The user is the recipient: settled means paid by the user.
    return QStringLiteral("destinatarioLiquidato");
}

void DettaglioFattPassiva::preparaNuovo()
{
    // The number is the supplier's, typed by the user: nothing is asked of the service.
    const QString oggi = FormatoData::formatta(contesto()->adesso().date());
    m_dataFattura = oggi;
    m_dataProtocollo = oggi;
    emit campiChanged();
}

void DettaglioFattPassiva::leggiDocumento(const Elemento& documento)
{
    DettaglioDocumento::leggiDocumento(documento);
    m_dataProtocollo = documento.testo(kDataProtocollo);
    emit campiChanged();
}

QVariantMap DettaglioFattPassiva::campiPropri() const
{
    return { { kDataProtocollo, m_dataProtocollo } };
}
