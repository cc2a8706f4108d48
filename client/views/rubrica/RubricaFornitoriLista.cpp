#include "RubricaFornitoriLista.h"

#include "QuilloraSmartphone.h"

RubricaFornitoriLista::RubricaFornitoriLista(QObject* parent)
    : RubricaLista(parent)
{
}

RubricaFornitoriLista::RubricaFornitoriLista(QuilloraSmartphone* app, QObject* parent)
    : RubricaLista(app, parent)
{
}
