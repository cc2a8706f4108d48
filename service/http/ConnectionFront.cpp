#include "ConnectionFront.h"

#include "Answer.h"
#include "ErrorAnswers.h"
#include "Logging.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quillora::service {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t readChunk = 64 * 1024;
constexpr std::size_t maxChunkLine = 1024;
constexpr std::chrono::milliseconds tick { 100 };
constexpr std::chrono::milliseconds lingerAfterRefusal { 1000 };

enum class State {
    Idle, // between requests: nothing read yet
    Reading, // part of a request has arrived
    Busy, // a worker serves the request
    Writing, // the answer is being sent
    Closing, // the answer is sent and the write side shut; what still arrives is discarded
};

struct Connection {
    int fd = -1;
    std::string address;
    int port = 0;
    std::string localAddress;
    int localPort = 0;
    // Written by a worker only while Busy, and last when it hands an idle connection back itself;
    // the deadline is written before it.
    std::atomic<State> state { State::Idle };
    Clock::time_point deadline;
    std::string in; // bytes read and not yet served
    std::string out; // answer bytes not yet sent
    std::size_t sent = 0; // of `out`
    std::size_t served = 0; // requests of this connection so far
    bool closeAfterWrite = false;

    // The framing of the request at the start of `in`.
    bool headParsed = false;
    std::size_t headEnd = 0;
    bool chunked = false;
    std::size_t contentLength = 0;
    std::size_t chunkCursor = 0; // where the next chunk's size line starts
    std::size_t chunkTotal = 0; // chunk data so far
    std::size_t requestEnd = 0; // once complete: the request's length in `in`
    std::size_t reserved = 0; // body bytes counted in flight

    void resetFrame()
    {
        headParsed = false;
        headEnd = contentLength = chunkCursor = chunkTotal = requestEnd = 0;
        chunked = false;
    }
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::size_t> decimal(std::string_view s)
{
    if (s.empty() || s.size() > 18)
        return std::nullopt;
    std::size_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + std::size_t(c - '0');
    }
    return n;
}

std::optional<std::size_t> hexadecimal(std::string_view s)
{
    if (s.empty() || s.size() > 8)
        return std::nullopt;
    std::size_t n = 0;
    for (const char c : s) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'a' && c <= 'f')                              ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')                              ? c - 'A' + 10
                                                                  : -1;
        if (d < 0)
            return std::nullopt;
        n = n * 16 + std::size_t(d);
    }
    return n;
}

