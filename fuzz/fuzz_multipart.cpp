// The upload path: any bytes, read as one HTTP request from a connection, go through the HTTP
// server's request handling (httplib's request and multipart parsing, the body limits, the part
// limit, the session check before a file part is kept, the parameters made of the parts) to the
// attachment upload of a real store. Whatever the request, the answer is an HTTP response, and an
// attachment is stored only by a request that carries the session's token, only with an answer
// that says so, and only as the upload code makes it (a picture encoded again, or a PDF).
//
// The store is SQLite in a temporary folder, made once per process with one user, one signed-in
// session and one document of that user. The session's token is random; the input carries
// `sessionPlaceholder` (as long as a token) wherever it means it, and the harness puts the token
// there. What a request stores is removed after it, so every input runs on the same data.

#include "Clock.h"
#include "ServiceEnvironment.h"
#include "accounts/AccountSettings.h"
#include "accounts/AccountStore.h"
#include "accounts/FacebookVerifier.h"
#include "accounts/NewAccount.h"
#include "accounts/Secrets.h"
#include "accounts/SessionStore.h"
#include "accounts/TokenSessionAuthenticator.h"
#include "actions/Actions.h"
#include "actions/Allegati.h"
#include "documents/Document.h"
#include "documents/DocumentStore.h"
#include "documents/FileStore.h"
#include "documents/StoredFile.h"
#include "http/Dispatcher.h"
#include "http/Endpoints.h"
#include "http/HttpServer.h"
#include "mail/MailAddress.h"
#include "mail/MailQueue.h"
#include "mail/OutboxMailer.h"
#include "store/DatabaseConfig.h"
#include "store/Sql.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <httplib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace quillora::service;

