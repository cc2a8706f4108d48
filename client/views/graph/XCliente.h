#pragma once

#include "XControparte.h"

// Revenue of the selected year by client ("DI03"). The layout XCliente.qml creates it.
class XCliente : public XControparte {
    Q_OBJECT
    QML_NAMED_ELEMENT(XClienteLogica)

public:
    explicit XCliente(QObject* parent = nullptr);

protected:
    [[nodiscard]] QString azione() const override;
};
