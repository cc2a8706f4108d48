/*
 * Builds the service from its options and runs it. start() goes from the data folder through the
 * process-wide set-ups, the store and the mail queue to the dispatcher and the bound HTTP server,
 * and the first failure ends it with a message. serve() then runs the server until stop(), and the
 * destructor takes the parts down from the server back to the store. Before start() has made the
 * server, serve() and the getters answer with false, 0 or an empty string.
 */
#include "QuilloraService.h"

#include "CurlLibrary.h"
#include "Logging.h"
#include "ServiceEnvironment.h"
#include "SystemClock.h"
#include "accounts/FacebookVerifier.h"
#include "accounts/Secrets.h"
#include "accounts/TokenSessionAuthenticator.h"
#include "actions/Actions.h"
#include "http/Dispatcher.h"
#include "http/HttpServer.h"
#include "mail/MailAddress.h"
#include "mail/MailQueue.h"
#include "mail/OutboxMailer.h"
#include "mail/SmtpMailer.h"
#include "store/OwnerOnly.h"
#include "store/Store.h"
#include "web/PasswordResetPage.h"

#include <QDir>
#include <QUrl>

#include <stdexcept>

namespace quillora::service {

QuilloraService::QuilloraService(ServiceOptions options, std::shared_ptr<const Clock> clock)
    : m_options(std::move(options))
    , m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
    , m_registry(buildActionRegistry())
{
}

// Also works after a start() that failed half-way: resetting an empty pointer does nothing, and
// the mail queue is tested first. The queue is only stopped here and destroyed later with the
// members, so it must not touch the store after stop().
QuilloraService::~QuilloraService()
{
    // The server (and its worker threads) goes first; the sender ends its attempt under way
    // before the store goes, and what still waits is delivered after the next start.
    m_server.reset();
    m_resetPage.reset();
    m_dispatcher.reset();
    if (m_mail)
        m_mail->stop();
    m_store.reset();
}

bool QuilloraService::start(QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!OwnerOnly::folder(m_options.dataDir))
        return fail(
            QStringLiteral("cannot create the data folder %1 (or make it the owner's only)").arg(m_options.dataDir));
    try {
        Secrets::ensureInitialised();
        CurlLibrary::ensureInitialised();
    } catch (const std::runtime_error& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    // Checked before the store is opened, so a bad sender leaves the database unmigrated.
    const auto from = MailAddress::parseMailbox(m_options.mail.from);
    if (!from)
        return fail(QStringLiteral("the mail sender is no valid address"));

    m_store = std::make_unique<Store>(m_options.database);
    if (!m_store->open(error))
        return false;

    std::unique_ptr<Mailer> mailer;
    if (m_options.mail.smtpUrl.isEmpty())
        mailer = std::make_unique<OutboxMailer>(m_options.mail.outboxDir, *m_clock);
    else
        mailer = std::make_unique<SmtpMailer>(m_options.mail);
    // Messages stored before the last stop are delivered from now on.
    m_mail = std::make_unique<MailQueue>(*m_store, std::move(mailer), *from, *m_clock, m_options.mail);
    m_facebook = std::make_unique<FacebookVerifier>(m_options.facebookProfileUrl);
    // The environment refers to the clock, queue and verifier, which must outlive it, but copies
    // the account rules and the public address. Filling in its publicUrl below therefore leaves
    // m_options unchanged.
    m_environment = std::make_unique<ServiceEnvironment>(
        ServiceEnvironment { *m_clock, *m_mail, *m_facebook, m_options.accounts, m_options.publicUrl });
    m_authenticator = std::make_unique<TokenSessionAuthenticator>(*m_clock, m_options.accounts);
    m_dispatcher = std::make_unique<Dispatcher>(m_registry, *m_store, *m_authenticator, m_environment.get());
    m_resetPage = std::make_unique<PasswordResetPage>(*m_store, *m_environment);

    HttpServerSettings settings;
    settings.host = m_options.host;
    settings.port = m_options.port;
    settings.connections.workers = m_options.threads;
    // The cast keeps 0, meaning no bound; parse() admits only 0 to 100000, so no negative number
    // can wrap.
    settings.connections.maxConnectionsPerAddress = std::size_t(m_options.maxConnectionsPerAddress);
    settings.connections.requestTimeout = std::chrono::seconds(m_options.requestTimeoutSeconds);
    settings.trustedProxies = m_options.trustedProxies;
    // The server must be bound before its url() is taken as the public address: with port 0 the
    // real port is known only then.
    m_server = std::make_unique<HttpServer>(settings, *m_dispatcher, std::vector<WebPage> { m_resetPage->page() });
    if (!m_server->bind(error))
        return false;
    // Read by handlers only once serving begins.
    if (m_environment->publicUrl.isEmpty())
        m_environment->publicUrl = m_server->url();

    qCInfo(lcMain, "listening on %s with %d worker threads, data in %s", qUtf8Printable(m_server->url()),
        m_options.threads, qUtf8Printable(m_options.dataDir));
    if (m_options.mail.smtpUrl.isEmpty()) {
        qCInfo(lcMain, "mail is written into %s", qUtf8Printable(m_options.mail.outboxDir));
    } else {
        const QUrl smtp(m_options.mail.smtpUrl);
        qCInfo(lcMain, "mail goes to the SMTP server %s://%s:%d", qUtf8Printable(smtp.scheme()),
            qUtf8Printable(smtp.host()), smtp.port(smtp.scheme() == u"smtps" ? 465 : 25));
    }
    // A wildcard listening address ends up here when no public address was given. It is a warning
    // only, since the service itself can still run.
    const QString publicHost = QUrl(m_environment->publicUrl).host();
    if (publicHost == u"0.0.0.0" || publicHost == u"::")
        qCWarning(lcMain, "links in mail point at %s, which no browser can open: give --public-url",
            qUtf8Printable(m_environment->publicUrl));
    return true;
}

bool QuilloraService::serve()
{
    return m_server ? m_server->listen() : false;
}

// Does nothing before the server exists. m_server is read without a lock, so another thread may
// call this only after start() has returned and before destruction begins.
void QuilloraService::stop()
{
    if (m_server)
        m_server->stop();
}

int QuilloraService::port() const
{
    return m_server ? m_server->port() : 0;
}

QString QuilloraService::url() const
{
    return m_server ? m_server->url() : QString();
}

QString QuilloraService::publicUrl() const
{
    return m_environment ? m_environment->publicUrl : QString();
}

} // namespace quillora::service
