/*
 * Builds the client list by passing the parent, and optionally the application, to RubricaLista.
 */
#include "RubricaClientiLista.h"

#include "ContestoApp.h"

RubricaClientiLista::RubricaClientiLista(QObject* parent)
    : RubricaLista(parent)
{
}

RubricaClientiLista::RubricaClientiLista(QObject* app, QObject* parent)
    : RubricaLista(app, parent)
{
}
