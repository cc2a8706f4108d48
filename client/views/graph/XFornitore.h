#pragma once

#include "XControparte.h"

// Costs of the selected year by supplier ("DI20"). The layout XFornitore.qml creates it.
class XFornitore : public XControparte {
    Q_OBJECT
    QML_NAMED_ELEMENT(XFornitoreLogica)

public:
    explicit XFornitore(QObject* parent = nullptr);

protected:
    [[nodiscard]] QString azione() const override;
};
