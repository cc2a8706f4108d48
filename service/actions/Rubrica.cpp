#include "Rubrica.h"

#include "HandlerContext.h"
#include "Paging.h"
#include "ProfiloMessages.h"
#include "RubricaMessages.h"
#include "UtenteMessages.h"
#include "accounts/Countries.h"
#include "accounts/ItalianTaxCodes.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "http/TextLength.h"
#include "mail/MailAddress.h"
#include "store/Store.h"

#include <QRegularExpression>

#include <variant>

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// The contact `id` names: a whole number from 1, else nullopt.
std::optional<qint64> contactId(const Parameters& parameters)
{
    const std::optional<qint64> id = parameters.id(QStringLiteral("id"));
    return id && *id > 0 ? id : std::nullopt;
}

std::optional<int> contactType(const QString& text)
{
    // The texts are compared as they are and not as numbers, so "01" is refused like any other
    // unknown type.
    if (text == u"1")
        return Contact::tipoCliente;
    if (text == u"2")
        return Contact::tipoFornitore;
    return std::nullopt;
}

// The contact the save request describes, or the refusal's message. A field the request does
// not carry is empty: the client sends no parameter for an emptied field.
std::variant<Contact, QString> fromRequest(const Parameters& p)
{
    Contact c;
    const auto tipoId = contactType(
        p.text(p.contains(QStringLiteral("tipoId")) ? QStringLiteral("tipoId") : QStringLiteral("idTipo")));
    if (!tipoId)
        return messages::contactTypeInvalid;
    c.tipoId = *tipoId;
    // The address book has no groups yet: a contact is in none, whatever "none" the client says.
    const QString gruppo = p.text(QStringLiteral("idGruppo"));
    if (!gruppo.isEmpty() && gruppo != u"0" && gruppo != u"-1")
        return messages::contactGroupInvalid;
    c.idGruppo = 0;
    for (const ContactField& f : ContactFields::all()) {
        const QString name = QString::fromLatin1(f.name);
        c.*f.member = f.multiLine ? p.value(name) : p.text(name);
    }
    c.codFiscale = c.codFiscale.toUpper();
    c.codiceDestinatario = c.codiceDestinatario.toUpper();
    return c;
}

// The tax fields, checked as the billing profile's are where the contact is in Italy: the VAT
// number (its "IT" prefix and blanks aside) with its check digit, the fiscal code with its control
// character, a five-digit postcode. Abroad a VAT number is its country's letters and digits.
std::optional<QString> taxProblem(const Contact& c)
{
    QString piva = c.piva;
    piva.remove(u' ');
    piva = piva.toUpper();
    std::optional<QString> country = Countries::code(c.paese);
    static const QRegularExpression prefixed(QStringLiteral("^([A-Z]{2})([0-9A-Z]+)$"));
    if (const QRegularExpressionMatch m = prefixed.match(piva); m.hasMatch()) {
        country = m.captured(1) == u"EL" ? QStringLiteral("GR") : m.captured(1);
        piva = m.captured(2);
    }
    const bool italy = country == QStringLiteral("IT");
    static const QRegularExpression foreignVat(QStringLiteral("^[0-9A-Z]{1,28}$"));
    if (!piva.isEmpty() && (italy ? !ItalianTaxCodes::isValidVatNumber(piva) : !foreignVat.match(piva).hasMatch()))
        return messages::vatNumberInvalid;
    const bool inItaly = Countries::isItaly(c.paese);
    if (!c.codFiscale.isEmpty() && inItaly && !ItalianTaxCodes::isValidFiscalCode(c.codFiscale))
        return messages::fiscalCodeInvalid;
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    if (!c.cap.isEmpty() && inItaly && !fiveDigits.match(c.cap).hasMatch())
        return messages::postcodeInvalid;
    static const QRegularExpression recipientCode(QStringLiteral("^[0-9A-Z]{7}$"));
    if (!c.codiceDestinatario.isEmpty() && !recipientCode.match(c.codiceDestinatario).hasMatch())
        return messages::recipientCodeInvalid;
    if (!c.email.isEmpty() && !MailAddress::isPlausible(c.email))
        return messages::emailFieldInvalid.arg(QStringLiteral("Email"));
    if (!c.pec.isEmpty() && !MailAddress::isPlausible(c.pec))
        return messages::emailFieldInvalid.arg(QStringLiteral("PEC"));
    return std::nullopt;
}

} // namespace

void Rubrica::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::rubrica;
    registry.add({ e, actionList, QStringLiteral("ACTION_CO_SHOW"), SessionPolicy::Required, &Rubrica::list });
    registry.add({ e, actionLoad, QStringLiteral("ACTION_CO_LOAD"), SessionPolicy::Required, &Rubrica::load });
    registry.add({ e, actionSave, QStringLiteral("ACTION_CO_SAVE"), SessionPolicy::Required, &Rubrica::save });
    registry.add({ e, actionDelete, QStringLiteral("ACTION_CO_CANCEL"), SessionPolicy::Required, &Rubrica::remove });
}

