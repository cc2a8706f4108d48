#pragma once

#include "DettaglioDocumento.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The editor of one purchase invoice, an invoice the user received from a supplier, on the shared
// document editor: the supplier picked from the address book (sent as `mittenteIdRubrica`), the
// supplier's own number as the user typed it (no number is asked for and the service does not
// renumber it), the date on which the user registered the invoice, the lines in the purchase
// order of their fields, and no payment method, print, e-mail or conversion. It loads with "20",
// saves with "21" and deletes with "22"; a refused deletion keeps the editor and says why. A new
// purchase invoice starts on today's date for both dates, with the percentages empty. The layout
// DettaglioFattPassiva.qml draws it.
class DettaglioFattPassiva : public DettaglioDocumento {
    Q_OBJECT
    QML_NAMED_ELEMENT(DettaglioFattPassivaLogica)
    Q_PROPERTY(QString idMittente READ idMittente NOTIFY controparteChanged)
    Q_PROPERTY(QString destinatarioDataProtocollo MEMBER m_dataProtocollo NOTIFY campiChanged)

public:
    explicit DettaglioFattPassiva(QObject* parent = nullptr);

    [[nodiscard]] QString titolo() const override;
    [[nodiscard]] QString labelLiquidato() const override;
    [[nodiscard]] QStringList vociMenu() const override;
    [[nodiscard]] QString idMittente() const { return idControparte(); }
    [[nodiscard]] QString destinatarioDataProtocollo() const { return m_dataProtocollo; }

protected:
    [[nodiscard]] const Controparte& controparte() const override;
    // No type code: the purchase invoice operations are of one kind.
    [[nodiscard]] QString tipoIniziale() const override { return {}; }
    [[nodiscard]] const Azioni& azioni() const override;
    [[nodiscard]] QString campoLiquidato() const override;
    [[nodiscard]] FormatoRighe::Ordine ordineRighe() const override { return FormatoRighe::Acquisto; }
    [[nodiscard]] bool numeroDalServizio() const override { return false; }
    void preparaNuovo() override;
    void leggiDocumento(const Elemento& documento) override;
    [[nodiscard]] QVariantMap campiPropri() const override;

private:
    QString m_dataProtocollo;
};
