#pragma once

#include "RubricaLista.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The address book's suppliers: idTipo 2, handed back as "rubricaFornitori".
class RubricaFornitoriLista : public RubricaLista {
    Q_OBJECT
    // The layout of the same name is the QML type "RubricaFornitoriLista"; the logic takes another name.
    QML_NAMED_ELEMENT(RubricaFornitoriListaLogica)

public:
    explicit RubricaFornitoriLista(QObject* parent = nullptr);
    RubricaFornitoriLista(QObject* app, QObject* parent);

    [[nodiscard]] QString idTipo() const override { return QStringLiteral("2"); }
    [[nodiscard]] QString tipologiaDati() const override { return QStringLiteral("rubricaFornitori"); }
};
