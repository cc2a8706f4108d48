/*
 * Builds the calculator's input from request text, checking each figure before it is used. The
 * percentages come first, then the rows of `item` with their VAT codes, and the user's profile
 * last. The first fault ends the reading with a message and no input, so a caller never gets a
 * half-filled one.
 */
#include "FiscalInputReader.h"

#include "ConteggiMessages.h"
#include "documents/ItemRowParser.h"
#include "fiscal/FiscalCalculator.h"
#include "store/FiscalDataStore.h"

namespace quillora::service {

namespace {

FiscalInputReader::Result refused(const QString& message)
{
    return { std::nullopt, message };
}

// A figure the parser has checked; an empty one is 0, as the editors' inputs read when cleared.
Decimal figure(const QString& text)
{
    return text.isEmpty() ? Decimal() : Decimal::parse(text).value_or(Decimal());
}

} // namespace

FiscalInputReader::Result FiscalInputReader::read(const Parameters& parameters, const QSqlDatabase& db, qint64 idUtente)
{
    FiscalInput input;
    // Pairs each parameter with the member it fills, so one loop reads and checks them all; a
    // further percentage needs only a row here.
    const struct {
        const char* name;
        Decimal FiscalInput::*member;
    } percentages[] = {
        { "cassaPercentuale", &FiscalInput::cassaPercentuale },
        { "inpsPercentuale", &FiscalInput::inpsPercentuale },
        { "raPercentuale", &FiscalInput::raPercentuale },
        { "rpPercentuale", &FiscalInput::rpPercentuale },
    };
    for (const auto& p : percentages) {
        const QString name = QString::fromLatin1(p.name);
        const QString text = parameters.text(name);
        if (text.isEmpty())
            continue;
        const std::optional<Decimal> percent = Decimal::parse(text);
        if (!percent || !FiscalCalculator::validPercentage(*percent))
            return refused(messages::percentageInvalid.arg(name));
        input.*p.member = *percent;
    }

    const ItemRowParser::Result rows = ItemRowParser::parse(parameters.value(QStringLiteral("item")));
    if (!rows.ok())
        return refused(rows.error);
    // The VAT codes are fetched once for all rows, and not at all when there are none.
    if (!rows.rows.empty()) {
        const QHash<qint64, VatCode> codes = FiscalDataStore::vatCodes(db);
        qsizetype number = 0;
        for (const ItemRow& row : rows.rows) {
            // Raised before any check, so the messages count rows from 1.
            ++number;
            // Text that is not a number converts to 0 and is looked up as id 0.
            const auto code = codes.constFind(row.idIva.toLongLong());
            if (code == codes.constEnd())
                return refused(messages::rowVatUnknown.arg(number));
            FiscalLine line;
            line.quantita = figure(row.quantita);
            line.importoUnitario = figure(row.importoUnitario);
            line.sconto = figure(row.sconto);
            line.iva = *code;
            line.imponibile = row.tipoImporto == u"imponibile";
            if (!FiscalCalculator::validPercentage(line.sconto))
                return refused(messages::rowDiscountInvalid.arg(number));
            // Only whether a total exists matters here; its value is dropped. An empty result is
            // reported as an amount too large.
            if (!FiscalCalculator::lineTotal(line))
                return refused(messages::rowAmountTooLarge.arg(number));
            input.lines.push_back(std::move(line));
        }
    }
    // Read only once the whole request has passed, so a refused one costs no profile query.
    input.profile = FiscalDataStore::profile(db, idUtente);
    return { std::move(input), QString() };
}

} // namespace quillora::service
