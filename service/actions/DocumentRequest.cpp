/*
 * Turns the parameters of a document save into a SaveRequest: dates, texts, counterparty, source
 * quote, percentages, lines and totals. Each reader answers the text of the first problem it
 * meets, or nullopt when its part is good. Fields are written along the way, so a request that got
 * a problem may be half filled and must not be stored. The readers fill separate fields and share
 * nothing but the request. Line amounts and totals are taken from FiscalCalculator, and nothing
 * here writes to the database.
 */
#include "DocumentRequest.h"

#include "AccountingYear.h"
#include "FiscalInputReader.h"
#include "SalvataggioMessages.h"
#include "documents/ItemRowParser.h"
#include "fiscal/FiscalCalculator.h"
#include "http/TextLength.h"

namespace quillora::service {

namespace {

// Both limits are inclusive: a subject of 1000 passes and one of 1001 is refused, as TextLength
// counts them.
constexpr qsizetype maxOggetto = 1000;
constexpr qsizetype maxNota = 10000;

} // namespace

// The first and the last accounting year are themselves accepted.
DocumentRequest::Problem DocumentRequest::checkYear(const QDate& date, const QString& caption)
{
    // A document dated outside them could be stored but never listed, counted or found again.
    if (date.year() < AccountingYear::first || date.year() > AccountingYear::last)
        return messages::dateOutsideYears.arg(caption).arg(AccountingYear::first).arg(AccountingYear::last);
    return std::nullopt;
}

// Zero means that neither name was sent, while nullopt comes from a parameter that was sent but
// gave no id, so callers must tell the two apart. When both names are sent, `idDocumento` wins.
std::optional<qint64> DocumentRequest::documentId(const Parameters& parameters)
{
    const QString name
        = parameters.has(QStringLiteral("idDocumento")) ? QStringLiteral("idDocumento") : QStringLiteral("id");
    return parameters.has(name) ? parameters.id(name) : std::optional<qint64>(0);
}

// The first name with a non-empty text decides: if that text matches no kind the answer is
// nullopt, even when a later name would match. The comparison is on text, so "01" does not match
// kind 1. `kinds` must not be empty, since its first entry is the default.
std::optional<int> DocumentRequest::kind(
    const Parameters& parameters, const QStringList& names, const std::vector<int>& kinds)
{
    for (const QString& name : names) {
        const QString text = parameters.text(name);
        if (text.isEmpty())
            continue;
        for (const int k : kinds) {
            if (text == QString::number(k))
                return k;
        }
        return std::nullopt;
    }
    return kinds.front();
}

bool DocumentRequest::flag(const Parameters& parameters, const QString& name)
{
    const QString value = parameters.text(name);
    return value == u"1" || value == u"true";
}

DocumentRequest::Problem DocumentRequest::readDatesAndTexts(const Parameters& p, SaveRequest& r)
{
    Document& d = r.document;
    const std::optional<QDate> data = p.date(QStringLiteral("data"));
    if (!data)
        return messages::dateInvalid;
    if (const Problem problem = checkYear(*data, QStringLiteral("Data del documento")))
        return problem;
    d.data = *data;
    // The due date is optional: when absent, the document's field stays as it was, but one that is
    // sent must be valid.
    if (p.has(QStringLiteral("mittenteDataScadenza"))) {
        const std::optional<QDate> scadenza = p.date(QStringLiteral("mittenteDataScadenza"));
        if (!scadenza)
            return messages::dueDateInvalid;
        if (const Problem problem = checkYear(*scadenza, QStringLiteral("Data di scadenza")))
            return problem;
        d.mittenteDataScadenza = *scadenza;
    }
    d.oggetto = p.value(QStringLiteral("oggetto"));
    d.nota = p.value(QStringLiteral("nota"));
    if (TextLength::of(d.oggetto) > maxOggetto)
        return messages::textTooLong.arg(QStringLiteral("oggetto")).arg(maxOggetto);
    if (TextLength::of(d.nota) > maxNota)
        return messages::textTooLong.arg(QStringLiteral("nota")).arg(maxNota);
    return std::nullopt;
}

DocumentRequest::Problem DocumentRequest::readCounterparty(
    const Parameters& p, const QStringList& names, const QString& required, const QString& notFound, SaveRequest& r)
{
    // The save's own name, else the one the recalculation sends.
    QString name = names.back();
    for (const QString& n : names) {
        if (p.has(n)) {
            name = n;
            break;
        }
    }
    // "-1" counts as no choice and gets the `required` message; other ids below 1, such as "0",
    // get `notFound`. Whether the counterparty exists is not checked here.
    if (!p.has(name) || p.text(name) == u"-1")
        return required;
    const std::optional<qint64> id = p.id(name);
    if (!id || *id < 1)
        return notFound;
    r.idControparte = *id;
    return std::nullopt;
}

// Checks only the form of the id; without the parameter `idPreventivo` is left untouched.
DocumentRequest::Problem DocumentRequest::readOrigin(const Parameters& p, SaveRequest& r)
{
    if (!p.has(QStringLiteral("idPreventivo")))
        return std::nullopt;
    const std::optional<qint64> id = p.id(QStringLiteral("idPreventivo"));
    if (!id || *id < 1)
        return messages::quoteNotFound;
    r.idPreventivo = *id;
    return std::nullopt;
}

// Appends to the document's lines without clearing them, so it must run once per request.
DocumentRequest::Problem DocumentRequest::readFigures(
    const Parameters& p, const QSqlDatabase& db, qint64 owner, SaveRequest& r)
{
    Document& d = r.document;
    FiscalInputReader::Result figures = FiscalInputReader::read(p, db, owner);
    if (!figures.ok())
        return figures.error;
    r.input = std::move(*figures.input);
    // The table holds references into `r.input`, so it has to come after the input is moved there.
    const struct {
        const char* name;
        const Decimal& value;
        int Document::*member;
    } percentages[] = {
        { "cassaPercentuale", r.input.cassaPercentuale, &Document::cassaPercentuale },
        { "inpsPercentuale", r.input.inpsPercentuale, &Document::inpsPercentuale },
        { "raPercentuale", r.input.raPercentuale, &Document::raPercentuale },
        { "rpPercentuale", r.input.rpPercentuale, &Document::rpPercentuale },
    };
    for (const auto& percent : percentages) {
        // The reader took 0 to 100 only: hundredths fit an int.
        const std::optional<qint64> stored = percent.value.hundredths();
        // A percentage is stored as whole hundredths: 4.25 becomes 425, while 4.125 has no exact
        // value and is refused.
        if (!stored)
            return messages::percentageTooPrecise.arg(QString::fromLatin1(percent.name));
        d.*percent.member = int(*stored);
    }

    const ItemRowParser::Result rows = ItemRowParser::parse(p.value(QStringLiteral("item")));
    if (!rows.ok())
        return rows.error;
    if (rows.rows.empty())
        return messages::linesRequired;
    // Each row's texts have their own limits; together they bound what one document prints.
    qsizetype characters = 0;
    for (const ItemRow& row : rows.rows)
        characters += TextLength::of(row.nota) + TextLength::of(row.desListino);
    if (characters > maxLineCharacters)
        return messages::documentTextTooLarge.arg(maxLineCharacters);
    const FiscalResult result = FiscalCalculator::compute(r.input);
    // Rows, input lines and line totals are matched by index, which relies on the reader and the
    // parser yielding the same rows in the same order.
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const ItemRow& row = rows.rows[i];
        DocumentLine line;
        line.nota = row.nota;
        line.quantita = row.quantita.isEmpty() ? QStringLiteral("0") : row.quantita;
        line.importoUnitario = row.importoUnitario.isEmpty() ? QStringLiteral("0") : row.importoUnitario;
        line.sconto = row.sconto.isEmpty() ? QStringLiteral("0") : row.sconto;
        // The reader found this code among the VAT codes, so it is a small whole number.
        line.idIva = r.input.lines[i].iva.id.toInt();
        line.tipoImporto = row.tipoImporto;
        line.importo = result.lineTotals[i];
        // An empty or "-1" price list id leaves the line without one.
        if (!row.idListino.isEmpty() && row.idListino != u"-1")
            line.idListino = row.idListino.toLongLong();
        line.desListino = row.desListino;
        d.righe.push_back(std::move(line));
    }
    // These values are assigned by position, so their order must follow the members of
    // DocumentTotals; the cassa figure comes before the INPS one.
    d.totali = { result.competenzeTotale, result.cassaPrevidenziale, result.inpsPrevidenziale, result.imponibile,
        result.importoIva, result.ritAcconto, result.ritPrevidenziale, result.totale, result.nettoAPagare };
    return std::nullopt;
}

} // namespace quillora::service
