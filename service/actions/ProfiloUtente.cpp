/*
 * Changes the user's own data and, with the current password, the user name or password. The form
 * is checked first, then the current password is verified and a new one hashed outside any
 * transaction, and finally one transaction stores either the change or the failed attempt.
 * `currentMatches` and `newHash` carry the result of the slow step into that transaction. Attempts
 * are counted under the key of the old user name, so that key is used throughout.
 */
#include "ProfiloUtente.h"

#include "HandlerContext.h"
#include "ProfiloMessages.h"
#include "Registrazione.h"
#include "ServiceEnvironment.h"
#include "SessionAnswer.h"
#include "UtenteMessages.h"
#include "accounts/AccountStore.h"
#include "accounts/PasswordHasher.h"
#include "accounts/PasswordPolicy.h"
#include "accounts/PasswordResetStore.h"
#include "accounts/SessionStore.h"
#include "accounts/SignInThrottle.h"
#include "http/Endpoints.h"
#include "http/ErrorAnswers.h"
#include "http/Messages.h"
#include "http/TextLength.h"
#include "mail/MailAddress.h"
#include "store/Store.h"

#include <algorithm>

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

Answer lockedOut(qint64 lockedUntil, qint64 now)
{
    // Milliseconds rounded up to whole minutes: 60000 left give 1, 60001 give 2. The minimum of 1
    // avoids announcing a wait of zero minutes when the lock is just running out.
    const qint64 minutes = std::max<qint64>(1, (lockedUntil - now + 59999) / 60000);
    return refused(minutes == 1 ? messages::tooManyFailuresOneMinute : messages::tooManyFailures.arg(minutes));
}

// The form's first problem of form and length, in the order of its fields.
std::optional<QString> problem(
    const QString& nome, const QString& cognome, const QString& user, const QString& email, const QString& password)
{
    const struct {
        // A reference to the caller's string, which outlives this table; nothing is copied.
        const QString& value;
        const char* caption;
        qsizetype max;
    } fields[] = { { nome, "Nome", Registrazione::maxName }, { cognome, "Cognome", Registrazione::maxName },
        { user, "Nome utente", Registrazione::maxUserName }, { email, "Email", Registrazione::maxEmail } };
    // Each field is tested for both faults before the next one, so a too-long first name is
    // reported ahead of a missing surname.
    for (const auto& f : fields) {
        if (f.value.isEmpty())
            return messages::fieldRequired.arg(QString::fromUtf8(f.caption));
        if (TextLength::of(f.value) > f.max)
            return messages::fieldTooLong.arg(QString::fromUtf8(f.caption)).arg(f.max);
    }
    if (TextLength::of(password) > PasswordPolicy::maxLength)
        return messages::fieldTooLong.arg(QStringLiteral("Password")).arg(PasswordPolicy::maxLength);
    if (!MailAddress::isPlausible(email))
        return messages::emailInvalid;
    // Refuses a name that headerValue() would alter, so the stored name is one it leaves as typed.
    if (MailAddress::headerValue(user) != user)
        return messages::userNameInvalid;
    if (TextLength::of(user) < Registrazione::minUserName)
        return messages::userNameTooShort;
    // An empty password means "keep the present one", so the minimum applies only to a password
    // that was typed.
    if (!password.isEmpty() && TextLength::of(password) < PasswordPolicy::minLength)
        return messages::passwordTooShort;
    return std::nullopt;
}

} // namespace

void ProfiloUtente::registerActions(ActionRegistry& registry)
{
    registry.add(
        { endpoints::utente, actionSave, QStringLiteral("ACTION_UT_SAVE_PU"), SessionPolicy::Required, &save });
}

