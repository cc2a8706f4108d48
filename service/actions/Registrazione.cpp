/*
 * Creates accounts, either from the sign-up form or from a Facebook identity; handle() chooses
 * between the two by `fbid`. The form path checks the fields, hashes the password and creates the
 * account without opening a session. The Facebook path has the provider confirm the identity, then
 * signs in the account linked to it or creates one and signs that in. Hashing and the provider's
 * check come before the transaction, so the write lock is not held meanwhile.
 */
#include "Registrazione.h"

#include "Clock.h"
#include "Logging.h"
#include "ServiceEnvironment.h"
#include "SessionAnswer.h"
#include "Utente.h"
#include "UtenteMessages.h"
#include "accounts/AccountStore.h"
#include "accounts/FacebookVerifier.h"
#include "accounts/PasswordHasher.h"
#include "accounts/PasswordPolicy.h"
#include "http/Messages.h"
#include "http/TextLength.h"
#include "mail/MailAddress.h"
#include "store/Store.h"

#include <limits>
#include <tuple>

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// True when headerValue() would change the text in any way, so the rule for user names follows
// that function.
bool hasControlCharacter(const QString& text)
{
    return MailAddress::headerValue(text) != text;
}

// Gives nullopt for an id that is missing, malformed, zero, negative or beyond the range of int,
// the last so that the narrowing cannot yield another id.
std::optional<int> professionId(const Parameters& parameters)
{
    const std::optional<qint64> id = parameters.id(QStringLiteral("idProfessione"));
    return id && *id > 0 && *id <= std::numeric_limits<int>::max() ? std::optional<int>(int(*id)) : std::nullopt;
}

} // namespace

// Any non-empty `fbid` takes the Facebook path, where the form's password and profession are not
// looked at.
Answer Registrazione::handle(const Parameters& parameters, ActionContext& context)
{
    return parameters.value(QStringLiteral("fbid")).isEmpty() ? fromForm(parameters, context)
                                                              : fromFacebook(parameters, context);
}

// Returns the first problem found. Missing fields are all tested before lengths, so an absent
// password is reported ahead of a too-long name; the database lookup comes last, when the rest is
// in order.
std::optional<QString> Registrazione::problem(const Parameters& p, const QSqlDatabase& db)
{
    const QString nome = p.text(QStringLiteral("nome"));
    const QString cognome = p.text(QStringLiteral("cognome"));
    const QString professione = p.text(QStringLiteral("idProfessione"));
    const QString email = p.text(QStringLiteral("email"));
    const QString user = p.text(QStringLiteral("user"));
    // Taken as sent, blanks included. fromForm reads it with value() again for hashing, and the
    // two must agree, or the length checked would not be that of the password stored.
    const QString password = p.value(QStringLiteral("password"));

    const struct {
        const QString& value;
        const char* caption;
    } required[] = { { nome, "Nome" }, { cognome, "Cognome" }, { professione, "Professione" }, { email, "Email" },
        { user, "Nome utente" }, { password, "Password" } };
    for (const auto& field : required) {
        // The table holds references, so comparing addresses picks out the profession's row: "-1"
        // means nothing chosen there but is ordinary text in another field. Copies in the table
        // would break this test.
        if (field.value.isEmpty() || (&field.value == &professione && professione == u"-1"))
            return messages::fieldRequired.arg(QString::fromUtf8(field.caption));
    }
    const struct {
        const QString& value;
        const char* caption;
        qsizetype max;
    } bounded[] = { { nome, "Nome", maxName }, { cognome, "Cognome", maxName }, { email, "Email", maxEmail },
        { user, "Nome utente", maxUserName }, { password, "Password", PasswordPolicy::maxLength } };
    for (const auto& field : bounded) {
        if (TextLength::of(field.value) > field.max)
            return messages::fieldTooLong.arg(QString::fromUtf8(field.caption)).arg(field.max);
    }
    if (!MailAddress::isPlausible(email))
        return messages::emailInvalid;
    if (hasControlCharacter(user))
        return messages::userNameInvalid;
    if (TextLength::of(user) < minUserName)
        return messages::userNameTooShort;
    // Has no exception for an empty password, unlike the profile form: here it was already refused
    // as missing.
    if (TextLength::of(password) < PasswordPolicy::minLength)
        return messages::passwordTooShort;
    const std::optional<int> id = professionId(p);
    if (!id || !AccountStore::professionExists(db, *id))
        return messages::professionInvalid;
    return std::nullopt;
}