namespace {

constexpr std::string_view sessionPlaceholder = "SESSION-TOKEN-OF-THE-FUZZ-USER-000000000000";
static_assert(sessionPlaceholder.size() == 43, "a token's length, so that Content-Length stays true");

// Requests are judged at one instant, so that a session never expires and its use is recorded
// once, at its creation.
class FixedClock final : public Clock {
public:
    [[nodiscard]] qint64 now() const override { return 1710500000000; }
    void sleep(std::chrono::milliseconds) const override { }
};

// One connection's bytes as the front hands them to a worker; what is written is kept.
class MemoryStream final : public httplib::Stream {
public:
    explicit MemoryStream(std::string_view in)
        : m_in(in)
    {
    }
    bool is_readable() const override { return m_pos < m_in.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override
    {
        const std::size_t n = std::min(size, m_in.size() - m_pos);
        std::memcpy(ptr, m_in.data() + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        out.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "192.0.2.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 8765;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string out;

private:
    std::string_view m_in;
    std::size_t m_pos = 0;
};

void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The request log and the service's warnings would cost more than the requests.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

[[noreturn]] void setupFailed(const char* what)
{
    std::fprintf(stderr, "fuzz_multipart: %s\n", what);
    std::abort();
}

struct Service {
    QTemporaryDir dir;
    FixedClock clock;
    ActionRegistry registry;
    Store store { DatabaseConfig::sqlite(QDir(dir.path()).filePath(QStringLiteral("fuzz.sqlite"))) };
    TokenSessionAuthenticator authenticator { clock, AccountSettings {} };
    FacebookVerifier facebook { QString() };
    std::unique_ptr<MailQueue> mail;
    std::unique_ptr<ServiceEnvironment> environment;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<HttpServer> server;
    qint64 user = 0;
    qint64 document = 0;
    std::string token;

    Service()
    {
        // The upload as the service registers it (its session policy, kept answers under the
        // request id), and nothing else at that endpoint.
        const ActionRegistry all = buildActionRegistry();
        const ActionDefinition* upload = all.find(endpoints::allegati, Allegati::actionSave);
        if (!upload)
            setupFailed("the upload action is not registered");
        registry.add(*upload);

        Secrets::ensureInitialised();
        QString error;
        if (!dir.isValid() || !store.open(&error))
            setupFailed("the store did not open");
        store.transaction([&](const QSqlDatabase& tx) {
            NewAccount account;
            account.userName = QStringLiteral("fuzz.user");
            account.email = QStringLiteral("fuzz.user@example.com");
            account.nome = QStringLiteral("Mario");
            account.cognome = QStringLiteral("Rossi");
            account.idProfessione = 1;
            user = AccountStore::create(tx, account, clock.now());
            token
                = SessionStore::create(tx, user, QStringLiteral("IOS 17.2"), QStringLiteral("smartphone"), clock.now())
                      .token.toStdString();
            Document d;
            d.tipoDocumento = 1;
            d.progressivo = 1;
            d.numero = QStringLiteral("1");
            d.data = QDate(2024, 3, 15);
            document = DocumentStore::insert(tx, user, d, clock.now());
        });
        // The corpus names the user and the document by these ids.
        if (user != 1 || document != 1 || token.size() != sessionPlaceholder.size())
            setupFailed("the user, the document or the token is not the expected one");

        mail = std::make_unique<MailQueue>(store,
            std::make_unique<OutboxMailer>(QDir(dir.path()).filePath(QStringLiteral("outbox")), clock),
            MailAddress::Mailbox { QStringLiteral("Quillora"), QStringLiteral("noreply@example.com") }, clock);
        environment = std::make_unique<ServiceEnvironment>(ServiceEnvironment {
            clock, *mail, facebook, AccountSettings {}, QStringLiteral("http://127.0.0.1:8765/") });
        dispatcher = std::make_unique<Dispatcher>(registry, store, authenticator, environment.get());
        server = std::make_unique<HttpServer>(HttpServerSettings {}, *dispatcher);
    }

    // What a request left stored: removed, with the answer kept under its request id.
    void forget()
    {
        store.transaction([&](const QSqlDatabase& tx) {
            FileStore::removeOfDocument(tx, user, document, StoredFile::tipoAllegato);
            sql::exec(tx, QStringLiteral("DELETE FROM richieste_eseguite WHERE idUtente = ?"), { user });
        });
    }
};

Service* service = nullptr;

bool startsWith(const QByteArray& bytes, std::string_view prefix)
{
    return bytes.startsWith(QByteArray::fromRawData(prefix.data(), qsizetype(prefix.size())));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The service's own threads (the request log's writer, the mail queue) free what a request
    // handed them after the request has returned, which libFuzzer's leak check after each input
    // takes for a leak and runs the input again for, at a fraction of the speed. Leaks are still
    // found when the process ends, once the service is gone; a -detect_leaks given wins.
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char noLeakCheckPerInput[] = "-detect_leaks=0";
    arguments.insert(arguments.begin() + 1, noLeakCheckPerInput);
    arguments.push_back(nullptr);
    *argc = int(arguments.size() - 1);
    *argv = arguments.data();

    qInstallMessageHandler(quiet);
    QLoggingCategory::setFilterRules(QStringLiteral("quillora.*.debug=false\nquillora.*.info=false"));
    // The SQL driver and the image formats are plugins, which an application object loads.
    new QCoreApplication(*argc, *argv);
    service = new Service;
    // Gone before the SQL driver's globals are: the mail queue's thread reads the store.
    std::atexit([] { delete service; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string request(reinterpret_cast<const char*>(data), size);
    bool carriesToken = false;
    for (std::size_t at = request.find(sessionPlaceholder); at != std::string::npos;
         at = request.find(sessionPlaceholder, at + sessionPlaceholder.size())) {
        request.replace(at, sessionPlaceholder.size(), service->token);
        carriesToken = true;
    }

    MemoryStream stream(request);
    bool closed = false;
    const bool served = service->server->serve(stream, false, closed);

    // Whatever was written is an HTTP response; one that tells the client the connection closes
    // (a refusal before the body was read whole, a client that asked) closes it, as the front
    // reads it: a request that failed, or one whose connection was reported closed. The front
    // hands a worker only a whole head, so a head cut short is left out of this.
    if (!stream.out.empty() && stream.out.compare(0, 9, "HTTP/1.1 ") != 0)
        std::abort();
    const bool wholeHead = request.find("\r\n\r\n") != std::string::npos;
    const std::string_view head = std::string_view(stream.out).substr(0, stream.out.find("\r\n\r\n"));
    if (wholeHead && head.find("\r\nConnection: close\r\n") != std::string_view::npos && served && !closed)
        std::abort();
    const bool stored = FileStore::attachmentBytes(service->store.connection(), service->user) > 0;
    const bool saidStored = stream.out.compare(0, 12, "HTTP/1.1 200") == 0
        && stream.out.find("<return_cod>81</return_cod>") != std::string::npos;
    if (stored != saidStored || (stored && !carriesToken))
        std::abort();
    if (stored) {
        const QSqlDatabase db = service->store.connection();
        const std::vector<StoredFile> files = FileStore::ofDocument(db, service->user, service->document);
        if (files.size() != 1 || files.front().tipo != StoredFile::tipoAllegato)
            std::abort();
        const std::optional<StoredFile> file = FileStore::find(db, service->user, files.front().id);
        if (!file)
            std::abort();
        const QByteArray& content = file->contenuto;
        if (!startsWith(content, "\xFF\xD8\xFF") && !startsWith(content, "\x89PNG\r\n\x1A\n")
            && !startsWith(content, "%PDF-"))
            std::abort();
        service->forget();
    }
    return 0;
}
