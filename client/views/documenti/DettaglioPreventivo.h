#pragma once

#include "DettaglioFattAttiva.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The editor of one quote: the sales invoice editor while the document is a quote (type "6"),
// with the quote's own operations ("PR01" load, "PR07" next number, "PR03" save, "PR04" delete,
// the document in the answers' `preventivo`), no payment method shown and no attachments. A quote
// can be turned once into a new proforma or invoice (`preventivoToProformaFattura`): the editor
// then titles itself as that kind, shows the payment method, asks "PR07" for a number of the new
// kind, and saves and deletes with the invoice operations ("FA11.1", "FA12"); the quote on the
// service stays as it is, and the save that creates the new document names it (`idPreventivo`),
// so that the quote's list row tells what it became. The layout DettaglioPreventivo.qml draws it.
class DettaglioPreventivo : public DettaglioFattAttiva {
    Q_OBJECT
    QML_NAMED_ELEMENT(DettaglioPreventivoLogica)

public:
    explicit DettaglioPreventivo(QObject* parent = nullptr);

    [[nodiscard]] QString titolo() const override;
    [[nodiscard]] QString labelLiquidato() const override;
    // While a quote: make a proforma, make an invoice, then the sales invoice's entries without the
    // attachments; after a conversion no conversion entry is left.
    [[nodiscard]] QStringList vociMenu() const override;
    [[nodiscard]] bool pagamentoVisibile() const override { return !preventivo(); }
    // Whether the document is still a quote.
    [[nodiscard]] bool preventivo() const { return tipodoc() == TIPO_PREVENTIVO; }

    void esegui(const QString& voce) override;
    // The quote becomes a new document of kind `tipo` ("5" proforma, "1" invoice); only once, and
    // only from a quote.
    Q_INVOKABLE void preventivoToProformaFattura(const QString& tipo);

protected:
    [[nodiscard]] QString tipoIniziale() const override { return TIPO_PREVENTIVO; }
    [[nodiscard]] const Azioni& azioni() const override;
    [[nodiscard]] QString elementoDocumento(const QString& azione) const override;
    // A loaded quote's payment method is not shown: a quote has none.
    [[nodiscard]] bool pagamentoDalDocumento() const override { return false; }
    // The quote a converted document is made from, until the save that creates it.
    [[nodiscard]] QVariantMap parametriSalvataggio() const override;

private:
    // The id of the quote that was converted; empty while none was, or the quote was never saved.
    QString m_idPreventivo;
};