Answer Registrazione::fromForm(const Parameters& parameters, ActionContext& context)
{
    const ServiceEnvironment& env = context.env();
    if (const auto message = problem(parameters, context.store.connection()))
        return refused(*message);
    NewAccount account;
    account.userName = parameters.text(QStringLiteral("user"));
    // An early answer that spares the slow hashing when the name is taken; the check inside the
    // transaction is the one that decides.
    if (AccountStore::userNameTaken(context.store.connection(), account.userName))
        return refused(messages::userNameTaken);
    account.email = parameters.text(QStringLiteral("email"));
    account.nome = parameters.text(QStringLiteral("nome"));
    account.cognome = parameters.text(QStringLiteral("cognome"));
    // Has a value here, because problem() has already refused a missing or unknown profession.
    account.idProfessione = professionId(parameters);
    // Hashed before the transaction, which then holds the write lock only briefly.
    account.passwordHash = PasswordHasher::hash(parameters.value(QStringLiteral("password")));

    return context.store.transaction([&](const QSqlDatabase& tx) {
        // Checked again inside: another registration may have taken the name meanwhile.
        if (AccountStore::userNameTaken(tx, account.userName))
            return refused(messages::userNameTaken);
        // The new id is not needed, since this path opens no session.
        std::ignore = AccountStore::create(tx, account, env.clock.now());
        return Answer::success(Utente::codeRegistered);
    });
}

Answer Registrazione::fromFacebook(const Parameters& parameters, ActionContext& context)
{
    const ServiceEnvironment& env = context.env();
    const QString fbid = parameters.text(QStringLiteral("fbid"));
    // Asked before the transaction, so waiting for the provider does not hold up other writers.
    const auto profile = env.facebook.profile(parameters.value(QStringLiteral("fbToken")));
    // `fbid` is just the client's claim. The id that the provider gives for the token must equal
    // it, so a valid token of a different Facebook user is refused.
    if (!profile || profile->id != fbid) {
        qCInfo(lcAccounts, "a Facebook sign-up was not confirmed by the provider; refused");
        return refused(messages::facebookNotVerified);
    }
    // The provider's address when it gives one: it has verified it, the client has not.
    const QString email
        = profile->email.isEmpty() ? parameters.text(QStringLiteral("email")) : profile->email.trimmed();
    const QString device = parameters.value(QStringLiteral("device"));
    const QString appType = parameters.value(QStringLiteral("appType"));

    return context.store.transaction([&](const QSqlDatabase& tx) {
        // Looked up in the transaction that would create the account, so a repeated sign-up finds
        // the first one and simply signs in. The names and address sent along are then ignored.
        if (const auto existing = AccountStore::byFacebookId(tx, fbid))
            return SessionAnswer::open(tx, env, *existing, device, appType);
        // Needed only for a new account, where the address also becomes the user name; a linked
        // account has signed in above without it.
        if (!MailAddress::isPlausible(email))
            return refused(messages::emailInvalid);
        // An account that already has this name is not taken over: it signs in with its password.
        if (AccountStore::userNameTaken(tx, email))
            return refused(messages::facebookUserNameTaken);
        // No password or profession is set, so ProfiloUtente::save refuses a change of credentials
        // for as long as the account has no password hash.
        NewAccount account;
        account.userName = email;
        account.email = email;
        account.facebookId = fbid;
        // Names are cleaned and cut to maxName instead of being refused as in the form; they may
        // also be empty. Trimming before the cut keeps leading blanks from using up the length.
        account.nome = MailAddress::headerValue(parameters.value(QStringLiteral("nome"))).trimmed().left(maxName);
        account.cognome = MailAddress::headerValue(parameters.value(QStringLiteral("cognome"))).trimmed().left(maxName);
        const qint64 id = AccountStore::create(tx, account, env.clock.now());
        // open() is given the stored account, read by its new id through the same transaction,
        // which already sees the row just created.
        return SessionAnswer::open(tx, env, *AccountStore::byId(tx, id), device, appType);
    });
}

} // namespace quillora::service
