#include "HttpServer.h"

#include "ClientAddress.h"
#include "ConnectionFront.h"
#include "Dispatcher.h"
#include "ErrorAnswers.h"
#include "FormDecoder.h"
#include "Logging.h"
#include "Messages.h"
#include "Parameters.h"
#include "RequestLogWriter.h"
#include "XmlWriter.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace quillora::service {

namespace {

using httplib::ContentReader;
using httplib::Request;
using httplib::Response;
using Clock = std::chrono::steady_clock;

// Limits the number of parts separately, because readBody() counts only content bytes and parts
// without content would never reach that limit.
constexpr std::size_t maxMultipartParts = 1000;

// What the log line of the request being served on this thread may say. Requests of one
// connection are served one after the other on one thread, so a thread-local is enough.
struct RequestLog {
    // Taken from the steady clock, so a change of the system time cannot distort the duration.
    Clock::time_point start;
    // Stays false when a request is logged without having passed the pre-routing hook; its time is
    // then shown as 0.0 ms.
    bool started = false;
    QString endpoint; // a known endpoint, else empty
    QString action; // a registered action code, else empty
};
thread_local RequestLog requestLog;

// Set while a request is served when its answer closes the connection (a refusal that left the
// body unread): httplib reports a connection closed only for its own reasons.
thread_local bool closeAfterAnswer = false;

// Builds a pattern that matches the path literally: "Tag.do" becomes "/Tag\.do", where a bare dot
// would match any character. Letters and digits are left alone because a backslash gives some of
// them a meaning, as in \d.
std::string regexForPath(const QString& endpoint)
{
    std::string pattern = "/";
    for (const char c : endpoint.toStdString()) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

void writeAnswer(Response& res, const Answer& answer)
{
    if (answer.isFile()) {
        const QByteArray& bytes = answer.fileContent();
        res.status = answer.httpStatus();
        res.set_content(bytes.constData(), std::size_t(bytes.size()), answer.fileType().toStdString());
        if (!answer.fileDisposition().isEmpty())
            res.set_header("Content-Disposition", answer.fileDisposition().toStdString());
        // A user's document: no cache keeps it, no browser guesses another type for it.
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        return;
    }
    const QByteArray xml = answer.toXml();
    res.status = answer.httpStatus();
    // set_content() copies the bytes, so the local buffer may go when the function returns.
    res.set_content(xml.constData(), std::size_t(xml.size()), Answer::contentType);
    // Answers will carry session data: no cache may keep them.
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
}

// Pages carry secrets in their address (a reset link's token): no cache keeps them, no other
// site frames them, and no Referer header passes the address on.
void writePage(Response& res, const WebPage::Response& page)
{
    res.status = page.status;
    res.set_content(page.html.constData(), std::size_t(page.html.size()), "text/html; charset=UTF-8");
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
}

// The message is escaped before it enters the markup, so its characters cannot be read as tags.
QByteArray errorPage(const QString& message)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"it\"><head><meta charset=\"utf-8\"><title>Quillora</title>"
                          "</head><body><p>%1</p></body></html>")
        .arg(XmlWriter::escaped(message))
        .toUtf8();
}

// Only a bounded run of safe characters reaches the log: paths are the client's text.
QByteArray loggable(const std::string& text, std::size_t max)
{
    // Line breaks and control characters become "_" too, so one request cannot spread over several
    // log lines. A longer text is cut to `max` characters and marked with "...".
    QByteArray out;
    for (const char c : text.substr(0, max)) {
        const bool safe = std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '_';
        out += safe ? c : '_';
    }
    if (text.size() > max)
        out += "...";
    return out;
}