const char* reason(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// A refusal of the front: the service's envelope, and the connection closes after it.
std::string refusal(int status)
{
    const QByteArray xml = errors::forHttpStatus(status).toXml();
    std::string bytes = "HTTP/1.1 " + std::to_string(status) + ' ' + reason(status) + "\r\n";
    bytes += "Content-Type: " + std::string(Answer::contentType) + "\r\n";
    bytes += "Content-Length: " + std::to_string(xml.size()) + "\r\n";
    bytes += "Cache-Control: no-store\r\nConnection: close\r\n";
    if (status == 503)
        bytes += "Retry-After: 1\r\n";
    bytes += "\r\n";
    bytes.append(xml.constData(), std::size_t(xml.size()));
    return bytes;
}

void peer(int fd, bool remote, std::string& address, int& port)
{
    sockaddr_storage addr {};
    socklen_t len = sizeof(addr);
    const int rc = remote ? getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                          : getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (rc != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
        port = ntohs(a->sin6_port);
    }
    address = text;
}

// The request's bytes for the worker; what it writes is gathered for the event thread to send.
class BufferedStream : public httplib::Stream {
public:
    explicit BufferedStream(Connection& c)
        : m_c(c)
    {
    }
    bool is_readable() const override { return m_pos < m_c.requestEnd; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override
    {
        const std::size_t n = std::min(size, m_c.requestEnd - m_pos);
        std::memcpy(ptr, m_c.in.data() + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        m_c.out.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = m_c.address;
        port = m_c.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = m_c.localAddress;
        port = m_c.localPort;
    }
    socket_t socket() const override { return m_c.fd; }

private:
    Connection& m_c;
    std::size_t m_pos = 0;
};

enum class Frame { Incomplete, Complete, Refused };

} // namespace

struct ConnectionFront::Impl {
    Impl(ConnectionLimits limits, Serve serve)
        : limits(limits)
        , serve(std::move(serve))
    {
    }

    // The event thread's own.
    void run();
    void take(int fd);
    void onEvent(Connection& c, std::uint32_t events);
    void readFrom(Connection& c);
    [[nodiscard]] std::size_t cap() const { return limits.maxHeadBytes + limits.maxBodyBytes + maxChunkLine + 2; }
    Frame frame(Connection& c, int& status);
    [[nodiscard]] std::optional<int> parseHead(Connection& c);
    void proceed(Connection& c);
    void dispatch(Connection& c);
    void refuse(Connection& c, int status);
    void flush(Connection& c);
    void afterWrite(Connection& c);
    void arm(Connection& c, std::uint32_t events);
    void close(Connection& c);
    void expire(Clock::time_point now);
    void wake();

    // The workers'.
    void work();
    [[nodiscard]] bool finishHere(Connection& c);

    ConnectionLimits limits;
    Serve serve;
    int epoll = -1;
    int event = -1;
    std::thread loop;
    std::vector<std::thread> workers;
    std::unordered_map<int, std::unique_ptr<Connection>> connections;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::vector<char> readBuffer = std::vector<char>(readChunk);
    std::atomic<std::size_t> inFlight { 0 };

    std::mutex mutex; // guards what follows
    std::vector<int> adopted;
    std::vector<Connection*> returned;
    bool stopLoop = false;

    std::mutex jobsMutex; // guards what follows
    std::condition_variable jobsReady;
    std::deque<Connection*> jobs;
    bool stopWorkers = false;
};

ConnectionFront::ConnectionFront(ConnectionLimits limits, Serve serve)
    : m_impl(std::make_unique<Impl>(limits, std::move(serve)))
{
}

ConnectionFront::~ConnectionFront()
{
    stop();
}

bool ConnectionFront::start()
{
    Impl& d = *m_impl;
    d.epoll = epoll_create1(EPOLL_CLOEXEC);
    d.event = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d.epoll < 0 || d.event < 0)
        return false;
    epoll_event ev {};
    ev.events = EPOLLIN;
    ev.data.fd = d.event;
    if (epoll_ctl(d.epoll, EPOLL_CTL_ADD, d.event, &ev) != 0)
        return false;
    for (int i = 0; i < std::max(1, d.limits.workers); ++i)
        d.workers.emplace_back([&d] { d.work(); });
    d.loop = std::thread([&d] { d.run(); });
    return true;
}

void ConnectionFront::adopt(int socket)
{
    Impl& d = *m_impl;
    {
        std::lock_guard lock(d.mutex);
        if (!d.stopLoop && d.loop.joinable()) {
            d.adopted.push_back(socket);
            d.wake();
            return;
        }
    }
    ::close(socket);
}

void ConnectionFront::stop()
{
    Impl& d = *m_impl;
    if (d.loop.joinable()) {
        {
            std::lock_guard lock(d.mutex);
            d.stopLoop = true;
        }
        d.wake();
        d.loop.join();
    }
    // The requests under way finish; their answers get one last chance to leave.
    {
        std::lock_guard lock(d.jobsMutex);
        d.stopWorkers = true;
    }
    d.jobsReady.notify_all();
    for (std::thread& t : d.workers)
        t.join();
    d.workers.clear();
    for (auto& [fd, c] : d.connections) {
        if (c->sent < c->out.size())
            (void)send(fd, c->out.data() + c->sent, c->out.size() - c->sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
    }
    d.connections.clear();
    for (const int fd : d.adopted)
        ::close(fd);
    d.adopted.clear();
    if (d.epoll >= 0)
        ::close(d.epoll);
    if (d.event >= 0)
        ::close(d.event);
    d.epoll = d.event = -1;
}

void ConnectionFront::Impl::wake()
{
    const std::uint64_t one = 1;
    (void)!::write(event, &one, sizeof(one));
}

void ConnectionFront::Impl::run()
{
    std::vector<epoll_event> events(256);
    Clock::time_point nextScan = Clock::now() + tick;
    for (;;) {
        const int n = epoll_wait(epoll, events.data(), int(events.size()), int(tick.count()));
        std::vector<int> newSockets;
        std::vector<Connection*> back;
        {
            std::lock_guard lock(mutex);
            if (stopLoop)
                return;
            newSockets.swap(adopted);
            back.swap(returned);
        }
        for (const int fd : newSockets)
            take(fd);
        for (Connection* c : back) {
            // A worker is done with it: send what it wrote, then the next request or the wait.
            c->state = State::Writing;
            c->deadline = Clock::now() + limits.writeTimeout;
            flush(*c);
        }
        for (int i = 0; i < n; ++i) {
            if (events[std::size_t(i)].data.fd == event) {
                std::uint64_t count = 0;
                (void)!::read(event, &count, sizeof(count));
                continue;
            }
            const auto it = connections.find(events[std::size_t(i)].data.fd);
            if (it != connections.end())
                onEvent(*it->second, events[std::size_t(i)].events);
        }
        const Clock::time_point now = Clock::now();
        if (now >= nextScan) {
            expire(now);
            nextScan = now + tick;
        }
    }
}

void ConnectionFront::Impl::take(int fd)
{
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    peer(fd, true, c->address, c->port);
    peer(fd, false, c->localAddress, c->localPort);
    std::size_t& fromAddress = perAddress[c->address];
    if (connections.size() >= limits.maxConnections
        || (limits.maxConnectionsPerAddress > 0 && fromAddress >= limits.maxConnectionsPerAddress)) {
        // Refused at once: nothing of this connection is read or kept.
        const std::string bytes = refusal(503);
        (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        if (fromAddress == 0)
            perAddress.erase(c->address);
        return;
    }
    ++fromAddress;
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    c->state = State::Idle;
    c->deadline = Clock::now() + limits.requestTimeout;
    Connection& ref = *c;
    connections.emplace(fd, std::move(c));
    epoll_event ev {};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.fd = fd;
    if (epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev) != 0)
        close(ref);
}

void ConnectionFront::Impl::arm(Connection& c, std::uint32_t events)
{
    epoll_event ev {};
    ev.events = events | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.fd = c.fd;
    if (epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &ev) != 0)
        close(c);
}

void ConnectionFront::Impl::close(Connection& c)
{
    if (c.reserved > 0) {
        inFlight -= c.reserved;
        c.reserved = 0;
    }
    const auto it = perAddress.find(c.address);
    if (it != perAddress.end() && --it->second == 0)
        perAddress.erase(it);
    epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    const int fd = c.fd;
    ::close(fd);
    connections.erase(fd); // c is gone from here on
}

void ConnectionFront::Impl::onEvent(Connection& c, std::uint32_t events)
{
    switch (c.state) {
    case State::Writing:
        if (events & (EPOLLERR | EPOLLHUP))
            return close(c);
        return flush(c);
    case State::Closing: {
        char sink[4096];
        for (;;) {
            const ssize_t n = recv(c.fd, sink, sizeof(sink), 0);
            if (n > 0)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return arm(c, EPOLLIN);
            return close(c);
        }
    }
    case State::Idle:
    case State::Reading:
        return readFrom(c);
    case State::Busy:
        return; // not armed while a worker has it
    }
}

void ConnectionFront::Impl::readFrom(Connection& c)
{
    bool ended = false;
    for (;;) {
        // Never more than the request may need: the head and the body's limit.
        if (c.in.size() >= cap())
            break;
        // Read into the loop's own buffer: a connection keeps only what it has received.
        const std::size_t want = std::min(readBuffer.size(), cap() - c.in.size());
        const ssize_t n = recv(c.fd, readBuffer.data(), want, 0);
        if (n > 0) {
            c.in.append(readBuffer.data(), std::size_t(n));
            if (std::size_t(n) < want)
                break;
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            ended = true;
        break;
    }
    if (ended && c.in.empty())
        return close(c);
    if (c.state == State::Idle && !c.in.empty()) {
        c.state = State::Reading;
        c.deadline = Clock::now() + limits.requestTimeout;
    }
    proceed(c);
    // A peer that has closed its side cannot send the rest of a request.
    if (ended) {
        const auto it = connections.find(c.fd);
        if (it != connections.end() && it->second.get() == &c && c.state == State::Reading)
            close(c);
    }
}

// Frames what has arrived: a whole request goes to a worker, a refused one is answered, else
// the connection waits for more.
void ConnectionFront::Impl::proceed(Connection& c)
{
    int status = 0;
    switch (frame(c, status)) {
    case Frame::Complete:
        return dispatch(c);
    case Frame::Refused:
        return refuse(c, status);
    case Frame::Incomplete:
        // Chunk framing that takes more room than any allowed body.
        if (c.in.size() >= cap())
            return refuse(c, 413);
        if (c.in.empty() && c.state != State::Idle) {
            c.state = State::Idle;
            c.deadline = Clock::now() + limits.keepAliveTimeout;
        }
        return arm(c, EPOLLIN);
    }
}

std::optional<int> ConnectionFront::Impl::parseHead(Connection& c)
{
    const std::string_view buffer(c.in);
    const std::size_t end = buffer.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return c.in.size() > limits.maxHeadBytes ? std::optional<int>(431) : std::nullopt;
    if (end + 4 > limits.maxHeadBytes)
        return 431;
    // The request line stays; header lines are checked one by one, and Range, If-Range and
    // Expect are left out of what the worker reads.
    std::string head;
    std::size_t lineStart = buffer.find("\r\n");
    head.append(buffer.substr(0, lineStart + 2));
    if (buffer.substr(0, lineStart).find('\n') != std::string_view::npos)
        return 400;
    int lengths = 0;
    int codings = 0;
    bool expectContinue = false;
    std::size_t length = 0;
    lineStart += 2;
    while (lineStart < end + 2) {
        const std::size_t lineEnd = buffer.find("\r\n", lineStart);
        const std::string_view line = buffer.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        // A bare LF, a folded line or a name without its colon: two readers could frame it apart.
        if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos)
            return 400;
        if (line.empty() || line.front() == ' ' || line.front() == '\t')
            return 400;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || line[colon - 1] == ' ' || line[colon - 1] == '\t')
            return 400;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "Content-Length")) {
            const auto n = decimal(value);
            if (!n || ++lengths > 1)
                return 400;
            length = *n;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            if (++codings > 1 || !equalsIgnoringCase(value, "chunked"))
                return codings > 1 ? 400 : 501;
        } else if (equalsIgnoringCase(name, "Expect")) {
            if (!equalsIgnoringCase(value, "100-continue"))
                return 400;
            expectContinue = true;
            continue;
        } else if (equalsIgnoringCase(name, "Range") || equalsIgnoringCase(name, "If-Range")) {
            continue;
        }
        head.append(line);
        head.append("\r\n");
    }
    if (lengths > 0 && codings > 0)
        return 400;
    if (length > limits.maxBodyBytes)
        return 413;
    head.append("\r\n");
    c.in.replace(0, end + 4, head);
    c.headParsed = true;
    c.headEnd = head.size();
    c.chunked = codings > 0;
    c.contentLength = length;
    c.chunkCursor = c.headEnd;
    // Bodies in flight are bounded together: one that does not fit now is refused, not queued.
    if (length > 0) {
        if (inFlight + length > limits.bodiesInFlightBytes)
            return 503;
        inFlight += length;
        c.reserved = length;
    }
    if (expectContinue && length > 0 && c.in.size() < c.headEnd + length)
        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
    return 0;
}

