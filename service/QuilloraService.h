#pragma once

#include "ServiceOptions.h"
#include "http/ActionRegistry.h"
#include "http/SessionAuthenticator.h"

#include <QString>

#include <memory>

namespace quillora::service {

class Dispatcher;
class HttpServer;
class Store;

// The whole service, wired: data folder, store (migrated), actions, dispatcher, HTTP server.
// main() runs one; tests run one in a thread on a free port.
class QuilloraService {
public:
    explicit QuilloraService(ServiceOptions options);
    ~QuilloraService();
    QuilloraService(const QuilloraService&) = delete;
    QuilloraService& operator=(const QuilloraService&) = delete;

    // Creates the data folder, opens and migrates the database, binds the port. False with a
    // message for the operator when any of these fails.
    [[nodiscard]] bool start(QString* error);
    // Serves until stop(); false when serving ended by a failure.
    bool serve();
    // From any thread, e.g. a signal-waiting one.
    void stop();

    [[nodiscard]] int port() const;
    [[nodiscard]] QString url() const;
    [[nodiscard]] Store& store() { return *m_store; }

private:
    ServiceOptions m_options;
    ActionRegistry m_registry;
    NoSessionAuthenticator m_authenticator;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<HttpServer> m_server;
};

} // namespace quillora::service