// Reduces the header to its bare type for an exact comparison: "Text/XML ; charset=UTF-8" gives
// "text/xml". A missing header gives an empty string.
std::string mediaType(const Request& req)
{
    std::string type = req.get_header_value("Content-Type");
    type = type.substr(0, type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    for (char& c : type)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

// Only one member is filled: `parts` for a multipart body, `data` for any other.
struct Body {
    std::string data;
    std::vector<httplib::MultipartFormData> parts;
};

enum class BodyResult { Ok, TooLarge, Broken, NoSession };

// A body over this size is decoded only once the session it names has been checked.
constexpr std::size_t checkSessionFirstBytes = 64 * 1024;

// The parameters a session check reads, taken from a form-encoded body without decoding the
// rest of it.
void appendSessionFields(std::string_view body, Parameters& params)
{
    static constexpr std::string_view names[] = { "action=", "token=", "idUtenteInLavorazione=" };
    std::size_t start = 0;
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view field = body.substr(start, end - start);
        for (const std::string_view name : names) {
            if (field.substr(0, name.size()) == name)
                std::ignore = FormDecoder::decode(field, params);
        }
        start = end + 1;
    }
}

// Reads the whole body (bounded) before anything is judged, so that a refused request leaves
// the connection at the start of the next one. `admits` is asked, for a large body, before a
// file part of it is kept, with the query's and the text parts' parameters.
BodyResult readBody(const Request& req, Response& res, const ContentReader& reader, std::size_t limit, Body& body,
    const std::function<bool(const std::vector<httplib::MultipartFormData>&)>& admits)
{
    std::size_t total = 0;
    bool tooLarge = false;
    const auto fits = [&](std::size_t n) {
        total += n;
        tooLarge = total > limit;
        return !tooLarge;
    };
    bool ok = false;
    bool checked = !req.has_header("Transfer-Encoding")
        && std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) <= checkSessionFirstBytes;
    bool noSession = false;
    if (req.is_multipart_form_data()) {
        ok = reader(
            [&](const httplib::MultipartFormData& header) {
                if (body.parts.size() >= maxMultipartParts)
                    return tooLarge = true, false;
                if (!header.filename.empty() && !checked) {
                    checked = true;
                    if (!admits(body.parts))
                        return noSession = true, false;
                }
                body.parts.push_back(header);
                return true;
            },
            [&](const char* data, std::size_t n) {
                if (!fits(n) || body.parts.empty())
                    return false;
                body.parts.back().content.append(data, n);
                return true;
            });
    } else {
        ok = reader([&](const char* data, std::size_t n) {
            if (!fits(n))
                return false;
            body.data.append(data, n);
            return true;
        });
    }
    if (noSession)
        return BodyResult::NoSession;
    if (ok)
        return BodyResult::Ok;
    // httplib sets 413 itself when Content-Length exceeds the payload limit.
    return tooLarge || res.status == 413 ? BodyResult::TooLarge : BodyResult::Broken;
}

// The body's parameters after the query string's; false for bad encoding, with `unsupported`
// set when the body is of a kind the protocol does not use.
bool appendBody(const Request& req, const Body& body, Parameters& params, bool& unsupported)
{
    if (req.is_multipart_form_data()) {
        for (const auto& part : body.parts) {
            const auto name = FormDecoder::utf8(part.name);
            if (!name)
                return false;
            // A part without a file name is an ordinary field and must be valid UTF-8; one with a
            // file name keeps its content as raw bytes.
            if (part.filename.empty()) {
                const auto value = FormDecoder::utf8(part.content);
                if (!value)
                    return false;
                params.append(*name, *value);
                continue;
            }
            const auto fileName = FormDecoder::utf8(part.filename);
            if (!fileName)
                return false;
            // Latin-1 gives every byte a character, so the content type needs no validity check,
            // unlike the names.
            params.appendFile({ *name, *fileName, QString::fromLatin1(part.content_type),
                QByteArray(part.content.data(), qsizetype(part.content.size())) });
        }
        return true;
    }
    // An empty body is accepted whatever its Content-Type says, so a POST may carry all its
    // parameters in the query string.
    if (body.data.empty())
        return true;
    if (mediaType(req) != "application/x-www-form-urlencoded") {
        unsupported = true;
        return false;
    }
    return FormDecoder::decode(body.data, params) == FormDecoder::Result::Ok;
}

// httplib parses and answers the requests; the front owns the connections. Accepted sockets
// go straight to the front (on the accepting thread: adopting one costs a queue push), and the
// front's workers run httplib's request processing on the bytes it has read.
class FrontedServer : public httplib::Server {
public:
    ConnectionFront* front = nullptr;

    bool serve(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)
    {
        closeAfterAnswer = false;
        const bool ok = process_request(stream, closeConnection, connectionClosed, nullptr);
        if (closeAfterAnswer)
            connectionClosed = true;
        closeAfterAnswer = false;
        return ok;
    }

private:
    bool process_and_close_socket(socket_t sock) override
    {
        front->adopt(sock);
        return true;
    }
};

