#include "ListaItemColore.h"

ListaItemColore::ListaItemColore(QObject* parent)
    : QObject(parent)
{
}

QString ListaItemColore::campoLiquidato(bool cicloAttivo)
{
    return cicloAttivo ? QStringLiteral("mittenteLiquidato") : QStringLiteral("destinatarioLiquidato");
}

int ListaItemColore::colorState(const QVariantMap& record, bool cicloAttivo)
{
    if (record.isEmpty())
        return BIANCO;
    // Exactly the text "1": "true", "0", blanks or a missing flag all read as not settled.
    return record.value(campoLiquidato(cicloAttivo)).toString() == QLatin1String("1") ? VERDE : ROSSO;
}
