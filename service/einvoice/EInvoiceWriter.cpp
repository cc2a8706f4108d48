/*
 * Turns an outgoing invoice whose figures are already computed into the XML bytes and the name of
 * an e-invoice file. EInvoiceWriter::write builds a Writer for one call, whose run() first has
 * prepare() check the data and settle the parties' codes, the recipient, the fund and the sign.
 * Only then do header() and body() write the elements, one after another, into a shared stream. A
 * missing or unusable datum therefore gives an error message and no half-written file. Amounts are
 * integer cents and percentages integer hundredths, put into text by the small helpers at the top.
 */
#include "EInvoiceWriter.h"

#include "EInvoiceExportMessages.h"
#include "EInvoiceText.h"
#include "accounts/Countries.h"
#include "documents/DocumentType.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdlib>

namespace quillora::service {

namespace {

// The root element is written in this namespace, and EInvoiceSchema::read refuses a root in a
// different one, so the two constants must stay equal.
const QString invoiceNamespace = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
// Declared on the root with the prefix "ds"; no element written here belongs to it.
const QString signatureNamespace = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
// Also the nature given to a zero rate that comes without one, in lines, contributions and summary
// alike.
const QString excluded = QStringLiteral("N1"); // art. 15: outside VAT, where the stamp and the expenses go

// cents as "-12.34".
QString amount(qint64 cents)
{
    // The sign is taken off first and written apart, since dividing -50 by 100 gives 0 and would
    // lose it: -50 becomes "-0.50". The cents are padded to two digits, so 1205 is "12.05".
    const qint64 a = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A figure with at least two decimals ("1.00", "0.125"), as the file's quantities and prices are.
QString figure(const Decimal& d)
{
    // The value is units divided by ten to the scale. The scale is raised to at least 2 without
    // changing the value: 1 with scale 0 becomes 100 with scale 2, "1.00", while 125 with scale 3
    // stays as it is, "0.125".
    qint64 units = std::llabs(d.units());
    int scale = d.scale();
    for (; scale < 2; ++scale)
        units *= 10;
    qint64 unit = 1;
    for (int i = 0; i < scale; ++i)
        unit *= 10;
    // The remainder is padded to the whole scale, or 1005 with scale 3 would read "1.5" instead of
    // "1.005".
    return QStringLiteral("%1%2.%3")
        .arg(d.isNegative() ? QStringLiteral("-") : QString())
        .arg(units / unit)
        .arg(units % unit, scale, 10, QLatin1Char('0'));
}

// A percentage in hundredths as a rate of the file: "22.00".
QString rate(qint64 hundredths)
{
    // Hundredths of a percent print just as cents do: 2200 is "22.00".
    return amount(hundredths);
}

// A percentage of the arithmetic (at most six decimals) as a rate with two.
QString rate(const Decimal& d)
{
    // When hundredths() gives no value, the figure is cut after its second decimal, not rounded:
    // 12.3456 becomes "12.34". The cut always finds two digits after the point, because figure()
    // writes at least two.
    return d.hundredths() ? amount(*d.hundredths()) : figure(d).left(figure(d).indexOf(u'.') + 3);
}

// Same scale, opposite sign; line() uses it to move a minus between quantity and price.
Decimal negated(const Decimal& d)
{
    return Decimal(-d.units(), d.scale());
}

// The fund of a contribution, by the profession's list entry (migration 1), else by its caption.
QString fundCode(const BillingProfile& b)
{
    // The profession decides before the caption is looked at, so a caption naming another fund has
    // no effect for these six entries.
    static const QHash<QString, QString> byProfession { { QStringLiteral("2"), QStringLiteral("TC04") },
        { QStringLiteral("3"), QStringLiteral("TC01") }, { QStringLiteral("4"), QStringLiteral("TC02") },
        { QStringLiteral("5"), QStringLiteral("TC03") }, { QStringLiteral("6"), QStringLiteral("TC09") },
        { QStringLiteral("7"), QStringLiteral("TC21") } };
    if (const auto it = byProfession.constFind(b.idProfessione); it != byProfession.constEnd())
        return *it;
    // Words are sought anywhere in the case-folded caption and the first entry found wins, so the
    // order of the table matters. Some are stems, to match several endings: "geometr" finds both
    // "geometra" and "geometri".
    const struct {
        const char* word;
        const char* code;
    } byCaption[] = { { "forense", "TC01" }, { "cnpadc", "TC02" }, { "commercialist", "TC02" }, { "cipag", "TC03" },
        { "geometr", "TC03" }, { "inarcassa", "TC04" }, { "notariato", "TC05" }, { "ragionier", "TC06" },
        { "enpacl", "TC08" }, { "enpam", "TC09" }, { "enpaf", "TC10" }, { "enpav", "TC11" }, { "enpaia", "TC12" },
        { "inpgi", "TC14" }, { "eppi", "TC17" }, { "epap", "TC18" }, { "enpab", "TC19" }, { "enpapi", "TC20" },
        { "enpap", "TC21" } };
    const QString caption = b.cassaDescrizione.toCaseFolded();
    // The longer names first where one contains another (ENPAPI before ENPAP).
    for (const auto& entry : byCaption) {
        const QString word = QString::fromLatin1(entry.word);
        if (word == u"enpap" && caption.contains(QStringLiteral("enpapi")))
            continue;
        if (caption.contains(word))
            return QString::fromLatin1(entry.code);
    }
    // Empty when neither the profession nor the caption tells the fund; prepare() then refuses the
    // invoice if it has a contribution to declare.
    return QString();
}

// The withholding's reason of payment, as the withholding agent's return names it: an agent's
// commissions (one principal Q, several R), else self-employed work (A).
QString paymentReason(const BillingProfile& b)
{
    if (b.idProfessione == u"9")
        return QStringLiteral("Q");
    if (b.idProfessione == u"8")
        return QStringLiteral("R");
    return QStringLiteral("A");
}

// "Milano (MI)" is the town and its province, as the demo account and many users write them.
void splitTown(const QString& citta, QString& comune, QString& provincia)
{
    // The province is recognised only as two letters in brackets at the very end. "Milano (mi)"
    // gives "Milano" and "MI"; "Roma" has no match, so the whole text is the town and the province
    // stays empty.
    static const QRegularExpression withProvince(QStringLiteral("^(.*\\S)\\s*\\(([A-Za-z]{2})\\)$"));
    const QRegularExpressionMatch m = withProvince.match(citta.trimmed());
    comune = m.hasMatch() ? m.captured(1) : citta.trimmed();
    provincia = m.hasMatch() ? m.captured(2).toUpper() : QString();
}

// A row of the summary by rate, with the rate in hundredths and the amounts in cents, still in the
// document's own sign. The nature is filled only when the rate is 0, as add() in summary() sees
// to.
struct SummaryRow {
    qint64 aliquota = 0;
    QString natura;
    qint64 imponibile = 0;
    qint64 imposta = 0;
};

// The writing of one invoice. It keeps references into the OutgoingInvoice, which must outlive it,
// and its buffer and stream are used up by a single run(), so a second file needs a new Writer.
class Writer {
public:
    explicit Writer(const OutgoingInvoice& in)
        : in(in)
        , d(in.document)
        , r(in.result)
        , b(in.issuer)
    {
    }

    EInvoiceWriter::Result run();

private:
    // Returns the message of the first check that fails, or an empty string when the file can be
    // written. The fields below are set along the way and are complete only in the second case.
    QString prepare();
    void header();
    void issuer();
    void client();
    void body();
    void line(int number, const QString& descrizione, const Decimal& quantita, const Decimal& prezzo,
        const Decimal& sconto, qint64 totale, const VatCode& iva, bool ritenuta);
    void summary();
    void payment();
    void text(const QString& name, const QString& value) { xml.writeTextElement(name, value); }
    // Money in the file's sign: a credit note states its amounts as positive ones.
    [[nodiscard]] QString money(qint64 cents) const { return amount(sign * cents); }

    const OutgoingInvoice& in;
    const Document& d;
    const FiscalResult& r;
    const BillingProfile& b;
    // Must stay declared before the stream, which takes its address when it is initialised.
    QByteArray out;
    QXmlStreamWriter xml { &out };
    // -1 for a credit note, 1 otherwise. Stored figures keep their own sign; money() multiplies by
    // this on the way out, so a total of -12200 is written "122.00".
    int sign = 1;
    // True when the document has either withholding; body() then marks its taxable lines as
    // subject to it.
    bool withholding = false;
    // From here down, values worked out by prepare() and only read by the methods that write. An
    // empty one among the client's codes or the PEC means that its element is left out.
    QString issuerCountry;
    QString clientCountry;
    QString clientVat;
    QString clientVatCountry;
    QString clientFiscalCode;
    QString transmitter;
    QString recipient;
    QString recipientPec;
    QString fund;
};

QString Writer::prepare()
{
    if (b.piva.isEmpty())
        return messages::issuerVatMissing;
    if (b.regimeFiscale.isEmpty())
        return messages::issuerRegimeMissing;
    if (b.ragSociale.trimmed().isEmpty() && (in.issuerNome.trimmed().isEmpty() || in.issuerCognome.trimmed().isEmpty()))
        return messages::issuerNameMissing;
    if (b.ufficioIndirizzo.trimmed().isEmpty() || b.ufficioCap.trimmed().isEmpty()
        || b.ufficioCitta.trimmed().isEmpty())
        return messages::issuerAddressMissing;
    const std::optional<QString> country = Countries::code(b.ufficioPaese);
    if (!country)
        return messages::issuerCountryUnknown;
    issuerCountry = *country;
    // The fiscal code comes before the VAT number. The same value goes into IdTrasmittente and
    // into the file's name, which must agree.
    transmitter = b.codFiscale.isEmpty() ? b.piva : b.codFiscale;

    const Counterparty& c = d.controparte;
    const std::optional<QString> where = Countries::code(c.paese);
    if (!where)
        return messages::clientCountryUnknown.arg(c.paese.trimmed());
    clientCountry = *where;
    const bool italian = clientCountry == u"IT";
    // Blanks go and letters become capitals before the country prefix is looked for, so "it
    // 01234567890" is split as well as "IT01234567890".
    clientVat = c.piva;
    clientVat.remove(u' ');
    clientVat = clientVat.toUpper();
    clientVatCountry = clientCountry;
    static const QRegularExpression prefixed(QStringLiteral("^([A-Z]{2})([0-9A-Z]+)$"));
    if (const QRegularExpressionMatch m = prefixed.match(clientVat); m.hasMatch()) {
        // A prefix in the number overrides the country of the address. Greece writes its VAT
        // numbers with EL, while its country code is GR. A number without a prefix keeps the
        // client's country.
        clientVatCountry = m.captured(1) == u"EL" ? QStringLiteral("GR") : m.captured(1);
        clientVat = m.captured(2);
    }
    // A fiscal code is kept for Italian clients only, so a foreign one must be identified by its
    // VAT number, as the checks below require.
    clientFiscalCode = italian ? c.codFiscale.trimmed().toUpper() : QString();
    if (italian && clientVat.isEmpty() && clientFiscalCode.isEmpty())
        return messages::clientIdMissing;
    if (!italian && clientVat.isEmpty())
        return messages::clientForeignIdMissing;
    // Compared after the prefix is split off, so "IT" in front of the client's number does not
    // hide that it is the issuer's own.
    if (clientVatCountry == u"IT" && clientVat == b.piva)
        return messages::clientIsIssuer;
    if (c.indirizzo.trimmed().isEmpty() || c.citta.trimmed().isEmpty())
        return messages::clientAddressMissing;
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    if (italian && !fiveDigits.match(c.cap.trimmed()).hasMatch())
        return messages::clientPostcodeMissing;

    // Where the exchange system delivers the file: the client's code; "0000000" with its PEC, or
    // for a private person, who finds it in their tax area; "XXXXXXX" abroad.
    if (!italian) {
        // The order of the cases matters: a foreign client gets this code even if a recipient code
        // or a PEC was entered, and a real recipient code wins over a PEC.
        recipient = QStringLiteral("XXXXXXX");
    } else if (!in.codiceDestinatario.isEmpty() && in.codiceDestinatario != u"0000000") {
        recipient = in.codiceDestinatario;
    } else if (!in.pec.isEmpty()) {
        recipient = QStringLiteral("0000000");
        recipientPec = in.pec;
    } else if (clientVat.isEmpty() || in.codiceDestinatario == u"0000000") {
        // Reached without a PEC, by a client with no VAT number or by one whose code was entered
        // as "0000000" on purpose. An Italian client with a VAT number and neither code nor PEC is
        // refused below, since nothing tells where to deliver.
        recipient = QStringLiteral("0000000");
    } else {
        return messages::clientDeliveryMissing;
    }

    // Refused instead of shortened: body() limits the number to 20 characters, and a cut one would
    // name a different document.
    if (d.numero.size() > 20)
        return messages::numberTooLong;
    // The fund is looked up only when there is a contribution, so an issuer without one is not
    // refused for an unknown fund.
    if (r.cassaPrevidenziale != 0) {
        fund = fundCode(b);
        if (fund.isEmpty())
            return messages::fundUnknown;
    }
    // The total alone decides between invoice and credit note; a total of zero counts as an
    // invoice.
    sign = r.totale < 0 ? -1 : 1;
    withholding = r.ritAcconto != 0 || r.ritPrevidenziale != 0;
    return QString();
}

EInvoiceWriter::Result Writer::run()
{
    // Has to come first: the methods below use the fields it sets and do not check them again.
    if (const QString missing = prepare(); !missing.isEmpty())
        return { {}, {}, missing };
    xml.writeStartDocument();
    // Namespaces declared before the start element attach to the next one opened, so both land on
    // the root. The elements inside are written by local name alone, without a prefix.
    xml.writeNamespace(invoiceNamespace, QStringLiteral("p"));
    xml.writeNamespace(signatureNamespace, QStringLiteral("ds"));
    xml.writeStartElement(invoiceNamespace, QStringLiteral("FatturaElettronica"));
    xml.writeAttribute(QStringLiteral("versione"), QStringLiteral("FPR12"));
    header();
    body();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The transmitter's code and the progressive make up the name: "01234567890" and "0000A" give
    // "IT01234567890_0000A.xml". The empty error marks success.
    return { out, QStringLiteral("IT%1_%2.xml").arg(transmitter, in.progressivo), QString() };
}

// The schema fixes the sequence of elements, here and in the methods below, so the order of the
// calls is part of the format and cannot be rearranged freely.
void Writer::header()
{
    xml.writeStartElement(QStringLiteral("FatturaElettronicaHeader"));
    xml.writeStartElement(QStringLiteral("DatiTrasmissione"));
    xml.writeStartElement(QStringLiteral("IdTrasmittente"));
    text(QStringLiteral("IdPaese"), QStringLiteral("IT"));
    text(QStringLiteral("IdCodice"), transmitter);
    xml.writeEndElement();
    text(QStringLiteral("ProgressivoInvio"), in.progressivo);
    text(QStringLiteral("FormatoTrasmissione"), QStringLiteral("FPR12"));
    text(QStringLiteral("CodiceDestinatario"), recipient);
    if (!recipientPec.isEmpty())
        text(QStringLiteral("PECDestinatario"), recipientPec);
    xml.writeEndElement();
    issuer();
    client();
    xml.writeEndElement();
}

void Writer::issuer()
{
    xml.writeStartElement(QStringLiteral("CedentePrestatore"));
    xml.writeStartElement(QStringLiteral("DatiAnagrafici"));
    xml.writeStartElement(QStringLiteral("IdFiscaleIVA"));
    text(QStringLiteral("IdPaese"), QStringLiteral("IT"));
    text(QStringLiteral("IdCodice"), b.piva);
    xml.writeEndElement();
    if (!b.codFiscale.isEmpty())
        text(QStringLiteral("CodiceFiscale"), b.codFiscale);
    xml.writeStartElement(QStringLiteral("Anagrafica"));
    // A business name is used alone; otherwise prepare() has made sure that both first name and
    // surname are there.
    if (!b.ragSociale.trimmed().isEmpty()) {
        text(QStringLiteral("Denominazione"), EInvoiceText::latin(b.ragSociale, 80));
    } else {
        text(QStringLiteral("Nome"), EInvoiceText::latin(in.issuerNome, 60));
        text(QStringLiteral("Cognome"), EInvoiceText::latin(in.issuerCognome, 60));
    }
    xml.writeEndElement();
    text(QStringLiteral("RegimeFiscale"), b.regimeFiscale);
    xml.writeEndElement();
    QString comune;
    QString provincia;
    splitTown(b.ufficioCitta, comune, provincia);
    xml.writeStartElement(QStringLiteral("Sede"));
    text(QStringLiteral("Indirizzo"), EInvoiceText::latin(b.ufficioIndirizzo, 60));
    text(QStringLiteral("CAP"), b.ufficioCap.trimmed());
    text(QStringLiteral("Comune"), EInvoiceText::latin(comune, 60));
    if (!provincia.isEmpty() && issuerCountry == u"IT")
        text(QStringLiteral("Provincia"), provincia);
    text(QStringLiteral("Nazione"), issuerCountry);
    xml.writeEndElement();
    const QString email = b.email.isEmpty() ? in.issuerEmail : b.email;
    // The contact is optional, so an address that is too short, too long or without "@" is left
    // out instead of stopping the file.
    if (email.size() >= 7 && email.size() <= 256 && email.contains(u'@')) {
        xml.writeStartElement(QStringLiteral("Contatti"));
        text(QStringLiteral("Email"), EInvoiceText::latin(email, 256));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void Writer::client()
{
    const Counterparty& c = d.controparte;
    xml.writeStartElement(QStringLiteral("CessionarioCommittente"));
    xml.writeStartElement(QStringLiteral("DatiAnagrafici"));
    // At least one of VAT number and fiscal code is present, because prepare() refuses a client
    // with neither.
    if (!clientVat.isEmpty()) {
        xml.writeStartElement(QStringLiteral("IdFiscaleIVA"));
        text(QStringLiteral("IdPaese"), clientVatCountry);
        text(QStringLiteral("IdCodice"), clientVat);
        xml.writeEndElement();
    }
    if (!clientFiscalCode.isEmpty())
        text(QStringLiteral("CodiceFiscale"), clientFiscalCode);
    xml.writeStartElement(QStringLiteral("Anagrafica"));
    text(QStringLiteral("Denominazione"), EInvoiceText::latin(c.ragSociale, 80));
    xml.writeEndElement();
    xml.writeEndElement();
    QString comune;
    QString provincia;
    splitTown(c.citta, comune, provincia);
    xml.writeStartElement(QStringLiteral("Sede"));
    text(QStringLiteral("Indirizzo"), EInvoiceText::latin(c.indirizzo, 60));
    // Abroad the file still takes five digits: the usual "00000".
    text(QStringLiteral("CAP"), clientCountry == u"IT" ? c.cap.trimmed() : QStringLiteral("00000"));
    text(QStringLiteral("Comune"), EInvoiceText::latin(comune, 60));
    if (!provincia.isEmpty() && clientCountry == u"IT")
        text(QStringLiteral("Provincia"), provincia);
    text(QStringLiteral("Nazione"), clientCountry);
    xml.writeEndElement();
    xml.writeEndElement();
}

void Writer::body()
{
    xml.writeStartElement(QStringLiteral("FatturaElettronicaBody"));
    xml.writeStartElement(QStringLiteral("DatiGenerali"));
    xml.writeStartElement(QStringLiteral("DatiGeneraliDocumento"));
    text(QStringLiteral("TipoDocumento"), sign < 0 ? QStringLiteral("TD04") : QStringLiteral("TD01"));
    text(QStringLiteral("Divisa"), QStringLiteral("EUR"));
    text(QStringLiteral("Data"), d.data.toString(Qt::ISODate));
    text(QStringLiteral("Numero"), EInvoiceText::latin(d.numero, 20));

    // A person withholds RT01, a company RT02; the agent's Enasarco share is RT04.
    const QString reason = paymentReason(b);
    // One block per withholding, with the amount in cents and the percentage in hundredths. The
    // reason is the same for both kinds, as it depends only on the issuer's profession.
    const auto withheld = [&](const QString& tipo, qint64 cents, qint64 percent) {
        xml.writeStartElement(QStringLiteral("DatiRitenuta"));
        text(QStringLiteral("TipoRitenuta"), tipo);
        text(QStringLiteral("ImportoRitenuta"), money(cents));
        text(QStringLiteral("AliquotaRitenuta"), rate(percent));
        text(QStringLiteral("CausalePagamento"), reason);
        xml.writeEndElement();
    };
    // A fiscal code of 16 characters is a person's; any other length, or none, is treated as a
    // company's.
    if (r.ritAcconto != 0)
        withheld(
            b.codFiscale.size() == 16 ? QStringLiteral("RT01") : QStringLiteral("RT02"), r.ritAcconto, d.raPercentuale);
    if (r.ritPrevidenziale != 0)
        withheld(QStringLiteral("RT04"), r.ritPrevidenziale, d.rpPercentuale);

    if (r.bollo != 0) {
        xml.writeStartElement(QStringLiteral("DatiBollo"));
        text(QStringLiteral("BolloVirtuale"), QStringLiteral("SI"));
        text(QStringLiteral("ImportoBollo"), amount(r.bollo));
        xml.writeEndElement();
    }

    // Each contribution as the arithmetic split it over the VAT codes: one block per code, so that
    // every rate's taxable amount is its lines plus its own contributions.
    const auto contribution
        = [&](const QString& tipo, qint64 percent, qint64 share, const VatSummaryEntry& e, bool ritenuta) {
              xml.writeStartElement(QStringLiteral("DatiCassaPrevidenziale"));
              text(QStringLiteral("TipoCassa"), tipo);
              text(QStringLiteral("AlCassa"), rate(percent));
              text(QStringLiteral("ImportoContributoCassa"), money(share));
              // The base is the lines' amount under this VAT code only. With 1000.00 of lines at
              // one rate, 500.00 at another and a 4% fund, two blocks are written, each with its
              // own base and share.
              text(QStringLiteral("ImponibileCassa"), money(e.righe));
              text(QStringLiteral("AliquotaIVA"), rate(e.iva.aliquota));
              if (ritenuta)
                  text(QStringLiteral("Ritenuta"), QStringLiteral("SI"));
              // A zero rate must say why no VAT applies, so a missing nature falls back to N1.
              if (e.iva.aliquota == 0)
                  text(QStringLiteral("Natura"), e.iva.natura.isEmpty() ? excluded : e.iva.natura);
              xml.writeEndElement();
          };
    for (const VatSummaryEntry& e : r.riepilogoIva) {
        // The rivalsa is part of the fee, and withheld with it; the fund's contribution is not.
        if (e.inps != 0)
            contribution(QStringLiteral("TC22"), d.inpsPercentuale, e.inps, e, r.ritAcconto != 0);
    }
    // A second pass over the same entries, so that all the TC22 blocks come before those of the
    // fund.
    for (const VatSummaryEntry& e : r.riepilogoIva) {
        if (e.cassa != 0)
            contribution(fund, d.cassaPercentuale, e.cassa, e, false);
    }
    text(QStringLiteral("ImportoTotaleDocumento"), money(r.totale));
    // The subject, in pieces of the most a Causale holds.
    const QString causale = EInvoiceText::latin(d.oggetto, 4000);
    // A subject of 450 characters gives pieces of 200, 200 and 50, cut without regard to words; an
    // empty one gives no Causale at all.
    for (qsizetype i = 0; i < causale.size(); i += 200)
        text(QStringLiteral("Causale"),
            causale.mid(i, 200).trimmed().isEmpty() ? QStringLiteral(".") : causale.mid(i, 200));
    xml.writeEndElement(); // DatiGeneraliDocumento
    xml.writeEndElement(); // DatiGenerali

    xml.writeStartElement(QStringLiteral("DatiBeniServizi"));
    int number = 0;
    // The document's lines and the arithmetic's inputs are matched by position: the text and the
    // total come from the first, quantity, price, discount and VAT from the second. The loop ends
    // with the shorter list.
    for (size_t i = 0; i < d.righe.size() && i < in.input.lines.size(); ++i) {
        const DocumentLine& l = d.righe[i];
        const FiscalLine& f = in.input.lines[i];
        // A copy, so the change below affects the file and not the invoice. A line that already
        // has a zero rate keeps its own nature.
        VatCode iva = f.iva;
        // A line outside VAT (expenses paid in the client's name) carries no VAT whatever its code.
        if (!f.imponibile && iva.aliquota != 0) {
            iva.aliquota = 0;
            iva.natura = excluded;
        }
        // The description may not be empty in the file, so a line without a note is called by its
        // position, "Riga 3" for the third.
        const QString descrizione = l.nota.trimmed().isEmpty() ? QStringLiteral("Riga %1").arg(i + 1) : l.nota;
        // The total is passed as already computed, not worked out again from the rounded texts.
        // Only a taxable line can be marked as withheld.
        line(++number, descrizione, f.quantita, f.importoUnitario, f.sconto, l.importo, iva,
            withholding && f.imponibile);
    }
    if (r.bollo != 0) {
        // The stamp duty charged to the client, outside VAT.
        line(++number, QStringLiteral("Imposta di bollo assolta in modo virtuale"), Decimal(1, 0), Decimal(r.bollo, 2),
            Decimal(), r.bollo, VatCode { QString(), 0, excluded, QString() }, false);
    }
    summary();
    xml.writeEndElement(); // DatiBeniServizi
    payment();
    xml.writeEndElement(); // FatturaElettronicaBody
}

void Writer::line(int number, const QString& descrizione, const Decimal& quantita, const Decimal& prezzo,
    const Decimal& sconto, qint64 totale, const VatCode& iva, bool ritenuta)
{
    // The file's quantity has no sign: a negative one moves to the price.
    const bool flip = quantita.isNegative() != (sign < 0);
    // On an invoice, -2 at 50.00 is written as 2 at -50.00, total -100.00. On a credit note the
    // total's sign is turned too, so -2 at 50.00 becomes 2 at 50.00, total 100.00, and 2 at -50.00
    // comes out the same.
    xml.writeStartElement(QStringLiteral("DettaglioLinee"));
    text(QStringLiteral("NumeroLinea"), QString::number(number));
    text(QStringLiteral("Descrizione"), EInvoiceText::latin(descrizione, 1000));
    text(QStringLiteral("Quantita"), figure(quantita.isNegative() ? negated(quantita) : quantita));
    text(QStringLiteral("PrezzoUnitario"), figure(flip ? negated(prezzo) : prezzo));
    // The price above is before the discount and the total below already includes it, so the
    // percentage is what links the two. Nothing is written for a discount of zero.
    if (!sconto.isZero()) {
        xml.writeStartElement(QStringLiteral("ScontoMaggiorazione"));
        text(QStringLiteral("Tipo"), QStringLiteral("SC"));
        text(QStringLiteral("Percentuale"), rate(sconto));
        xml.writeEndElement();
    }
    text(QStringLiteral("PrezzoTotale"), money(totale));
    text(QStringLiteral("AliquotaIVA"), rate(iva.aliquota));
    if (ritenuta)
        text(QStringLiteral("Ritenuta"), QStringLiteral("SI"));
    if (iva.aliquota == 0)
        text(QStringLiteral("Natura"), iva.natura.isEmpty() ? excluded : iva.natura);
    xml.writeEndElement();
}

void Writer::summary()
{
    // One row per rate and nature, in the order they first occur: the arithmetic's rows (lines
    // and contributions), then what lies outside VAT (expenses, the stamp).
    std::vector<SummaryRow> rows;
    const auto add = [&rows](qint64 aliquota, const QString& natura, qint64 imponibile, qint64 imposta) {
        // The nature is made uniform before rows are compared: N1 when a zero rate has none, empty
        // when the rate is not zero. Two entries at 22% thus share a row even if one carries a
        // stray nature.
        const QString n = aliquota == 0 && natura.isEmpty() ? excluded : (aliquota == 0 ? natura : QString());
        // A plain search through the rows keeps them in the order of their first occurrence.
        auto it = std::find_if(
            rows.begin(), rows.end(), [&](const SummaryRow& s) { return s.aliquota == aliquota && s.natura == n; });
        if (it == rows.end())
            rows.push_back({ aliquota, n, imponibile, imposta });
        else {
            it->imponibile += imponibile;
            it->imposta += imposta;
        }
    };
    for (const VatSummaryEntry& e : r.riepilogoIva)
        add(e.iva.aliquota, e.iva.natura, e.imponibile, e.imposta);
    // Lines outside VAT get the same nature here as in body(), or the file would have lines
    // without a matching summary row. Expenses of 50.00 under N1 and a stamp of 2.00 end in one N1
    // row of 52.00 with no tax.
    for (size_t i = 0; i < d.righe.size() && i < in.input.lines.size(); ++i) {
        const FiscalLine& f = in.input.lines[i];
        if (!f.imponibile)
            add(0, f.iva.aliquota == 0 ? f.iva.natura : excluded, d.righe[i].importo, 0);
    }
    if (r.bollo != 0)
        add(0, excluded, r.bollo, 0);
    for (const SummaryRow& s : rows) {
        xml.writeStartElement(QStringLiteral("DatiRiepilogo"));
        text(QStringLiteral("AliquotaIVA"), rate(s.aliquota));
        if (s.aliquota == 0)
            text(QStringLiteral("Natura"), s.natura);
        text(QStringLiteral("ImponibileImporto"), money(s.imponibile));
        text(QStringLiteral("Imposta"), money(s.imposta));
        // "I" says that the VAT is due at once, which has a meaning only where there is VAT.
        if (s.aliquota != 0)
            text(QStringLiteral("EsigibilitaIVA"), QStringLiteral("I"));
        // The wording that explains the nature is optional; a nature without one in the invoice's
        // list gets no reference.
        if (s.aliquota == 0 && !in.natureWordings.value(s.natura).isEmpty())
            text(QStringLiteral("RiferimentoNormativo"), EInvoiceText::latin(in.natureWordings.value(s.natura), 100));
        xml.writeEndElement();
    }
}

void Writer::payment()
{
    // Payment details are optional: when neither the name nor the text of the method reveals a
    // known mode, the whole block is left out.
    const QString mode = EInvoiceText::paymentMode(d.pagamentoEtichetta, d.pagamentoTesto);
    if (mode.isEmpty())
        return;
    xml.writeStartElement(QStringLiteral("DatiPagamento"));
    // TP02 is payment in full, so a single detail with the whole net amount follows.
    text(QStringLiteral("CondizioniPagamento"), QStringLiteral("TP02"));
    xml.writeStartElement(QStringLiteral("DettaglioPagamento"));
    text(QStringLiteral("ModalitaPagamento"), mode);
    if (d.mittenteDataScadenza.isValid())
        text(QStringLiteral("DataScadenzaPagamento"), d.mittenteDataScadenza.toString(Qt::ISODate));
    text(QStringLiteral("ImportoPagamento"), money(r.nettoAPagare));
    // The text is searched before the name, so its IBAN wins if both hold a valid one. The account
    // is written whatever the mode is.
    const QString account = EInvoiceText::iban(d.pagamentoTesto + u' ' + d.pagamentoEtichetta);
    if (!account.isEmpty())
        text(QStringLiteral("IBAN"), account);
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

EInvoiceWriter::Result EInvoiceWriter::write(const OutgoingInvoice& invoice)
{
    // The Writer lives only for this expression, so the caller's invoice needs to last no longer
    // than the call, and calls share no buffer or stream.
    return Writer(invoice).run();
}

} // namespace quillora::service
