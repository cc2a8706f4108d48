/*
 * Supplies the action that makes the inherited pie one of suppliers.
 */
#include "XFornitore.h"

#include "Config.h"

XFornitore::XFornitore(QObject* parent)
    : XControparte(parent)
{
}

QString XFornitore::azione() const
{
    return Config::ACTION_DI_XFORNITORE;
}