Answer ProfiloUtente::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const ServiceEnvironment& env = context.env();
    const QString nome = parameters.text(QStringLiteral("nome"));
    const QString cognome = parameters.text(QStringLiteral("cognome"));
    const QString user = parameters.text(QStringLiteral("user"));
    const QString email = parameters.text(QStringLiteral("email"));
    // Empty: the password stays (the form shows none, the service never sends one).
    const QString password = parameters.value(QStringLiteral("password"));
    const QString current = parameters.value(QStringLiteral("passwordAttuale"));
    if (const auto message = problem(nome, cognome, user, email, password))
        return refused(*message);

    const std::optional<Account> account = AccountStore::byId(handler.store().connection(), handler.userId());
    if (!account)
        return errors::sessionRequired();
    const QString oldKey = AccountStore::key(account->userName);
    // Names are compared by key, not by spelling: a new spelling with the same key is stored
    // without asking for the current password.
    const bool nameChanges = AccountStore::key(user) != oldKey;
    const bool credentialsChange = nameChanges || !password.isEmpty();

    // The slow hashing runs before the transaction, which then holds the write lock only briefly.
    bool currentMatches = false;
    // Stays empty when just the name changes, and the stored password is then kept.
    QString newHash;
    if (credentialsChange) {
        if (current.isEmpty())
            return refused(messages::currentPasswordNeeded);
        // An account created through Facebook is given no password, so there is nothing to verify
        // against.
        if (account->passwordHash.isEmpty())
            return refused(messages::noPasswordYet);
        const SignInThrottle::State before
            = SignInThrottle::state(handler.store().connection(), oldKey, env.accounts, handler.now());
        // Tested before verifying, so a locked name costs no hashing and even the right password
        // has to wait.
        if (SignInThrottle::locked(before, handler.now()))
            return lockedOut(before.lockedUntil, handler.now());
        // The length test comes first and short-circuits, so an overlong text never reaches the
        // slow verification. Every verdict except NoMatch counts as a match.
        currentMatches = TextLength::of(current) <= PasswordPolicy::maxLength
            && PasswordHasher::verify(account->passwordHash, current) != PasswordHasher::Verdict::NoMatch;
        if (currentMatches && !password.isEmpty())
            newHash = PasswordHasher::hash(password);
    }

    return handler.store().transaction([&](const QSqlDatabase& tx) {
        const qint64 now = handler.now();
        // A wrong password is handled in here because the failure has to be written. The count
        // therefore relies on transaction() keeping its writes when the answer is a refusal.
        if (credentialsChange && !currentMatches) {
            // A wrong current password counts as a failed sign-in of the name: a stolen session
            // cannot try passwords without limit.
            const SignInThrottle::State after
                = SignInThrottle::recordFailure(tx, oldKey, env.accounts, now, env.accounts.lockoutFailures);
            // This very failure may be the one that locks the name; the user then learns the
            // waiting time at once.
            if (SignInThrottle::locked(after, now))
                return lockedOut(after.lockedUntil, now);
            return refused(messages::currentPasswordWrong);
        }
        // Asked only when the key changes, since otherwise the user's own account would be found
        // holding the name. Checking in the transaction that updates keeps the answer valid until
        // the write.
        if (nameChanges && AccountStore::userNameTaken(tx, user))
            return refused(messages::userNameTaken);
        AccountStore::updateUser(tx, handler.userId(), { nome, cognome, user, email, newHash }, now);
        // New credentials end what the old ones opened: other sessions and password resets go,
        // while the session making the request stays. The throttle is cleared under the old key,
        // where the failures were counted.
        if (credentialsChange) {
            SessionStore::removeAllOfExcept(tx, handler.userId(), context.session->id);
            PasswordResetStore::removeAllOf(tx, handler.userId());
            SignInThrottle::reset(tx, oldKey);
        }
        // Read back inside the transaction, so the answer shows the data as stored.
        const std::optional<Account> saved = AccountStore::byId(tx, handler.userId());
        Answer answer = Answer::success(actionSave);
        answer.add(SessionAnswer::profile(*saved));
        return answer;
    });
}

} // namespace quillora::service
