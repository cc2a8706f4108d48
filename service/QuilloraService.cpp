#include "QuilloraService.h"

#include "Logging.h"
#include "actions/Actions.h"
#include "http/Dispatcher.h"
#include "http/HttpServer.h"
#include "store/Store.h"

#include <QDir>

namespace quillora::service {

QuilloraService::QuilloraService(ServiceOptions options)
    : m_options(std::move(options))
    , m_registry(buildActionRegistry())
{
}

QuilloraService::~QuilloraService()
{
    // The server (and its worker threads) goes before the store whose connections they use.
    m_server.reset();
    m_dispatcher.reset();
    m_store.reset();
}

bool QuilloraService::start(QString* error)
{
    if (!QDir().mkpath(m_options.dataDir)) {
        if (error)
            *error = QStringLiteral("cannot create the data folder %1").arg(m_options.dataDir);
        return false;
    }
    m_store = std::make_unique<Store>(m_options.database);
    if (!m_store->open(error))
        return false;
    m_dispatcher = std::make_unique<Dispatcher>(m_registry, *m_store, m_authenticator);
    HttpServerSettings settings;
    settings.host = m_options.host;
    settings.port = m_options.port;
    settings.threads = m_options.threads;
    m_server = std::make_unique<HttpServer>(settings, *m_dispatcher);
    if (!m_server->bind(error))
        return false;
    qCInfo(lcMain, "listening on %s with %d worker threads, data in %s", qUtf8Printable(m_server->url()),
        m_options.threads, qUtf8Printable(m_options.dataDir));
    return true;
}

bool QuilloraService::serve()
{
    return m_server ? m_server->listen() : false;
}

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

} // namespace quillora::service
