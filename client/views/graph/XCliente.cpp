/*
 * Supplies the action that makes the inherited pie one of clients.
 */
#include "XCliente.h"

#include "Config.h"

XCliente::XCliente(QObject* parent)
    : XControparte(parent)
{
}

QString XCliente::azione() const
{
    return Config::ACTION_DI_XCLIENTE;
}
