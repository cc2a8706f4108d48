#pragma once

#include "ServiceOptions.h"
#include "http/ActionRegistry.h"

#include <QString>

#include <memory>

namespace quillora::service {

class Clock;
class Dispatcher;
class FacebookVerifier;
class HttpServer;
class MailQueue;
class PasswordResetPage;
class SessionAuthenticator;
class Store;
struct ServiceEnvironment;

// The whole service, wired: data folder, store (migrated), mail, accounts, actions, dispatcher,
// HTTP server with the reset page. main() runs one; tests run one in a thread on a free port.
class QuilloraService {
public:
    // `clock` null: the system clock. Tests pass their own to expire sessions and locks.
    explicit QuilloraService(ServiceOptions options, std::shared_ptr<const Clock> clock = nullptr);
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
    // Where links in mail point: --public-url, else url().
    [[nodiscard]] QString publicUrl() const;
    [[nodiscard]] Store& store() { return *m_store; }
    [[nodiscard]] MailQueue& mail() { return *m_mail; }
    [[nodiscard]] const ServiceOptions& options() const { return m_options; }

private:
    ServiceOptions m_options;
    std::shared_ptr<const Clock> m_clock;
    ActionRegistry m_registry;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<MailQueue> m_mail;
    std::unique_ptr<FacebookVerifier> m_facebook;
    std::unique_ptr<ServiceEnvironment> m_environment;
    std::unique_ptr<SessionAuthenticator> m_authenticator;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<PasswordResetPage> m_resetPage;
    std::unique_ptr<HttpServer> m_server;
};

} // namespace quillora::service
