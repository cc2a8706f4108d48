/*
 * Turns a loaded document into the element tree that the editors read. DocumentElement::of writes
 * the header first, whose fields depend on whether the document is on the sales side, then the
 * lines, the stored totals, the percentages and finally the files. It reads what it is given and
 * queries nothing, so the caller must load the VAT codes, the PDF entry and the file list
 * beforehand.
 */
#include "DocumentElement.h"

#include "documents/DocumentType.h"
#include "fiscal/Cents.h"
#include "http/DecimalText.h"

namespace quillora::service {

namespace {

// Flags travel as "1" and "0", not as words.
QString yesNo(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

Element items(const Document& d, const QHash<qint64, VatCode>& vatCodes)
{
    Element items(QStringLiteral("items"));
    for (const DocumentLine& line : d.righe) {
        // The line's single amount goes into one of two fields and the other gets a literal "0". A
        // taxable line of 5000 cents sends them as imponibile with nonImponibile "0"; a line of
        // any other tipoImporto does the reverse.
        const bool taxable = line.tipoImporto == DocumentLine::imponibile;
        Element item(QStringLiteral("item"));
        // QHash::value gives a default VatCode when the line's idIva is not in the table, so the
        // line is still written with its id instead of being dropped. A line that comes from no
        // price list sends "-1" as idListino, unlike the optional ids of the document itself,
        // which are sent empty.
        item.add(QStringLiteral("id"), QString::number(line.id))
            .add(QStringLiteral("nota"), line.nota)
            .add(QStringLiteral("idIva"), QString::number(line.idIva))
            .add(QStringLiteral("desIva"), vatCodes.value(line.idIva).etichetta)
            .add(QStringLiteral("imponibile"), taxable ? Cents::format(line.importo) : QStringLiteral("0"))
            .add(QStringLiteral("nonImponibile"), taxable ? QStringLiteral("0") : Cents::format(line.importo))
            .add(QStringLiteral("tipoImporto"), line.tipoImporto)
            .add(QStringLiteral("quantita"), line.quantita)
            .add(QStringLiteral("sconto"), line.sconto)
            .add(QStringLiteral("importoUnitario"), line.importoUnitario)
            .add(QStringLiteral("idListino"), line.idListino ? QString::number(*line.idListino) : QStringLiteral("-1"))
            .add(QStringLiteral("desListino"), line.desListino);
        items.append(std::move(item));
    }
    return items;
}

// The document's own fields up to its lines: the sender's and the recipient's differ by side.
void addHeader(Element& f, const Document& d)
{
    // Empty when the document is linked to no contact. The counterparty's name below comes from
    // the copy held on the document, so it does not depend on this link.
    const QString idRubrica = d.idRubrica ? QString::number(*d.idRubrica) : QString();
    f.add(QStringLiteral("id"), QString::number(d.id))
        .add(QStringLiteral("tipoDocumento"), QString::number(d.tipoDocumento))
        .add(QStringLiteral("numero"), d.numero);
    // The two sides use different names for the same stored data: idRubrica and controparte go out
    // as destinatario... here and as mittente... below. The early return keeps the two sets from
    // mixing. Each side also sends its own settlement flag.
    if (DocumentType::isSalesSide(d.tipoDocumento)) {
        f.add(QStringLiteral("data"), DocumentElement::clientDate(d.data))
            .add(QStringLiteral("mittenteDataScadenza"), DocumentElement::clientDate(d.mittenteDataScadenza))
            .add(QStringLiteral("oggetto"), d.oggetto)
            .add(QStringLiteral("mittenteLiquidato"), yesNo(d.mittenteLiquidato))
            .add(QStringLiteral("destinatarioIdRubrica"), idRubrica)
            .add(QStringLiteral("destinatario"), d.controparte.ragSociale)
            .add(QStringLiteral("destinatarioEmail"), d.controparte.email);
        return;
    }
    f.add(QStringLiteral("protocollo"), QString::number(d.progressivo))
        .add(QStringLiteral("data"), DocumentElement::clientDate(d.data))
        .add(QStringLiteral("mittenteDataScadenza"), DocumentElement::clientDate(d.mittenteDataScadenza))
        .add(QStringLiteral("destinatarioDataProtocollo"), DocumentElement::clientDate(d.destinatarioDataProtocollo))
        .add(QStringLiteral("oggetto"), d.oggetto)
        .add(QStringLiteral("destinatarioLiquidato"), yesNo(d.destinatarioLiquidato))
        .add(QStringLiteral("mittenteIdRubrica"), idRubrica)
        .add(QStringLiteral("mittente"), d.controparte.ragSociale);
}

} // namespace

QString DocumentElement::clientDate(const QDate& date)
{
    // The day comes first and is zero-padded: 5 March 2024 becomes "05/03/2024". An invalid QDate
    // stands for "no date" and gives an empty text, so the field is present in either case.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

Element DocumentElement::pdf(const StoredFile& file)
{
    return Element(QStringLiteral("pdf"))
        .add(QStringLiteral("id"), QString::number(file.id))
        .add(QStringLiteral("value"), file.nome);
}

Element DocumentElement::of(const QString& name, const Document& d, const QHash<qint64, VatCode>& vatCodes,
    const std::optional<StoredFile>& pdfFile, const std::vector<StoredFile>& files)
{
    Element f(name);
    addHeader(f, d);
    f.append(items(d, vatCodes));
    const DocumentTotals& t = d.totali;
    // These are the totals stored with the document, not a fresh calculation, so the editor shows
    // what was saved even if the rates or the profile have changed since.
    const std::pair<const char*, qint64> totals[] = {
        { "competenzeTotale", t.competenzeTotale },
        { "inpsPrevidenziale", t.inpsPrevidenziale },
        { "cassaPrevidenziale", t.cassaPrevidenziale },
        { "imponibile", t.imponibile },
        { "importoIva", t.importoIva },
        { "ritAcconto", t.ritAcconto },
        { "ritPrevidenziale", t.ritPrevidenziale },
        { "totale", t.totale },
        { "nettoAPagare", t.nettoAPagare },
    };
    for (const auto& [child, cents] : totals)
        f.add(QString::fromLatin1(child), Cents::format(cents));
    f.add(QStringLiteral("inpsPercentuale"), DecimalText::percent(d.inpsPercentuale))
        .add(QStringLiteral("cassaPercentuale"), DecimalText::percent(d.cassaPercentuale))
        .add(QStringLiteral("raPercentuale"), DecimalText::percent(d.raPercentuale))
        .add(QStringLiteral("rpPercentuale"), DecimalText::percent(d.rpPercentuale))
        .add(QStringLiteral("nota"), d.nota);
    // A purchase invoice has no payment method of the user's.
    if (DocumentType::isSalesSide(d.tipoDocumento))
        f.add(QStringLiteral("idPagamento"), d.idPagamento ? QString::number(*d.idPagamento) : QString());
    // Without a PDF entry the pdf element is left out altogether, whereas allegati below is
    // written even when it has no children.
    if (pdfFile)
        f.append(pdf(*pdfFile));
    Element allegati(QStringLiteral("allegati"));
    // Every file passed in is listed, whatever its type. DocumentHandlers::load passes the same
    // list in which it looks for the PDF, so the PDF can appear both here and under pdf.
    for (const StoredFile& file : files) {
        allegati.append(Element(QStringLiteral("file"))
                            .add(QStringLiteral("id"), QString::number(file.id))
                            .add(QStringLiteral("file_name"), file.nome));
    }
    f.append(std::move(allegati));
    return f;
}

} // namespace quillora::service
