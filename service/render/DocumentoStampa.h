#pragma once

#include "RiepilogoIvaStampa.h"
#include "RigaStampa.h"
#include "SoggettoStampa.h"
#include "VoceStampa.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quillora::service {

// Everything a printed document shows, already worked out: the renderer adds no figure of its
// own, it only lays out and draws. Money in cents.
struct DocumentoStampa {
    enum class Tipo { Fattura, FatturaProforma, Preventivo, FatturaAcquisto };

    static inline const QString bolloDicituraPredefinita
        = QStringLiteral("Imposta di bollo assolta in modo virtuale ai sensi del D.M. 17 giugno 2014");

    Tipo tipo = Tipo::Fattura;
    QString titolo; // empty: the kind's own title
    QString numero;
    QDate data;
    QDate scadenza; // null when none
    QString oggetto;
    SoggettoStampa emittente;
    SoggettoStampa destinatario;
    std::vector<RigaStampa> righe;
    std::vector<RiepilogoIvaStampa> riepilogoIva;

    qint64 competenze = 0; // the lines' total
    std::vector<VoceStampa> contributi; // INPS rivalsa, fund contribution
    qint64 imponibile = 0;
    qint64 iva = 0;
    qint64 nonImponibile = 0; // printed only when not zero
    qint64 bollo = 0; // stamp duty; 0 when not due
    QString bolloDicitura; // printed when the stamp duty is due; empty: the standard wording
    qint64 totale = 0;
    std::vector<VoceStampa> ritenute; // ritenuta d'acconto, ritenuta previdenziale
    qint64 nettoAPagare = 0;

    QString pagamento; // the payment method's name
    QString pagamentoTesto; // its text, e.g. the terms
    QString nota;

    [[nodiscard]] static QString titoloDi(Tipo t)
    {
        switch (t) {
        case Tipo::Fattura:
            return QStringLiteral("Fattura");
        case Tipo::FatturaProforma:
            return QStringLiteral("Fattura proforma");
        case Tipo::Preventivo:
            return QStringLiteral("Preventivo");
        case Tipo::FatturaAcquisto:
            return QStringLiteral("Fattura di acquisto");
        }
        return QStringLiteral("Fattura");
    }
    [[nodiscard]] QString titoloStampato() const { return titolo.isEmpty() ? titoloDi(tipo) : titolo; }
    [[nodiscard]] QString bolloDicituraStampata() const
    {
        return bolloDicitura.isEmpty() ? bolloDicituraPredefinita : bolloDicitura;
    }
};

} // namespace quillora::service