class OnAcceptingThread : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { }
};

} // namespace

struct HttpServer::Impl {
    Impl(const HttpServerSettings& settings, const Dispatcher& dispatcher)
        : settings(settings)
        , dispatcher(dispatcher)
        , front(settings.connections, [this](httplib::Stream& stream, bool closeConnection, bool& closed) {
            return server.serve(stream, closeConnection, closed);
        })
    {
        server.front = &front;
    }

    // A request refused before any handler: the answer, and whether the connection must close.
    struct Refusal {
        Answer answer;
        bool closeConnection = false;
    };

    // The query string's parameters, then the body's; a refusal when either cannot be read.
    // `endpoint`: the protocol endpoint whose session a large body is checked for; empty for a page.
    [[nodiscard]] std::optional<Refusal> parameters(const QString& endpoint, const Request& req, Response& res,
        const ContentReader* reader, Parameters& params) const;
    void handle(const QString& endpoint, const Request& req, Response& res, const ContentReader* reader) const;
    // The request's client: the peer, or behind a trusted proxy the client it names.
    [[nodiscard]] QString clientAddress(const Request& req) const;
    void handlePage(const WebPage& page, const Request& req, Response& res, const ContentReader* reader) const;

    FrontedServer server;
    const HttpServerSettings& settings;
    const Dispatcher& dispatcher;
    RequestLogWriter log; // outlives the front, whose workers write to it
    ConnectionFront front;
    // Must not change once the constructor has run: the page routes hold pointers to its elements.
    std::vector<WebPage> pages;
    // Filled by the socket options callback, and INVALID_SOCKET until a socket has been created.
    socket_t listenSocket = INVALID_SOCKET;
    // Guards stopRequested and listening, which listen() and stop() use from different threads.
    std::mutex mutex;
    // Never reset, so a server that has been stopped does not listen again.
    bool stopRequested = false;
    bool listening = false;
};

std::optional<HttpServer::Impl::Refusal> HttpServer::Impl::parameters(
    const QString& endpoint, const Request& req, Response& res, const ContentReader* reader, Parameters& params) const
{
    Body body;
    // The session of a large body's action is checked from the query and the text fields
    // before the body is decoded, so that a request without one costs no decoding.
    const auto admits = [&](const std::vector<httplib::MultipartFormData>& textParts) {
        Parameters early;
        const std::size_t query = req.target.find('?');
        if (query != std::string::npos)
            std::ignore = FormDecoder::decode(std::string_view(req.target).substr(query + 1), early);
        for (const auto& part : textParts) {
            const auto name = FormDecoder::utf8(part.name);
            const auto value = FormDecoder::utf8(part.content);
            if (name && value && part.filename.empty())
                early.append(*name, *value);
        }
        return endpoint.isEmpty() || dispatcher.admits(endpoint, early);
    };
    if (reader) {
        const BodyResult read = readBody(req, res, *reader, settings.connections.maxBodyBytes, body, admits);
        if (read == BodyResult::NoSession)
            return Refusal { errors::sessionRequired(), true };
        if (read != BodyResult::Ok)
            return Refusal { errors::forHttpStatus(read == BodyResult::TooLarge ? 413 : 400), true };
        if (body.data.size() > checkSessionFirstBytes && !endpoint.isEmpty()) {
            Parameters early;
            const std::size_t query = req.target.find('?');
            if (query != std::string::npos)
                std::ignore = FormDecoder::decode(std::string_view(req.target).substr(query + 1), early);
            appendSessionFields(body.data, early);
            if (!dispatcher.admits(endpoint, early))
                return Refusal { errors::sessionRequired(), false };
        }
    }
    const std::size_t query = req.target.find('?');
    if (query != std::string::npos) {
        const auto result = FormDecoder::decode(std::string_view(req.target).substr(query + 1), params);
        if (result != FormDecoder::Result::Ok) {
            return Refusal { result == FormDecoder::Result::TooManyParameters ? errors::forHttpStatus(400)
                                                                              : errors::badEncoding(),
                false };
        }
    }
    bool unsupported = false;
    if (!appendBody(req, body, params, unsupported))
        return Refusal { unsupported ? errors::forHttpStatus(415) : errors::badEncoding(), false };
    return std::nullopt;
}

