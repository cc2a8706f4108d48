#include "Utente.h"

#include "Clock.h"
#include "Logging.h"
#include "Registrazione.h"
#include "ServiceEnvironment.h"
#include "SessionAnswer.h"
#include "UtenteMessages.h"
#include "accounts/AccountStore.h"
#include "accounts/PasswordHasher.h"
#include "accounts/PasswordPolicy.h"
#include "accounts/PasswordResetLink.h"
#include "accounts/PasswordResetStore.h"
#include "accounts/SessionStore.h"
#include "accounts/SignInThrottle.h"
#include "http/Endpoints.h"
#include "http/ErrorAnswers.h"
#include "http/Messages.h"
#include "http/TextLength.h"
#include "mail/MailAddress.h"
#include "mail/MailQueue.h"
#include "store/Store.h"

#include <algorithm>
#include <chrono>
#include <tuple>

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// Rounds the remaining time up to whole minutes: 60000 ms gives 1, 60001 ms gives 2. The floor of
// 1 covers a lock that runs out between the check and this call, since the caller may read the
// clock again in between; without it the text could promise 0 minutes.
Answer lockedOut(qint64 lockedUntil, qint64 now)
{
    const qint64 minutes = std::max<qint64>(1, (lockedUntil - now + 59999) / 60000);
    return refused(minutes == 1 ? messages::tooManyFailuresOneMinute : messages::tooManyFailures.arg(minutes));
}

Answer tryAgainIn(std::chrono::milliseconds wait)
{
    const qint64 seconds = std::max<qint64>(1, (qint64(wait.count()) + 999) / 1000);
    return refused(seconds == 1 ? messages::tryAgainInOneSecond : messages::tryAgainInSeconds.arg(seconds));
}

// Each piece is filled before it is appended, so a marker such as %1 inside a user name stays
// plain text. The minutes are cut down, not rounded: a lifetime of 90 seconds is announced as 1.
MailMessage reminderMail(const Account& account, const QString& link, const AccountSettings& settings)
{
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(settings.resetLinkLifetime).count();
    const QString greeting
        = account.nome.isEmpty() ? QStringLiteral("Ciao,") : QStringLiteral("Ciao %1,").arg(account.nome);
    QString body = greeting + QStringLiteral("\n\nhai chiesto di recuperare le credenziali di accesso a Quillora.\n\n");
    body += QStringLiteral("Nome utente: %1\n\n").arg(account.userName);
    // The link goes in last, so percent escapes in it are not taken for markers by a later arg.
    body += QStringLiteral("Per scegliere una nuova password apri questo link entro %1 minuti:\n%2\n\n")
                .arg(minutes)
                .arg(link);
    body += QStringLiteral(
        "Il link funziona una sola volta. Se non hai chiesto tu il recupero delle credenziali, ignora "
        "questa mail: la tua password resta quella di prima.\n\nQuillora\n");
    return { account.email, QStringLiteral("Quillora: il tuo nome utente e una nuova password"), body };
}

} // namespace

void Utente::registerActions(ActionRegistry& registry)
{
    registry.add({ endpoints::utente, actionLogin, QStringLiteral("ACTION_UT_LOGIN"), SessionPolicy::None, &login });
    registry.add({ endpoints::utente, actionLoad, QStringLiteral("ACTION_UT_LOAD"), SessionPolicy::Required, &load });
    registry.add({ endpoints::utente, actionRegister, QStringLiteral("ACTION_UT_REG"), SessionPolicy::None,
        &Registrazione::handle });
    registry.add(
        { endpoints::utente, actionReminder, QStringLiteral("ACTION_UT_PWLOST"), SessionPolicy::None, &reminder });
    registry.add(
        { endpoints::utente, actionLogout, QStringLiteral("ACTION_UT_LOGOUT"), SessionPolicy::Required, &logout });
}