std::optional<QString> Rubrica::problem(const Contact& contact)
{
    if (contact.ragSociale.trimmed().isEmpty())
        return messages::fieldRequired.arg(QStringLiteral("Ragione sociale"));
    for (const ContactField& f : ContactFields::all()) {
        if (TextLength::of(contact.*f.member) > f.maxLength)
            return messages::fieldTooLong.arg(QString::fromUtf8(f.caption)).arg(f.maxLength);
    }
    return taxProblem(contact);
}

Element Rubrica::element(const Contact& contact)
{
    Element e(QStringLiteral("contatto"));
    e.add(QStringLiteral("id"), QString::number(contact.id));
    e.add(QStringLiteral("tipoId"), QString::number(contact.tipoId));
    e.add(QStringLiteral("idGruppo"), QString::number(contact.idGruppo));
    // Empty fields are written too, so each contact element has the same set of children in the
    // table's order.
    for (const ContactField& f : ContactFields::all())
        e.add(QString::fromLatin1(f.name), contact.*f.member);
    return e;
}

Answer Rubrica::list(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    // The type is mandatory: one list holds either customers or suppliers, and a request without
    // `idTipo` is refused.
    const auto tipoId = contactType(parameters.text(QStringLiteral("idTipo")));
    if (!tipoId)
        return refused(messages::contactTypeInvalid);
    const auto pagina = Paging::requested(parameters);
    if (!pagina)
        return refused(Paging::invalidPage);
    const ContactStore::Search search { parameters.value(QStringLiteral("ragSociale")),
        parameters.value(QStringLiteral("email")) };
    // Page 3 skips 40 rows and asks for at most 20. `total` must count the matches on all pages
    // and not just the rows returned, because addTo() derives the number of pages from it.
    const ContactStore::Page page = ContactStore::search(
        handler.store().connection(), handler.userId(), *tipoId, search, Paging::offset(*pagina), Paging::pageSize);

    Answer answer = Answer::success(actionList);
    // The page asked for is echoed without being limited to the last one: with 41 matches, page 9
    // is answered as `pagina` 9 and `pagine` 3.
    Paging::addTo(answer, *pagina, page.total);
    for (const Contact& c : page.rows)
        answer.add(element(c));
    return answer;
}

Answer Rubrica::load(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto id = contactId(parameters);
    // An invalid id skips the store and ends in the same refusal as a contact that find() does not
    // return for this owner.
    const auto contact = id ? ContactStore::find(handler.store().connection(), handler.userId(), *id) : std::nullopt;
    if (!contact)
        return refused(messages::contactNotFound);
    return Answer::success(actionLoad).add(element(*contact));
}

Answer Rubrica::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    // No id: a new contact.
    const std::optional<qint64> id = contactId(parameters);
    // An id that is given but unusable, such as "0" or "abc", must stop here. Otherwise `id` would
    // be empty below and the request would insert a new contact instead of changing one.
    if (parameters.has(QStringLiteral("id")) && !id)
        return refused(messages::contactNotFound);
    auto parsed = fromRequest(parameters);
    if (const QString* message = std::get_if<QString>(&parsed))
        return refused(*message);
    Contact contact = std::get<Contact>(std::move(parsed));
    // Checked before the transaction, so that a refused form never takes the write lock.
    if (const auto message = problem(contact))
        return refused(*message);

    const qint64 now = handler.now();
    return handler.store().transaction([&](const QSqlDatabase& tx) {
        // The id from the request is put into the contact before update(), and the one from
        // insert() after it. Both branches thus leave `contact.id` set for the lookup that builds
        // the answer.
        if (id) {
            contact.id = *id;
            // A false result means that there was no such contact of this owner to change. It is
            // refused and not inserted under the given id.
            if (!ContactStore::update(tx, owner, contact, now))
                return refused(messages::contactNotFound);
        } else {
            contact.id = ContactStore::insert(tx, owner, contact, now);
        }
        // Answered as stored, so that the client sees what the service kept.
        return Answer::success(actionSave).add(element(*ContactStore::find(tx, owner, contact.id)));
    });
}

Answer Rubrica::remove(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const auto id = contactId(parameters);
    if (!id)
        return refused(messages::contactNotFound);
    return handler.store().transaction([&](const QSqlDatabase& tx) {
        // Deleting the same contact twice is no success: the second request finds nothing to
        // remove and gets the not-found message.
        if (!ContactStore::remove(tx, handler.userId(), *id))
            return refused(messages::contactNotFound);
        return Answer::success(actionDelete);
    });
}

} // namespace quillora::service
