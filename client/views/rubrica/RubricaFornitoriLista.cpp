/*
 * Both constructors only forward to RubricaLista; the supplier kind comes from the overrides.
 */
#include "RubricaFornitoriLista.h"

#include "ContestoApp.h"

RubricaFornitoriLista::RubricaFornitoriLista(QObject* parent)
    : RubricaLista(parent)
{
}

RubricaFornitoriLista::RubricaFornitoriLista(QObject* app, QObject* parent)
    : RubricaLista(app, parent)
{
}