QString HttpServer::Impl::clientAddress(const Request& req) const
{
    if (settings.trustedProxies.isEmpty())
        return QString::fromStdString(req.remote_addr);
    // Repeated headers count as one list, in the order they came.
    std::string forwardedFor;
    const std::size_t count = req.get_header_value_count("X-Forwarded-For");
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            forwardedFor += ',';
        forwardedFor += req.get_header_value("X-Forwarded-For", i);
    }
    return ClientAddress::of(req.remote_addr, forwardedFor, settings.trustedProxies);
}

void HttpServer::Impl::handle(
    const QString& endpoint, const Request& req, Response& res, const ContentReader* reader) const
{
    requestLog.endpoint = endpoint;
    Parameters params;
    params.setClientAddress(clientAddress(req));
    if (const auto refusal = parameters(endpoint, req, res, reader, params)) {
        writeAnswer(res, refusal->answer);
        if (refusal->closeConnection) {
            res.set_header("Connection", "close");
            closeAfterAnswer = true;
        }
        return;
    }
    requestLog.action = dispatcher.loggableAction(endpoint, params);
    writeAnswer(res, dispatcher.dispatch(endpoint, params));
}

void HttpServer::Impl::handlePage(
    const WebPage& page, const Request& req, Response& res, const ContentReader* reader) const
{
    requestLog.endpoint = page.path;
    Parameters params;
    params.setClientAddress(clientAddress(req));
    WebPage::Response response;
    if (const auto refusal = parameters(QString(), req, res, reader, params)) {
        response.status = refusal->answer.httpStatus();
        response.html = errorPage(refusal->answer.message());
        if (refusal->closeConnection) {
            res.set_header("Connection", "close");
            closeAfterAnswer = true;
        }
    } else {
        try {
            response = page.handler(reader != nullptr, params);
        } catch (const std::exception& e) {
            qCWarning(lcHttp, "/%s: page failed with %s", qUtf8Printable(page.path), typeid(e).name());
            response = { 500, errorPage(messages::internalError) };
        } catch (...) {
            qCWarning(lcHttp, "/%s: page failed with a non-standard exception", qUtf8Printable(page.path));
            response = { 500, errorPage(messages::internalError) };
        }
    }
    writePage(res, response);
}

HttpServer::HttpServer(HttpServerSettings settings, const Dispatcher& dispatcher, std::vector<WebPage> pages)
    : m_settings(std::move(settings))
    , m_impl(std::make_unique<Impl>(m_settings, dispatcher))
{
    m_impl->pages = std::move(pages);
    httplib::Server& server = m_impl->server;
    Impl* impl = m_impl.get();

    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(m_settings.connections.keepAliveMaxCount);
    server.set_keep_alive_timeout(
        std::chrono::duration_cast<std::chrono::seconds>(m_settings.connections.keepAliveTimeout).count());
    server.set_payload_max_length(m_settings.connections.maxBodyBytes);
    server.new_task_queue = [] { return new OnAcceptingThread; };
    // httplib's default sets SO_REUSEPORT on Linux, which would let a second service bind the
    // same port unnoticed; SO_REUSEADDR alone still allows a restart over TIME_WAIT.
    server.set_socket_options([impl](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        impl->listenSocket = sock;
    });

    server.set_pre_routing_handler([](const Request&, Response&) {
        requestLog = { Clock::now(), true, {}, {} };
        return httplib::Server::HandlerResponse::Unhandled;
    });

    for (const QString& endpoint : dispatcher.endpoints()) {
        const std::string pattern = regexForPath(endpoint);
        server.Get(pattern,
            [impl, endpoint](const Request& req, Response& res) { impl->handle(endpoint, req, res, nullptr); });
        server.Post(pattern, [impl, endpoint](const Request& req, Response& res, const ContentReader& reader) {
            impl->handle(endpoint, req, res, &reader);
        });
        const auto notAllowed = [endpoint](const Request&, Response& res) {
            requestLog.endpoint = endpoint;
            writeAnswer(res, errors::forHttpStatus(405));
            res.set_header("Allow", "GET, POST");
        };
        server.Put(pattern, notAllowed);
        server.Patch(pattern, notAllowed);
        server.Delete(pattern, notAllowed);
        server.Options(pattern, notAllowed);
    }
    for (const WebPage& page : impl->pages) {
        const std::string pattern = regexForPath(page.path);
        const WebPage* p = &page;
        server.Get(pattern, [impl, p](const Request& req, Response& res) { impl->handlePage(*p, req, res, nullptr); });
        server.Post(pattern, [impl, p](const Request& req, Response& res, const ContentReader& reader) {
            impl->handlePage(*p, req, res, &reader);
        });
    }

    // Errors raised by httplib itself (bad request line, unknown path, oversized form) get the
    // envelope too; answers that already carry one pass unchanged.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        writeAnswer(res, errors::forHttpStatus(res.status));
        return httplib::Server::HandlerResponse::Handled;
    }));
    server.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
        qCWarning(lcHttp, "request failed with an exception outside the dispatcher");
        writeAnswer(res, errors::forHttpStatus(500));
    });

    server.set_logger([impl](const Request& req, const Response& res) {
        const double ms = requestLog.started
            ? std::chrono::duration<double, std::milli>(Clock::now() - requestLog.start).count()
            : 0.0;
        // One buffer for the whole line; the writer's thread takes it as it is.
        QByteArray line;
        line.reserve(128);
        line += loggable(req.method, 10);
        line += ' ';
        if (requestLog.endpoint.isEmpty())
            line += loggable(req.path, 64);
        else
            line += '/' + requestLog.endpoint.toUtf8();
        line += " action=";
        line += requestLog.action.isEmpty() ? QByteArray("-") : requestLog.action.toUtf8();
        line += " status=";
        line += QByteArray::number(res.status);
        line += ' ';
        line += QByteArray::number(ms, 'f', 1);
        line += " ms";
        impl->log.write(std::move(line));
        requestLog = {};
    });
}

