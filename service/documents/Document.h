#pragma once

#include "Counterparty.h"
#include "DocumentLine.h"
#include "DocumentTotals.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quillora::service {

// A document of any kind (DocumentType) as stored. Percentages in hundredths, money in cents.
struct Document {
    qint64 id = 0;
    int tipoDocumento = 1;
    int progressivo = 0; // the number in the user's sequence of this kind and year
    QString numero; // as the document shows it; for a purchase invoice, the supplier's number
    QDate data;
    QDate mittenteDataScadenza; // due date; null when none
    QDate destinatarioDataProtocollo; // a purchase invoice's registration date; null when none
    QString oggetto;
    std::optional<qint64> idRubrica; // the contact it was copied from, while that contact exists
    Counterparty controparte;
    bool mittenteLiquidato = false;
    bool destinatarioLiquidato = false;
    QString nota;
    std::optional<qint64> idPagamento; // emptied when the method is deleted
    // The method's name and text as they were when the document was saved: what it prints.
    QString pagamentoEtichetta;
    QString pagamentoTesto;
    int cassaPercentuale = 0;
    int inpsPercentuale = 0;
    int raPercentuale = 0;
    int rpPercentuale = 0;
    DocumentTotals totali;
    std::optional<qint64> idPdf;
    // The quote a proforma or invoice was made from, while that quote exists; set when the
    // document is first stored and kept by later saves.
    std::optional<qint64> idPreventivo;
    qint64 aggiornatoIl = 0; // when the document was last stored, milliseconds since the epoch
    std::vector<DocumentLine> righe;

    // The date that places the document in an accounting year and month: a purchase invoice's
    // registration date when it has one, else its date.
    [[nodiscard]] QDate dataCompetenza() const
    {
        return destinatarioDataProtocollo.isValid() ? destinatarioDataProtocollo : data;
    }
    [[nodiscard]] int anno() const { return dataCompetenza().year(); }
};

} // namespace quillora::service
