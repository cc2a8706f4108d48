#include "DocumentPdf.h"

#include "accounts/AccountStore.h"
#include "documents/DocumentType.h"
#include "http/DecimalText.h"
#include "store/Sql.h"

#include <QSqlQuery>

namespace quillora::service {

namespace {

QString aliquota(const VatCode& iva)
{
    const QString rate = DecimalText::percent(iva.aliquota) + u'%';
    return iva.natura.isEmpty() ? rate : rate + u' ' + iva.natura;
}

// The legal wording of a VAT nature, which a 0 % summary row must print.
QString dicitura(const QSqlDatabase& db, const QString& natura)
{
    if (natura.isEmpty())
        return QString();
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT descrizione FROM natura_iva WHERE codice = ?"), { natura });
    return q.next() ? q.value(0).toString() : QString();
}

PrintedParty emittente(const QSqlDatabase& db, qint64 idUtente)
{
    PrintedParty s;
    const std::optional<Account> account = AccountStore::byId(db, idUtente);
    if (!account)
        return s;
    s.denominazione = account->ragSociale.trimmed().isEmpty()
        ? (account->nome.trimmed() + u' ' + account->cognome.trimmed()).trimmed()
        : account->ragSociale.trimmed();
    s.email = account->profiloEmail.isEmpty() ? account->email : account->profiloEmail;
    if (account->pecUsa)
        s.pec = account->pecEmail;
    return s;
}

PrintedParty destinatario(const Counterparty& c)
{
    PrintedParty s;
    s.denominazione = c.ragSociale;
    s.indirizzo = c.indirizzo;
    s.cap = c.cap;
    s.citta = c.citta;
    s.partitaIva = c.piva;
    s.codiceFiscale = c.codFiscale;
    s.email = c.email;
    return s;
}

} // namespace

PrintedDocument DocumentPdf::prepare(
    const QSqlDatabase& db, qint64 idUtente, const Document& d, const FiscalInput& input, const FiscalResult& r)
{
    PrintedDocument s;
    s.kind = d.tipoDocumento == DocumentType::proforma ? PrintedDocument::Kind::ProformaInvoice
                                                       : PrintedDocument::Kind::Invoice;
    s.numero = d.numero;
    s.data = d.data;
    s.scadenza = d.mittenteDataScadenza;
    s.oggetto = d.oggetto;
    s.emittente = emittente(db, idUtente);
    s.destinatario = destinatario(d.controparte);
    for (size_t i = 0; i < d.righe.size() && i < input.lines.size(); ++i) {
        const DocumentLine& line = d.righe[i];
        PrintedLine riga;
        riga.descrizione = line.nota;
        riga.quantita = line.quantita;
        riga.prezzoUnitario = line.importoUnitario;
        riga.sconto = line.sconto;
        riga.aliquota = aliquota(input.lines[i].iva);
        riga.importo = line.importo;
        riga.nonImponibile = line.tipoImporto == DocumentLine::nonImponibile;
        s.righe.push_back(std::move(riga));
    }
    for (const VatSummaryEntry& e : r.riepilogoIva) {
        s.riepilogoIva.push_back({ DecimalText::percent(e.iva.aliquota) + u'%', e.iva.natura,
            dicitura(db, e.iva.natura), e.imponibile, e.imposta });
    }
    s.competenze = r.competenzeTotale;
    if (r.inpsPrevidenziale != 0)
        s.contributi.push_back({ QStringLiteral("Rivalsa INPS"), d.inpsPercentuale, r.inpsPrevidenziale });
    if (r.cassaPrevidenziale != 0)
        s.contributi.push_back(
            { QStringLiteral("Contributo cassa previdenziale"), d.cassaPercentuale, r.cassaPrevidenziale });
    s.imponibile = r.imponibile;
    s.iva = r.importoIva;
    s.nonImponibile = r.nonImponibile;
    s.bollo = r.bollo;
    s.totale = r.totale;
    if (r.ritAcconto != 0)
        s.ritenute.push_back({ QStringLiteral("Ritenuta d'acconto"), d.raPercentuale, r.ritAcconto });
    if (r.ritPrevidenziale != 0)
        s.ritenute.push_back({ QStringLiteral("Ritenuta previdenziale"), d.rpPercentuale, r.ritPrevidenziale });
    s.nettoAPagare = r.nettoAPagare;
    if (d.idPagamento) {
        for (const PaymentMethod& m : AccountStore::paymentMethods(db, idUtente)) {
            if (m.id == *d.idPagamento) {
                s.pagamento = m.label;
                s.pagamentoTesto = m.testo;
            }
        }
    }
    s.nota = d.nota;
    return s;
}

QString DocumentPdf::fileName(const Document& d)
{
    const QString kind
        = d.tipoDocumento == DocumentType::proforma ? QStringLiteral("Proforma") : QStringLiteral("Fattura");
    return QStringLiteral("%1_%2_%3.pdf").arg(kind).arg(d.progressivo).arg(d.anno());
}

} // namespace quillora::service