// stop() does not wait for listen() to return, so the thread inside listen() must have been joined
// before the object is destroyed.
HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::bind(QString* error)
{
    const std::string host = m_settings.host.toStdString();
    // Cleared so that an old error is not reported as the reason; if it is still zero after a
    // failure, the message gives no reason.
    errno = 0;
    int port = -1;
    // Port 0 lets the system choose a free port, and the number it picks is what m_port and url()
    // then use.
    if (m_settings.port == 0)
        port = m_impl->server.bind_to_any_port(host);
    else if (m_impl->server.bind_to_port(host, m_settings.port))
        port = m_settings.port;
    if (port < 0) {
        // Saved at once, because building the message may itself change errno.
        const int err = errno;
        if (error) {
            *error = QStringLiteral("cannot listen on %1:%2").arg(m_settings.host).arg(m_settings.port);
            if (err != 0)
                *error += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(err)));
        }
        return false;
    }
    // httplib listens with a backlog of 5; a burst of clients would see refused connections.
    if (m_impl->listenSocket != INVALID_SOCKET)
        ::listen(m_impl->listenSocket, SOMAXCONN);
    m_port = port;
    return true;
}

bool HttpServer::listen()
{
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->stopRequested)
            return true;
        m_impl->listening = true;
    }
    bool ok = m_impl->front.start();
    if (ok)
        ok = m_impl->server.listen_after_bind();
    // Requests under way finish before the front's threads go.
    m_impl->front.stop();
    std::lock_guard lock(m_impl->mutex);
    m_impl->listening = false;
    return ok;
}

void HttpServer::stop()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopRequested = true;
        // If listen() has not been entered, the flag set above is enough to make it return at
        // once.
        if (!m_impl->listening)
            return;
    }
    // listen() has been entered; httplib's stop() only acts once it reports running.
    while (!m_impl->server.is_running()) {
        {
            std::lock_guard lock(m_impl->mutex);
            // If listening fails immediately the server may never report running; the cleared flag
            // then ends this wait.
            if (!m_impl->listening)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_impl->server.stop();
}

bool HttpServer::serve(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)
{
    return m_impl->server.serve(stream, closeConnection, connectionClosed);
}

QString HttpServer::url() const
{
    const QString host = m_settings.host.contains(u':') ? u'[' + m_settings.host + u']' : m_settings.host;
    return QStringLiteral("http://%1:%2/").arg(host).arg(m_port);
}

} // namespace quillora::service