Frame ConnectionFront::Impl::frame(Connection& c, int& status)
{
    if (c.in.empty())
        return Frame::Incomplete;
    if (!c.headParsed) {
        const std::optional<int> refused = parseHead(c);
        if (!refused)
            return Frame::Incomplete;
        if (*refused != 0) {
            status = *refused;
            return Frame::Refused;
        }
        if (!c.out.empty()) {
            // "100 Continue": small, and the client waits for it before it sends more.
            (void)send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            c.out.clear();
        }
        // A body's allowance grows with its declared length.
        c.deadline += std::chrono::milliseconds(c.contentLength * 1000 / limits.minBodyBytesPerSecond);
    }
    if (!c.chunked) {
        if (c.in.size() < c.headEnd + c.contentLength)
            return Frame::Incomplete;
        c.requestEnd = c.headEnd + c.contentLength;
        return Frame::Complete;
    }
    const std::string_view buffer(c.in);
    for (;;) {
        const std::size_t lineEnd = buffer.find("\r\n", c.chunkCursor);
        if (lineEnd == std::string_view::npos) {
            if (buffer.size() - c.chunkCursor > maxChunkLine)
                return status = 400, Frame::Refused;
            return Frame::Incomplete;
        }
        std::string_view line = buffer.substr(c.chunkCursor, lineEnd - c.chunkCursor);
        line = trimmed(line.substr(0, line.find(';')));
        const auto size = hexadecimal(line);
        if (!size)
            return status = 400, Frame::Refused;
        if (*size == 0) {
            // The last chunk and the empty line; trailer fields are refused, as the parser
            // behind the front refuses them.
            const std::size_t at = lineEnd + 2;
            if (buffer.size() < at + 2)
                return Frame::Incomplete;
            if (buffer.substr(at, 2) != "\r\n")
                return status = 400, Frame::Refused;
            c.requestEnd = at + 2;
            return Frame::Complete;
        }
        if (c.chunkTotal + *size > limits.maxBodyBytes)
            return status = 413, Frame::Refused;
        const std::size_t dataEnd = lineEnd + 2 + *size;
        if (buffer.size() < dataEnd + 2)
            return Frame::Incomplete;
        if (buffer.substr(dataEnd, 2) != "\r\n")
            return status = 400, Frame::Refused;
        c.chunkTotal += *size;
        c.chunkCursor = dataEnd + 2;
    }
}