Answer Utente::login(const Parameters& parameters, ActionContext& context)
{
    const ServiceEnvironment& env = context.env();
    const AccountSettings& settings = env.accounts;
    const QString user = parameters.text(QStringLiteral("user"));
    const QString password = parameters.value(QStringLiteral("password"));
    // No account has such a name: nothing to count or check.
    if (user.isEmpty() || TextLength::of(user) > Registrazione::maxUserName)
        return refused(messages::wrongCredentials);
    const QString key = AccountStore::key(user);

    // Failures count per name from this address (its owner elsewhere still signs in) and per
    // address for every name, which locks sooner than the name does.
    const QString nameFrom = SignInThrottle::nameFrom(key, parameters.clientAddress());
    const QString anyName = SignInThrottle::anyNameFrom(parameters.clientAddress());
    const QSqlDatabase db = context.store.connection();
    const qint64 start = env.clock.now();
    const SignInThrottle::State before = SignInThrottle::state(db, nameFrom, settings, start);
    const SignInThrottle::State address = SignInThrottle::state(db, anyName, settings, start);
    if (SignInThrottle::locked(before, start) || SignInThrottle::locked(address, start))
        return lockedOut(std::max(before.lockedUntil, address.lockedUntil), start);
    // Too soon after the last failures: refused unchecked and uncounted, at once, so that no
    // worker sleeps and no password is hashed for it.
    const auto wait = SignInThrottle::waitLeft(before, settings, start);
    if (wait.count() > 0)
        return tryAgainIn(wait);

    const std::optional<Account> account = AccountStore::byUserName(db, user);
    // An unknown name costs a check against a dummy hash, so timing does not tell it apart.
    const PasswordHasher::Verdict verdict = TextLength::of(password) > PasswordPolicy::maxLength
        ? PasswordHasher::verify(QString(), password.left(PasswordPolicy::maxLength))
        : PasswordHasher::verify(account ? account->passwordHash : QString(), password);
    const bool match = account && verdict != PasswordHasher::Verdict::NoMatch;
    const QString rehashed
        = match && verdict == PasswordHasher::Verdict::MatchNeedsRehash ? PasswordHasher::hash(password) : QString();

    return context.store.transaction([&](const QSqlDatabase& tx) {
        const qint64 now = env.clock.now();
        // Checked again: a lock reached while this attempt was being checked wins over it.
        const SignInThrottle::State current = SignInThrottle::state(tx, nameFrom, settings, now);
        const SignInThrottle::State currentAddress = SignInThrottle::state(tx, anyName, settings, now);
        if (SignInThrottle::locked(current, now) || SignInThrottle::locked(currentAddress, now))
            return lockedOut(std::max(current.lockedUntil, currentAddress.lockedUntil), now);
        if (!match) {
            const SignInThrottle::State after
                = SignInThrottle::recordFailure(tx, nameFrom, settings, now, settings.lockoutFailures);
            const SignInThrottle::State afterAddress
                = SignInThrottle::recordFailure(tx, anyName, settings, now, settings.addressLockoutFailures);
            if (SignInThrottle::locked(after, now) || SignInThrottle::locked(afterAddress, now)) {
                qCInfo(lcAccounts, "sign-ins were locked after %d failed ones of a name, %d of its address",
                    after.failures, afterAddress.failures);
                return lockedOut(std::max(after.lockedUntil, afterAddress.lockedUntil), now);
            }
            return refused(messages::wrongCredentials);
        }
        // The name's count from this address starts again; the address's own count stays, so
        // that signing into one account does not buy guesses at others.
        SignInThrottle::reset(tx, nameFrom);
        if (!rehashed.isEmpty())
            AccountStore::setPasswordHash(tx, account->idUtente, rehashed, now);
        return SessionAnswer::open(
            tx, env, *account, parameters.value(QStringLiteral("device")), parameters.value(QStringLiteral("appType")));
    });
}

Answer Utente::load(const Parameters&, ActionContext& context)
{
    // Relies on SessionPolicy::Required in the registration for context.session to be set. An
    // account that no longer exists is answered like a missing session. No new session is created:
    // the current token and jsessionid are sent back.
    const QSqlDatabase db = context.store.connection();
    const std::optional<Account> account = AccountStore::byId(db, context.session->userId);
    if (!account)
        return errors::sessionRequired();
    return SessionAnswer::answer(actionLoad, *account, AccountStore::paymentMethods(db, account->idUtente),
        context.session->token, context.session->jsessionid);
}

Answer Utente::logout(const Parameters&, ActionContext& context)
{
    context.store.transaction([&](const QSqlDatabase& tx) { SessionStore::remove(tx, context.session->id); });
    return Answer::success(actionLogout);
}

Answer Utente::reminder(const Parameters& parameters, ActionContext& context)
{
    const ServiceEnvironment& env = context.env();
    const QString email = parameters.text(QStringLiteral("email"));
    if (!MailAddress::isPlausible(email))
        return refused(messages::emailInvalid);

    const std::vector<Account> accounts = AccountStore::byEmail(context.store.connection(), email);
    // Every reminder asked from an address counts, an account or not behind it; an account over
    // its own limit gets no further mail, and the answer does not say so. The messages are stored
    // in the outbox with their links, in the same transaction; delivery happens in the background.
    const QString fromAddress = SignInThrottle::remindersFrom(parameters.clientAddress());
    const bool allowed = context.store.transaction([&](const QSqlDatabase& tx) {
        const qint64 now = env.clock.now();
        if (SignInThrottle::locked(SignInThrottle::state(tx, fromAddress, env.accounts, now), now))
            return false;
        std::ignore
            = SignInThrottle::recordFailure(tx, fromAddress, env.accounts, now, env.accounts.remindersPerAddress);
        for (const Account& a : accounts) {
            if (const auto token = PasswordResetStore::issue(tx, a.idUtente, env.accounts, now))
                (void)env.mail.enqueue(
                    tx, reminderMail(a, PasswordResetLink::build(env.publicUrl, *token), env.accounts));
        }
        return true;
    });
    if (!allowed)
        return refused(messages::tooManyReminders);
    env.mail.wake();
    return Answer::success(actionReminder, messages::reminderSent);
}

} // namespace quillora::service
