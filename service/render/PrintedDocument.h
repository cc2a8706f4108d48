#pragma once

#include "PrintTemplate.h"
#include "PrintedAmount.h"
#include "PrintedLine.h"
#include "PrintedParty.h"
#include "PrintedVatRate.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace quillora::service {

// Everything a printed document shows, already worked out: the renderer adds no figure of its
// own, it only lays out and draws. Money in cents.
struct PrintedDocument {
    enum class Kind { Invoice, ProformaInvoice, Quote, PurchaseInvoice };

    static inline const QString defaultStampDutyWording
        = QStringLiteral("Imposta di bollo assolta in modo virtuale ai sensi del D.M. 17 giugno 2014");

    Kind kind = Kind::Invoice;
    PrintTemplate modello; // the look: the classic template unless another is given
    QString titolo; // empty: the kind's own title
    QString numero;
    QDate data;
    QDate scadenza; // null when none
    QString oggetto;
    PrintedParty emittente;
    QByteArray logo; // the issuer's logo, PNG or JPEG as stored; empty when there is none
    PrintedParty destinatario;
    std::vector<PrintedLine> righe;
    std::vector<PrintedVatRate> riepilogoIva;

    qint64 competenze = 0; // the lines' total
    std::vector<PrintedAmount> contributi; // INPS rivalsa, fund contribution
    qint64 imponibile = 0;
    qint64 iva = 0;
    qint64 nonImponibile = 0; // printed only when not zero
    qint64 bollo = 0; // stamp duty; 0 when not due
    QString bolloDicitura; // printed when the stamp duty is due; empty: the standard wording
    qint64 totale = 0;
    std::vector<PrintedAmount> ritenute; // ritenuta d'acconto, ritenuta previdenziale
    qint64 nettoAPagare = 0;

    QString pagamento; // the payment method's name
    QString pagamentoTesto; // its text, e.g. the terms
    QString nota;

    [[nodiscard]] static QString titleOf(Kind k)
    {
        switch (k) {
        case Kind::Invoice:
            return QStringLiteral("Fattura");
        case Kind::ProformaInvoice:
            return QStringLiteral("Fattura proforma");
        case Kind::Quote:
            return QStringLiteral("Preventivo");
        case Kind::PurchaseInvoice:
            return QStringLiteral("Fattura di acquisto");
        }
        return QStringLiteral("Fattura");
    }
    [[nodiscard]] QString printedTitle() const { return titolo.isEmpty() ? titleOf(kind) : titolo; }
    [[nodiscard]] QString printedStampDutyWording() const
    {
        return bolloDicitura.isEmpty() ? defaultStampDutyWording : bolloDicitura;
    }
};

} // namespace quillora::service
