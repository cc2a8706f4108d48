#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace quillora::service {

// What the front lets a connection do before a worker sees its request.
struct ConnectionLimits {
    int workers = 16;
    std::size_t maxConnections = 4096; // all addresses together
    std::size_t maxConnectionsPerAddress = 128; // 0: unbounded (behind a proxy, every client is the proxy)
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    std::size_t maxHeadBytes = 16 * 1024; // request line and headers
    std::size_t bodiesInFlightBytes = 96 * 1024 * 1024; // declared bodies being read or served, all together
    std::size_t keepAliveMaxCount = 100;
    std::chrono::milliseconds keepAliveTimeout { 5000 }; // idle between requests
    std::chrono::milliseconds requestTimeout { 10000 }; // the head whole, and a body's base allowance
    std::size_t minBodyBytesPerSecond = 32 * 1024; // a body's allowance grows with its length at this rate
    std::chrono::milliseconds writeTimeout { 10000 };
};

// The connections of the HTTP server, event-driven: one thread waits on every open connection
// and reads what arrives; a request goes to a worker only once it has arrived whole, so idle
// keep-alive connections and slow senders hold no worker. Here, before any worker: a request
// must arrive whole within its deadline (408 otherwise), connections are bounded per client
// address and overall, a head with two lengths or with a length beside chunked coding is
// refused (400), a body over the limit is refused before it is read (413, also instead of
// "100 Continue"), the bodies in flight are bounded together (503), and Range headers are
// dropped (answers are whole). A worker then serves the request through `serve` from the bytes
// read, writing the answer on the connection.
class ConnectionFront {
public:
    // Serves one complete request read from `stream`; as httplib's Server::process_request.
    using Serve = std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)>;

    ConnectionFront(ConnectionLimits limits, Serve serve);
    ~ConnectionFront();
    ConnectionFront(const ConnectionFront&) = delete;
    ConnectionFront& operator=(const ConnectionFront&) = delete;

    // Starts the event thread and the workers; false when the system refuses them.
    [[nodiscard]] bool start();
    // Takes an accepted socket (from any thread); the front closes it when done.
    void adopt(int socket);
    // Lets running requests finish, then closes every connection and joins the threads.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace quillora::service
