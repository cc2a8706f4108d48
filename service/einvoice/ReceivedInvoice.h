#pragma once

#include <QString>

#include <vector>

namespace quillora::service {

// What an e-invoice file (FatturaPA, FPR12) says, as read from it after the schema check: texts
// as they stand in the file (figures as the file writes them, dates yyyy-MM-dd), empty where the
// file gives nothing. Only what a purchase invoice of this service keeps, or what checks it.
struct ReceivedInvoice {
    // CedentePrestatore: the supplier.
    struct Party {
        QString denominazione;
        QString nome;
        QString cognome;
        QString idPaese; // of the VAT number
        QString idCodice; // the VAT number without its country
        QString codiceFiscale;
        QString indirizzo;
        QString numeroCivico;
        QString cap;
        QString comune;
        QString provincia;
        QString nazione;
        QString email;
    };
    // ScontoMaggiorazione: SC a discount, MG a surcharge, by a percentage or an amount.
    struct Adjustment {
        QString tipo;
        QString percentuale;
        QString importo;
    };
    // DettaglioLinee.
    struct Line {
        QString numeroLinea;
        QString descrizione;
        QString quantita; // empty: one
        QString prezzoUnitario;
        std::vector<Adjustment> sconti;
        QString prezzoTotale;
        QString aliquotaIva;
        QString natura;
    };
    // DatiRitenuta: RT01/RT02 the withholding tax, RT03 to RT06 a social-security withholding.
    struct Withholding {
        QString tipo;
        QString importo;
        QString aliquota;
    };
    // DatiCassaPrevidenziale: TC22 the INPS rivalsa, the others a professional fund's contribution.
    struct Contribution {
        QString tipoCassa;
        QString alCassa;
        QString importo;
        QString aliquotaIva;
        QString natura;
    };
    // DatiRiepilogo: the file's own taxable amount and VAT of one rate or nature.
    struct Summary {
        QString aliquotaIva;
        QString natura;
        QString imponibile;
        QString imposta;
    };
    // DettaglioPagamento.
    struct Payment {
        QString modalita;
        QString scadenza;
        QString importo;
        QString iban;
    };

    QString versione; // the root's attribute: FPR12
    int bodies = 0; // FatturaElettronicaBody elements: one invoice each
    Party cedente;
    QString tipoDocumento;
    QString divisa;
    QString data;
    QString numero;
    std::vector<Withholding> ritenute;
    bool bollo = false; // DatiBollo given
    QString importoBollo; // may be empty when bollo is
    std::vector<Contribution> casse;
    std::vector<Adjustment> scontiDocumento;
    QString importoTotale; // ImportoTotaleDocumento; may be empty
    QString causale; // the Causale texts joined
    std::vector<Line> righe;
    std::vector<Summary> riepilogo;
    std::vector<Payment> pagamenti;
};

} // namespace quillora::service
