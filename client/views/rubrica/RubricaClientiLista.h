#pragma once

#include "RubricaLista.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The address book's clients: idTipo 1, handed back as "rubricaClienti".
class RubricaClientiLista : public RubricaLista {
    Q_OBJECT
    // The layout of the same name is the QML type "RubricaClientiLista"; the logic takes another name.
    QML_NAMED_ELEMENT(RubricaClientiListaLogica)

public:
    explicit RubricaClientiLista(QObject* parent = nullptr);
    RubricaClientiLista(QObject* app, QObject* parent);

    [[nodiscard]] QString idTipo() const override { return QStringLiteral("1"); }
    [[nodiscard]] QString tipologiaDati() const override { return QStringLiteral("rubricaClienti"); }
};
