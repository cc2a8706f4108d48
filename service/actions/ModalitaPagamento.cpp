/*
 * Lists, saves and deletes payment methods for the user that handler.userId() names; the store
 * calls get that id as the owner. The handlers check the request first and then go to the store. A
 * save or a deletion runs in one transaction that also reads the list back, so the answer shows
 * the state the change left behind. Refusals are plain failure answers with an Italian message.
 */
#include "ModalitaPagamento.h"

#include "HandlerContext.h"
#include "ProfiloMessages.h"
#include "SessionAnswer.h"
#include "UtenteMessages.h"
#include "accounts/AccountStore.h"
#include "accounts/PaymentMethodStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "http/TextLength.h"
#include "store/Store.h"

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// Builds the success answer shared by the handlers: `idSaved` first when there is one, then the
// methods. A caller inside a transaction must pass that transaction's connection, so that the list
// includes its own change.
Answer methods(const QSqlDatabase& db, qint64 idUtente, std::optional<qint64> idSaved = std::nullopt)
{
    Answer answer = Answer::success(ModalitaPagamento::actionList);
    if (idSaved)
        answer.add(Element(QStringLiteral("idSaved"), QString::number(*idSaved)));
    for (const PaymentMethod& m : AccountStore::paymentMethods(db, idUtente))
        answer.add(SessionAnswer::paymentMethod(m));
    return answer;
}

} // namespace

void ModalitaPagamento::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::utente;
    registry.add({ e, actionList, QStringLiteral("ACTION_UT_MP_LIST"), SessionPolicy::Required, &list });
    registry.add({ e, actionSave, QStringLiteral("ACTION_UT_MP_SAVE"), SessionPolicy::Required, &save });
    registry.add({ e, actionDelete, QStringLiteral("ACTION_UT_MP_CANCEL"), SessionPolicy::Required, &remove });
}

Answer ModalitaPagamento::list(const Parameters&, ActionContext& context)
{
    const HandlerContext handler(context);
    return methods(handler.store().connection(), handler.userId());
}

Answer ModalitaPagamento::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const QString name = QStringLiteral("idModPagamento");
    const std::optional<qint64> id = parameters.id(name);
    // An id that was sent but cannot be read must stop here: further down, a missing id means
    // "insert", so a mistyped one would create a second method.
    if (parameters.has(name) && !id)
        return refused(messages::paymentMethodIdInvalid);
    const QString label = parameters.text(QStringLiteral("descrizione"));
    // The text keeps its lines as typed, only the blanks around it go.
    const QString testo = parameters.text(QStringLiteral("testo"));
    if (label.isEmpty())
        return refused(messages::fieldRequired.arg(QStringLiteral("Descrizione")));
    // The limit itself is allowed: a label of 200 passes, one of 201 is refused.
    if (TextLength::of(label) > maxLabel)
        return refused(messages::fieldTooLong.arg(QStringLiteral("Descrizione")).arg(maxLabel));
    if (TextLength::of(testo) > maxText)
        return refused(messages::fieldTooLong.arg(QStringLiteral("Testo")).arg(maxText));
    // Anything but "true", a missing field included, saves the method as not the default.
    const bool makeDefault = parameters.text(QStringLiteral("isDefault")) == u"true";

    return handler.store().transaction([&](const QSqlDatabase& tx) {
        const qint64 owner = handler.userId();
        qint64 saved = 0;
        if (id) {
            if (!PaymentMethodStore::update(tx, owner, *id, label, testo, makeDefault, handler.now()))
                return refused(messages::paymentMethodNotFound);
            saved = *id;
        } else {
            // Counted in the transaction that inserts, so the limit is judged on the state the new
            // row goes into. Changing a method is not counted, so a user at the limit can still
            // edit.
            if (PaymentMethodStore::count(tx, owner) >= PaymentMethodStore::maxPerUser)
                return refused(messages::tooManyPaymentMethods.arg(PaymentMethodStore::maxPerUser));
            saved = PaymentMethodStore::insert(tx, owner, label, testo, makeDefault, handler.now());
        }
        return methods(tx, owner, saved);
    });
}

Answer ModalitaPagamento::remove(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const QString name = QStringLiteral("idModPagamento");
    const std::optional<qint64> id = parameters.id(name);
    // Unlike in save, a missing id has no meaning of its own here: it is answered as not found, a
    // malformed one as invalid.
    if (!id)
        return refused(parameters.has(name) ? messages::paymentMethodIdInvalid : messages::paymentMethodNotFound);
    return handler.store().transaction([&](const QSqlDatabase& tx) {
        if (!PaymentMethodStore::remove(tx, handler.userId(), *id))
            return refused(messages::paymentMethodNotFound);
        // `idSaved` carries the id just deleted, so a client must not expect to find it in the
        // list that follows.
        return methods(tx, handler.userId(), *id);
    });
}

} // namespace quillora::service
