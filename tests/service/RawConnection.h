#pragma once

// A raw TCP connection to a service under test, optionally from another loopback address (the
// whole of 127.0.0.0/8 reaches the loopback): for what an HTTP client library would not send, and
// for requests that must come from a chosen client address.

#include "ServiceFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace quillora::service::test {

// One TCP connection to the service, optionally from another loopback address.
class Raw {
public:
    explicit Raw(int port, const char* from = nullptr)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in local {};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
                return;
        }
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(std::uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~Raw()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    [[nodiscard]] bool connected() const { return m_connected; }
    bool send(const std::string& bytes) const
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // What arrives until `until` is found in it (`times` times), the peer closes, or `wait` passes.
    std::string read(std::chrono::milliseconds wait, const std::string& until = {}, int times = 1)
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (until.empty() || count(until) < times) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, int(left.count())) <= 0)
                break;
            char buffer[65536];
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                m_closed = true;
                break;
            }
            m_received.append(buffer, std::size_t(n));
        }
        return m_received;
    }
    [[nodiscard]] bool closed() const { return m_closed; }
    [[nodiscard]] int count(const std::string& text) const
    {
        int n = 0;
        for (std::size_t at = m_received.find(text); at != std::string::npos; at = m_received.find(text, at + 1))
            ++n;
        return n;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    std::string m_received;
};

// POSTs a form-encoded body (its values already encoded) to `path` from `from`, with further header
// lines ("Name: value\r\n" each); the answer parsed.
inline std::unique_ptr<ParsedAnswer> postFrom(
    int port, const char* from, const std::string& path, const std::string& body, const std::string& extraHeaders = {})
{
    using namespace std::chrono_literals;
    Raw c(port, from);
    c.send("POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" + extraHeaders
        + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    const std::string answer = c.read(10s);
    auto parsed = std::make_unique<ParsedAnswer>();
    const std::size_t bodyStart = answer.find("\r\n\r\n");
    if (answer.size() < 12 || bodyStart == std::string::npos)
        return parsed;
    parsed->status = std::stoi(answer.substr(9, 3));
    parsed->parsed = bool(parsed->doc.load_buffer(answer.data() + bodyStart + 4, answer.size() - bodyStart - 4));
    return parsed;
}

} // namespace quillora::service::test
