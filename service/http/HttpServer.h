#pragma once

#include "ConnectionFront.h"
#include "WebPage.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace quillora::service {

class Dispatcher;

struct HttpServerSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8765; // 0: any free port
    // Workers serve whole requests only; the limits say what a connection may do before that.
    ConnectionLimits connections;
    // Load balancers whose X-Forwarded-For names the client (ClientAddress).
    QList<QHostAddress> trustedProxies;
};

// The HTTP side: connections in an event-driven front (ConnectionFront: deadlines, limits,
// framing), requests parsed by cpp-httplib on the front's workers: every endpoint path by GET
// and POST, parameters from the query string and from a form-encoded or multipart body, one
// Dispatcher call per request, the answer envelope for every status (also httplib's own
// 400/404/413/414), one log line per request, written off the request's thread.
// Web pages, if any, are served beside the endpoints with the same parameter parsing.
class HttpServer {
public:
    HttpServer(HttpServerSettings settings, const Dispatcher& dispatcher, std::vector<WebPage> pages = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts listening (connections queue from here on). False with a message when the
    // address cannot be bound, e.g. the port is taken.
    [[nodiscard]] bool bind(QString* error);
    // Serves until stop(); false when serving ended by a failure. Call after bind().
    bool listen();
    // From any thread; waits for nothing. listen() returns once running requests have finished.
    void stop();

    // Serves one complete request read from `stream` and writes its answer there, as the front's
    // workers do with the bytes of a connection; what drives the request path without sockets.
    bool serve(httplib::Stream& stream, bool closeConnection, bool& connectionClosed);

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString url() const; // http://HOST:PORT/

    struct Impl;

private:
    HttpServerSettings m_settings;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};

} // namespace quillora::service
