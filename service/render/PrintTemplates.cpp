/*
 * Builds the fixed list of print templates once and answers lookups in it, by id or by document
 * kind. Each builder starts from a default PrintTemplate and changes only what sets its look
 * apart; the list calls it once per kind, so the invoice and quote versions share one definition.
 * kindOf turns a document type into the kind that defaultFor looks for, and sample fills a made-up
 * document that carries the template to be shown.
 */
#include "PrintTemplates.h"

#include "documents/DocumentType.h"

namespace quillora::service {

namespace {

// Sets only identity and texts: the look is PrintTemplate's own member defaults, so changing a
// default there changes this template, and the other two wherever they leave that member alone.
PrintTemplate classic(int id, int kind)
{
    PrintTemplate t;
    t.id = id;
    t.idTipoDocumento = kind;
    t.nome = QStringLiteral("Classico");
    t.descrizione = QStringLiteral("Titoli con grazie, cliente in un riquadro, intestazione della tabella in grigio");
    return t;
}

PrintTemplate modern(int id, int kind)
{
    PrintTemplate t;
    t.id = id;
    t.idTipoDocumento = kind;
    t.nome = QStringLiteral("Moderno");
    t.descrizione
        = QStringLiteral("Fascia colorata con il titolo, emittente a destra, righe alternate e intestazione colorata");
    t.headingFamily = QStringLiteral("DejaVu Sans");
    t.titleUppercase = true;
    t.title = PrintTemplate::Title::Band;
    t.table = PrintTemplate::Table::Banded;
    t.recipient = PrintTemplate::Recipient::Rule;
    t.issuerOnRight = true;
    t.logoOnRight = true;
    // The one setting that depends on the kind: a quote has billed nothing yet, so "Fatturato a"
    // would be wrong on it.
    t.recipientCaption
        = kind == PrintTemplates::quoteKind ? QStringLiteral("Preparato per") : QStringLiteral("Fatturato a");
    t.accent = QColor(0x1d, 0x5c, 0x96);
    t.ink = QColor(0x17, 0x22, 0x30);
    t.muted = QColor(0x4d, 0x5d, 0x70);
    t.rule = QColor(0xc3, 0xd3, 0xe3);
    t.shade = QColor(0xe6, 0xef, 0xf8);
    return t;
}

PrintTemplate minimal(int id, int kind)
{
    PrintTemplate t;
    t.id = id;
    t.idTipoDocumento = kind;
    t.nome = QStringLiteral("Essenziale");
    t.descrizione = QStringLiteral("Caratteri leggeri, solo linee sottili, nessun riquadro né colore di fondo");
    t.headingFamily = QStringLiteral("DejaVu Sans");
    t.headingBold = false;
    t.table = PrintTemplate::Table::Ruled;
    t.recipient = PrintTemplate::Recipient::Rule;
    t.recipientCaption = QStringLiteral("Spett.le");
    t.accent = QColor(0x9a, 0x9a, 0x9a);
    t.ink = QColor(0x30, 0x30, 0x30);
    t.muted = QColor(0x80, 0x80, 0x80);
    t.rule = QColor(0xd6, 0xd6, 0xd6);
    t.shade = QColor(0xf6, 0xf6, 0xf6);
    return t;
}

} // namespace

const std::vector<PrintTemplate>& PrintTemplates::all()
{
    // Order matters: defaultFor takes the first entry of a kind, so the classic one must stay
    // ahead of its siblings. Ids must stay unique, since find stops at the first match.
    static const std::vector<PrintTemplate> templates { classic(1, invoiceKind), modern(2, invoiceKind),
        minimal(3, invoiceKind), classic(11, quoteKind), modern(12, quoteKind), minimal(13, quoteKind) };
    return templates;
}

std::optional<PrintTemplate> PrintTemplates::find(int id)
{
    for (const PrintTemplate& t : all()) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

const PrintTemplate& PrintTemplates::defaultFor(int kind)
{
    for (const PrintTemplate& t : all()) {
        if (t.idTipoDocumento == kind)
            return t;
    }
    // A kind that has no template, such as the 0 that kindOf may return, gets the list's first
    // entry, the classic invoice.
    return all().front();
}

int PrintTemplates::kindOf(int tipoDocumento)
{
    switch (tipoDocumento) {
    case DocumentType::fattura:
    case DocumentType::proforma:
        return invoiceKind;
    case DocumentType::preventivo:
        return quoteKind;
    default:
        return 0;
    }
}

PrintedDocument PrintTemplates::sample(const PrintTemplate& modello)
{
    PrintedDocument d;
    d.kind = modello.idTipoDocumento == quoteKind ? PrintedDocument::Kind::Quote : PrintedDocument::Kind::Invoice;
    d.modello = modello;
    d.numero = QStringLiteral("7");
    d.data = QDate(2026, 3, 16);
    // A quote keeps the null date, which stands for no due date.
    if (d.kind == PrintedDocument::Kind::Invoice)
        d.scadenza = QDate(2026, 4, 15);
    d.oggetto = QStringLiteral("Progetto grafico della nuova linea");
    // Filled by position in PrintedParty's field order; the empty strings hold the places of
    // codiceFiscale and fax.
    d.emittente = { QStringLiteral("Studio Esempio di Anna Bianchi"), QStringLiteral("Via delle Rose 12"),
        QStringLiteral("40121"), QStringLiteral("Bologna"), QStringLiteral("BO"), QStringLiteral("01234567897"),
        QString(), QStringLiteral("051 000000"), QString(), QStringLiteral("anna@studio-esempio.invalid") };
    d.destinatario = { QStringLiteral("Cliente Esempio S.r.l."), QStringLiteral("Corso Italia 1"),
        QStringLiteral("20122"), QStringLiteral("Milano"), QStringLiteral("MI"), QStringLiteral("09876543217") };
    // Totals are written out in cents, not computed. The second line: 24 x 35.00 = 840.00, less
    // 10% = 756.00, so 75600.
    d.righe = {
        { QStringLiteral("Studio del marchio e delle sue varianti"), QStringLiteral("1"), QStringLiteral("800.00"),
            QString(), QStringLiteral("22%"), 80000 },
        { QStringLiteral("Impaginazione del catalogo, pagine"), QStringLiteral("24"), QStringLiteral("35.00"),
            QStringLiteral("10"), QStringLiteral("22%"), 75600 },
        { QStringLiteral("Consulenza sulla stampa, ore"), QStringLiteral("3"), QStringLiteral("60.00"), QString(),
            QStringLiteral("22%"), 18000 },
    };
    // The figures from here on must agree by hand with the lines: 80000 + 75600 + 18000 = 173600.
    d.competenze = 173600;
    // 4% of 173600 is 6944, which joins the taxable base: 173600 + 6944 = 180544.
    d.contributi.push_back({ QStringLiteral("Rivalsa INPS"), 400, 6944 });
    d.imponibile = 180544;
    // 22% of 180544 is 39719.68, rounded to 39720; the total is then 180544 + 39720 = 220264.
    d.riepilogoIva.push_back({ QStringLiteral("22%"), QString(), QString(), 180544, 39720 });
    d.iva = 39720;
    d.totale = 220264;
    // 20% of the lines' 173600, without the contribution, is 34720; the net is 220264 - 34720 =
    // 185544.
    d.ritenute.push_back({ QStringLiteral("Ritenuta d'acconto"), 2000, 34720 });
    d.nettoAPagare = 185544;
    d.pagamento = QStringLiteral("Bonifico bancario");
    d.pagamentoTesto = QStringLiteral("IBAN IT00 X000 0000 0000 0000 0000 000");
    d.nota = QStringLiteral("Documento di esempio: dati di fantasia.");
    return d;
}

} // namespace quillora::service