void ConnectionFront::Impl::dispatch(Connection& c)
{
    c.state = State::Busy;
    bool queued = false;
    {
        std::lock_guard lock(jobsMutex);
        // Whole requests waiting for a worker are bounded too.
        if (jobs.size() < std::size_t(std::max(1, limits.workers)) * 64) {
            jobs.push_back(&c);
            queued = true;
        }
    }
    // Woken after the lock is released, the worker does not wait for it again at once.
    if (queued)
        jobsReady.notify_one();
    else
        refuse(c, 503);
}

void ConnectionFront::Impl::refuse(Connection& c, int status)
{
    if (status == 408 || status >= 500)
        qCInfo(lcHttp, "a connection was refused with %d", status);
    c.in.clear();
    c.resetFrame();
    c.out = refusal(status);
    c.sent = 0;
    c.closeAfterWrite = true;
    c.state = State::Writing;
    c.deadline = Clock::now() + limits.writeTimeout;
    flush(c);
}

void ConnectionFront::Impl::flush(Connection& c)
{
    while (c.sent < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.sent += std::size_t(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return arm(c, EPOLLOUT);
        return close(c);
    }
    c.out.clear();
    if (c.out.capacity() > readChunk)
        std::string().swap(c.out);
    c.sent = 0;
    afterWrite(c);
}

void ConnectionFront::Impl::afterWrite(Connection& c)
{
    if (c.closeAfterWrite) {
        // What the client still sends (a refused body) is read and dropped for a moment, so that
        // closing does not reset the connection before the client has read the answer.
        shutdown(c.fd, SHUT_WR);
        c.in.clear();
        c.state = State::Closing;
        c.deadline = Clock::now() + lingerAfterRefusal;
        return arm(c, EPOLLIN);
    }
    c.state = c.in.empty() ? State::Idle : State::Reading;
    c.deadline = Clock::now() + (c.in.empty() ? limits.keepAliveTimeout : limits.requestTimeout);
    proceed(c);
}

void ConnectionFront::Impl::expire(Clock::time_point now)
{
    std::vector<Connection*> late;
    for (auto& [fd, c] : connections) {
        if (c->state != State::Busy && c->deadline <= now)
            late.push_back(c.get());
    }
    for (Connection* c : late) {
        if (c->state == State::Reading)
            refuse(*c, 408);
        else
            close(*c);
    }
}

void ConnectionFront::Impl::work()
{
    for (;;) {
        Connection* c = nullptr;
        {
            std::unique_lock lock(jobsMutex);
            jobsReady.wait(lock, [this] { return stopWorkers || !jobs.empty(); });
            if (jobs.empty())
                return;
            c = jobs.front();
            jobs.pop_front();
        }
        ++c->served;
        const bool closeConnection = c->served >= limits.keepAliveMaxCount;
        bool closed = false;
        bool ok = false;
        BufferedStream stream(*c);
        try {
            ok = serve(stream, closeConnection, closed);
        } catch (...) {
            ok = false;
        }
        c->in.erase(0, c->requestEnd);
        if (c->in.empty() && c->in.capacity() > readChunk)
            std::string().swap(c->in); // a large body's room goes back
        c->resetFrame();
        if (c->reserved > 0) {
            inFlight -= c->reserved;
            c->reserved = 0;
        }
        c->closeAfterWrite = !ok || closed || closeConnection;
        if (finishHere(*c))
            continue;
        {
            std::lock_guard lock(mutex);
            returned.push_back(c);
        }
        wake();
    }
}

// The common case without a detour through the event thread: the answer leaves at once and the
// connection, with nothing more to serve, waits for its next request. False leaves the rest
// (a partial write, a close, a pipelined request) to the event thread.
bool ConnectionFront::Impl::finishHere(Connection& c)
{
    if (c.closeAfterWrite || !c.in.empty())
        return false;
    while (c.sent < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return false;
        c.sent += std::size_t(n);
    }
    c.out.clear();
    if (c.out.capacity() > readChunk)
        std::string().swap(c.out);
    c.sent = 0;
    epoll_event ev {};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.fd = c.fd;
    c.deadline = Clock::now() + limits.keepAliveTimeout;
    c.state = State::Idle;
    // From here on the event thread owns the connection again; it is not touched below. Should
    // arming fail, the idle deadline closes the connection.
    (void)epoll_ctl(epoll, EPOLL_CTL_MOD, ev.data.fd, &ev);
    return true;
}

} // namespace quillora::service
