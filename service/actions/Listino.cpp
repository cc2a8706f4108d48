/*
 * Lists, saves and deletes the entries of a user's price list. Each action takes the owner from
 * the session through HandlerContext and passes it to PriceListStore, so an id in the request is
 * looked up among that user's entries. Saving checks the whole request through fromRequest before
 * it writes, and both save and remove run in a transaction. The list and the save answer share
 * element, so an entry has the same form in both.
 */
#include "Listino.h"

#include "HandlerContext.h"
#include "Paging.h"
#include "UtenteMessages.h"
#include "fiscal/Decimal.h"
#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "http/TextLength.h"
#include "pricelist/PriceListStore.h"
#include "store/FiscalDataStore.h"
#include "store/Store.h"

#include <variant>

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// The entry `idListino` names: a whole number from 1, else nullopt.
std::optional<qint64> entryId(const Parameters& parameters)
{
    const std::optional<qint64> id = parameters.id(QStringLiteral("idListino"));
    // Zero and negative ids become nullopt, so callers have one case to handle for an id that
    // cannot name an entry.
    return id && *id > 0 ? id : std::nullopt;
}

// The entry the save request describes, or the refusal's message: every field is checked before
// anything is written. Lengths are in characters.
std::variant<PriceListEntry, QString> fromRequest(const Parameters& p, const QHash<qint64, VatCode>& vatCodes)
{
    // The variant holds either the finished entry or the message of the first check that failed;
    // the entry's id is left for save to set.
    PriceListEntry e;
    e.descrizione = p.text(QStringLiteral("descrizione"));
    e.testo = p.value(QStringLiteral("testo"));
    if (e.descrizione.isEmpty())
        return messages::fieldRequired.arg(QStringLiteral("Descrizione"));
    if (TextLength::of(e.descrizione) > PriceListEntry::maxDescrizione)
        return messages::fieldTooLong.arg(QStringLiteral("Descrizione")).arg(PriceListEntry::maxDescrizione);
    if (TextLength::of(e.testo) > PriceListEntry::maxTesto)
        return messages::fieldTooLong.arg(QStringLiteral("Testo")).arg(PriceListEntry::maxTesto);
    const std::optional<Decimal> importo = Decimal::parse(p.text(QStringLiteral("importo")));
    // Zero is a valid price; a negative or unreadable one is not.
    if (!importo || importo->isNegative())
        return Listino::priceInvalid;
    // Hundredths of a unit are cents.
    const std::optional<qint64> cents = importo->hundredths();
    // Prices are kept as whole cents: 12 and a half units become 1250, while a price with a
    // non-zero third decimal has no whole number of cents and is refused rather than rounded.
    if (!cents)
        return Listino::priceTooPrecise;
    e.importo = *cents;
    const std::optional<qint64> idIva = p.id(QStringLiteral("idIva"));
    // Checked against the loaded codes so that an entry is never saved with a VAT id that has no
    // label to show.
    if (!idIva || !vatCodes.contains(*idIva))
        return Listino::vatInvalid;
    e.idIva = int(*idIva);
    return e;
}

} // namespace

void Listino::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::listino;
    registry.add({ e, actionList, QStringLiteral("ACTION_LS_LIST"), SessionPolicy::Required, &Listino::list });
    registry.add({ e, actionSave, QStringLiteral("ACTION_LS_SAVE"), SessionPolicy::Required, &Listino::save });
    registry.add({ e, actionDelete, QStringLiteral("ACTION_LS_CANCEL"), SessionPolicy::Required, &Listino::remove });
}

Element Listino::element(const PriceListEntry& entry, const QHash<qint64, VatCode>& vatCodes)
{
    Element e(QStringLiteral("listino"));
    e.add(QStringLiteral("idListino"), QString::number(entry.id));
    e.add(QStringLiteral("descrizione"), entry.descrizione);
    e.add(QStringLiteral("testo"), entry.testo);
    e.add(QStringLiteral("importo"), DecimalText::amount(entry.importo));
    e.add(QStringLiteral("idIva"), QString::number(entry.idIva));
    // QHash::value returns a default VatCode for an unknown id, so an entry whose code has gone is
    // still listed.
    e.add(QStringLiteral("desIva"), vatCodes.value(entry.idIva).etichetta);
    return e;
}

Answer Listino::list(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto pagina = Paging::requested(parameters);
    if (!pagina)
        return refused(Paging::invalidPage);
    const QSqlDatabase db = handler.store().connection();
    const PriceListStore::Search search { parameters.value(QStringLiteral("descrizione")),
        parameters.value(QStringLiteral("testo")) };
    const PriceListStore::Page page
        = PriceListStore::search(db, handler.userId(), search, Paging::offset(*pagina), Paging::pageSize);
    // Loaded once for the whole page, instead of a query for each row.
    const QHash<qint64, VatCode> vatCodes = FiscalDataStore::vatCodes(db);

    Answer answer = Answer::success(actionList);
    // The total is that of the search, not the number of rows on this page, so the client can work
    // out how many pages there are.
    Paging::addTo(answer, *pagina, page.total);
    for (const PriceListEntry& e : page.rows)
        answer.add(element(e, vatCodes));
    return answer;
}

Answer Listino::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const std::optional<qint64> id = entryId(parameters);
    // An id that is present but unusable must stop here: below, a missing id means a new entry, so
    // a mistyped one would otherwise create a duplicate instead of changing the entry meant.
    if (parameters.has(QStringLiteral("idListino")) && !id)
        return refused(entryNotFound);
    const qint64 now = handler.now();
    return handler.store().transaction([&](const QSqlDatabase& tx) {
        // Read through the transaction's own connection, as are the checks and the write that
        // depend on it.
        const QHash<qint64, VatCode> vatCodes = FiscalDataStore::vatCodes(tx);
        auto parsed = fromRequest(parameters, vatCodes);
        if (const QString* message = std::get_if<QString>(&parsed))
            return refused(*message);
        PriceListEntry entry = std::get<PriceListEntry>(std::move(parsed));
        if (id) {
            entry.id = *id;
            // False means the user has no entry with this id, whether it was deleted or belongs to
            // someone else; the answer does not tell the two apart.
            if (!PriceListStore::update(tx, owner, entry, now))
                return refused(entryNotFound);
        } else {
            entry.id = PriceListStore::insert(tx, owner, entry, now);
        }
        // The entry is read back within the same transaction, so the answer shows what was stored,
        // with the id given by insert for a new one.
        return Answer::success(actionSave).add(element(*PriceListStore::find(tx, owner, entry.id), vatCodes));
    });
}

Answer Listino::remove(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto id = entryId(parameters);
    if (!id)
        return refused(entryNotFound);
    return handler.store().transaction([&](const QSqlDatabase& tx) {
        // Deleting the same entry a second time finds nothing and is answered as not found, not as
        // a success.
        if (!PriceListStore::remove(tx, handler.userId(), *id))
            return refused(entryNotFound);
        return Answer::success(actionDelete);
    });
}

} // namespace quillora::service
