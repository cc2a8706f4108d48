#include "RubricaClientiLista.h"

#include "QuilloraSmartphone.h"

RubricaClientiLista::RubricaClientiLista(QObject* parent)
    : RubricaLista(parent)
{
}

RubricaClientiLista::RubricaClientiLista(QuilloraSmartphone* app, QObject* parent)
    : RubricaLista(app, parent)
{
}
