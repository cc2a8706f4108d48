/*
 * Lets a user choose a new password from a reset link and carries out the change. Requests come in
 * through the handler that page() hands out. handle() sends them either to show(), which looks the
 * link up and draws the form, or to change(), which looks it up again, checks the input and
 * writes. Those lookups only decide what to display: the link is spent inside the store
 * transaction, together with the new hash and the removal of the user's other links and sessions.
 * Answers come from message() or form(), both wrapped by document().
 */
#include "PasswordResetPage.h"

#include "Clock.h"
#include "Logging.h"
#include "ServiceEnvironment.h"
#include "accounts/AccountStore.h"
#include "accounts/PasswordHasher.h"
#include "accounts/PasswordPolicy.h"
#include "accounts/PasswordResetLink.h"
#include "accounts/PasswordResetStore.h"
#include "accounts/SessionStore.h"
#include "accounts/SignInThrottle.h"
#include "http/TextLength.h"
#include "http/XmlWriter.h"
#include "store/Store.h"

namespace quillora::service {

namespace {

// One text for a failed lookup and for a link spent in the meantime, so the page does not tell
// which case applied.
const QString invalidLink = QStringLiteral("Il link per reimpostare la password non è valido, è già stato usato "
                                           "oppure è scaduto. Richiedine uno nuovo dall'app.");
const QString mismatch = QStringLiteral("Le due password non coincidono.");
const QString tooShort = QStringLiteral("La password deve contenere almeno %1 caratteri.");
const QString tooLong = QStringLiteral("La password è troppo lunga: al massimo %1 caratteri.");
const QString done = QStringLiteral("La password è stata aggiornata. Ora puoi accedere dall'app con la nuova "
                                    "password; gli accessi aperti con la vecchia sono stati chiusi.");

QString escaped(const QString& text)
{
    return XmlWriter::escaped(text);
}

// `body` goes in as HTML, so callers must already have escaped the text inside it. The no-referrer
// tag matters because the link's address carries the token, which a browser could otherwise pass
// on in the Referer header.
QByteArray document(const QString& body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<meta name=\"referrer\" content=\"no-referrer\">"
                          "<title>Quillora - Reimposta la password</title>"
                          "<style>body{font-family:sans-serif;max-width:28em;margin:2em auto;padding:0 1em}"
                          "label,input,button{display:block;width:100%;margin:.4em 0}"
                          "input{padding:.4em}.errore{color:#a00}</style></head><body>"
                          "<h1>Reimposta la password</h1>%1</body></html>\n")
        .arg(body)
        .toUtf8();
}

WebPage::Response message(int status, const QString& text)
{
    return { status, document(QStringLiteral("<p>%1</p>").arg(escaped(text))) };
}

// The token goes into the hidden field `t`, the name change() reads, because the form posts to the
// bare path. An empty `error`, as show() passes, leaves out the red paragraph.
WebPage::Response form(int status, const QString& token, const QString& userName, const QString& error)
{
    QString body;
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"errore\">%1</p>").arg(escaped(error));
    // Each piece has its placeholders filled before it is appended, so a user name such as "a%1"
    // is not altered by the later arg() calls.
    body += QStringLiteral("<p>Scegli una nuova password per l'utente <strong>%1</strong>.</p>").arg(escaped(userName));
    body += QStringLiteral("<form method=\"post\" action=\"%1\">"
                           "<input type=\"hidden\" name=\"t\" value=\"%2\">"
                           "<label for=\"password\">Nuova password (almeno %3 caratteri)</label>"
                           "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"new-password\" "
                           "minlength=\"%3\" required>"
                           "<label for=\"password2\">Ripeti la nuova password</label>"
                           "<input id=\"password2\" name=\"password2\" type=\"password\" autocomplete=\"new-password\" "
                           "minlength=\"%3\" required>"
                           "<button type=\"submit\">Salva la nuova password</button></form>")
                .arg(escaped(PasswordResetLink::path), escaped(token))
                .arg(PasswordPolicy::minLength);
    return { status, document(body) };
}

} // namespace

PasswordResetPage::PasswordResetPage(Store& store, const ServiceEnvironment& environment)
    : m_store(store)
    , m_env(environment)
{
}

// The handler captures this object by pointer, so the object must outlive the returned WebPage and
// its copies.
WebPage PasswordResetPage::page() const
{
    return { PasswordResetLink::path,
        [this](bool post, const Parameters& parameters) { return handle(post, parameters); } };
}

WebPage::Response PasswordResetPage::handle(bool post, const Parameters& parameters) const
{
    return post ? change(parameters) : show(parameters.value(QStringLiteral("t")));
}

WebPage::Response PasswordResetPage::show(const QString& token) const
{
    const QSqlDatabase db = m_store.connection();
    const auto idUtente = PasswordResetStore::userOf(db, token, m_env.clock.now());
    const auto account = idUtente ? AccountStore::byId(db, *idUtente) : std::nullopt;
    if (!account)
        return message(400, invalidLink);
    return form(200, token, account->userName, QString());
}

WebPage::Response PasswordResetPage::change(const Parameters& parameters) const
{
    const QString token = parameters.value(QStringLiteral("t"));
    const QString password = parameters.value(QStringLiteral("password"));
    const QSqlDatabase db = m_store.connection();
    const auto idUtente = PasswordResetStore::userOf(db, token, m_env.clock.now());
    const auto account = idUtente ? AccountStore::byId(db, *idUtente) : std::nullopt;
    if (!account)
        return message(400, invalidLink);
    // A mistake in the form leaves the link usable.
    QString problem;
    // The two fields are compared first, so a length message is about a password typed the same
    // twice. Both limits are inclusive. They are checked here because the form's minlength binds
    // only the browser and sets no upper bound.
    if (password != parameters.value(QStringLiteral("password2")))
        problem = mismatch;
    else if (TextLength::of(password) < PasswordPolicy::minLength)
        problem = tooShort.arg(PasswordPolicy::minLength);
    else if (TextLength::of(password) > PasswordPolicy::maxLength)
        problem = tooLong.arg(PasswordPolicy::maxLength);
    if (!problem.isEmpty())
        return form(400, token, account->userName, problem);

    // Hashed before the transaction opens, so the time it takes is not spent inside it.
    const QString hash = PasswordHasher::hash(password);
    const bool changed = m_store.transaction([&](const QSqlDatabase& tx) {
        // The clock is read again because a link that was valid at the first lookup may have
        // expired by now.
        const qint64 now = m_env.clock.now();
        // The token is spent here, atomically: of two submissions only one gets through.
        const auto owner = PasswordResetStore::consume(tx, token, now);
        if (!owner)
            return false;
        // The writes go to the owner that consume() returned. Sharing its transaction keeps a new
        // password from being stored while the old sessions stay open.
        AccountStore::setPasswordHash(tx, *owner, hash, now);
        PasswordResetStore::removeAllOf(tx, *owner);
        SessionStore::removeAllOf(tx, *owner);
        // The throttle is reset by name, not by id, hence the key made from the account read
        // before the transaction.
        SignInThrottle::resetName(tx, AccountStore::key(account->userName));
        return true;
    });
    // Reached, for instance, when another submission spent the link after the first lookup; the
    // hash is then dropped.
    if (!changed)
        return message(400, invalidLink);
    qCInfo(lcAccounts, "a password was set through a reset link; the user's sessions were closed");
    return message(200, done);
}

} // namespace quillora::service
