// The service under load and under slow clients, as a user runs it (a quillora-service process on
// a fresh data folder):
//
//   mixed  200 clients, each on its own keep-alive connection, for --seconds (default 30): sign-in
//          5 %, the document list 30 %, the dashboard 20 %, a contact saved 20 %, an invoice saved
//          25 %. Prints per action the requests, the errors (no answer, HTTP other than 200, or a
//          negative return_cod) and the p50 and p99 latency.
//   slow   16 clients read the document list for --seconds while 0, 40 and then 500 connections
//          dribble a request's head at two bytes a second (reconnecting whenever the service
//          closes one); prints the others' requests per second, errors, p50 and p99 for each.
//
//   bench_load [--service BINARY] [--service-args "ARGS"] [--seconds N] [--scenario mixed|slow|all]
//
// BINARY defaults to the quillora-service built beside this program; ARGS (default
// "--max-connections-per-address 0": every client of the bench comes from one address, as
// behind a proxy) are further options of the service. Dribbling connections come from
// 127.0.0.2 to 127.0.0.9, the measured clients from 127.0.0.1.

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <httplib.h>
#include <pugixml.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Session {
    int port = 0;
    std::string token;
    std::string idUtente;
    std::vector<std::string> contacts;
    int year = QDate::currentDate().year();

    [[nodiscard]] httplib::Params with(httplib::Params params) const
    {
        params.emplace("token", token);
        params.emplace("idUtenteInLavorazione", idUtente);
        return params;
    }
};

std::string code(const std::string& body)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(body.data(), body.size()))
        return {};
    return doc.child("root").child("return_cod").text().get();
}

std::string field(const std::string& body, const char* parent, const char* child)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(body.data(), body.size()))
        return {};
    pugi::xml_node node = doc.child("root");
    if (parent)
        node = node.child(parent);
    return node.child(child).text().get();
}

bool ok(const httplib::Result& r)
{
    if (!r || r->status != 200)
        return false;
    const std::string c = code(r->body);
    return !c.empty() && c.front() != '-';
}

const std::string invoiceRow
    = "<row><id>0</id><nota><![CDATA[Consulenza tecnica]]></nota><idIva>1</idIva><desIva><![CDATA[22%]]></desIva>"
      "<imponibile>0</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
      "<quantita>8</quantita><sconto>0</sconto><importoUnitario>65</importoUnitario><idListino>-1</idListino>"
      "<desListino><![CDATA[]]></desListino></row>";

httplib::Params invoice(const Session& s, std::size_t contact)
{
    const QString date = QDate(s.year, 1, 1).addDays(int(contact % 300)).toString(QStringLiteral("dd/MM/yyyy"));
    return s.with({ { "action", "FA11.1" }, { "tipodoc", "1" }, { "data", date.toStdString() },
        { "oggetto", "Commessa di prova" }, { "destinatarioIdRubrica", s.contacts[contact % s.contacts.size()] },
        { "item", invoiceRow } });
}

std::unique_ptr<httplib::Client> client(int port, std::chrono::seconds timeout)
{
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_keep_alive(true);
    c->set_connection_timeout(5, 0);
    c->set_read_timeout(timeout);
    c->set_write_timeout(timeout);
    return c;
}

bool prepare(Session& s)
{
    auto c = client(s.port, 30s);
    const auto registered = c->Post("/GestioneUtente.do",
        httplib::Params { { "action", "UT66" }, { "user", "bench" }, { "password", "bench-password" },
            { "nome", "Mario" }, { "cognome", "Rossi" }, { "idProfessione", "1" }, { "email", "bench@example.com" } });
    if (!ok(registered))
        return false;
    const auto signedIn = c->Post("/GestioneUtente.do",
        httplib::Params { { "action", "UT62" }, { "user", "bench" }, { "password", "bench-password" } });
    if (!ok(signedIn))
        return false;
    s.token = field(signedIn->body, nullptr, "token");
    s.idUtente = field(signedIn->body, "profilo", "idUtente");
    for (int i = 0; i < 20; ++i) {
        const auto saved = c->Post("/GestioneRubrica.do",
            s.with({ { "action", "CO51" }, { "tipoId", "1" }, { "ragSociale", "Cliente " + std::to_string(i) } }));
        if (!ok(saved))
            return false;
        s.contacts.push_back(field(saved->body, "contatto", "id"));
    }
    for (std::size_t i = 0; i < 40; ++i) {
        if (!ok(c->Post("/GestioneDocumenti.do", invoice(s, i))))
            return false;
    }
    return true;
}

struct Samples {
    std::vector<double> ms;
    std::size_t errors = 0;
    void add(const Samples& other)
    {
        ms.insert(ms.end(), other.ms.begin(), other.ms.end());
        errors += other.errors;
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

std::string listPath(const Session& s)
{
    return "/GestioneDocumenti.do?action=FA13&token=" + s.token + "&idUtenteInLavorazione=" + s.idUtente
        + "&annoContabile=" + std::to_string(s.year) + "&pagina=1";
}

void mixed(const Session& s, int seconds)
{
    const char* const names[] = { "sign-in", "list", "dashboard", "contact save", "invoice save" };
    const int weights[] = { 5, 30, 20, 20, 25 };
    constexpr int clients = 200;
    std::vector<std::array<Samples, 5>> perClient(clients);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([&, t] {
            auto c = client(s.port, 30s);
            std::mt19937 random(std::uint32_t(t + 1));
            std::uniform_int_distribution<int> pick(0, 99);
            const std::string list = listPath(s);
            const std::string dashboard = "/GestioneDiagrammi.do?action=DI19&token=" + s.token
                + "&idUtenteInLavorazione=" + s.idUtente + "&anno=" + std::to_string(s.year);
            std::size_t n = 0;
            while (Clock::now() < end) {
                int roll = pick(random);
                int action = 0;
                while (roll >= weights[action])
                    roll -= weights[action++];
                const auto start = Clock::now();
                const httplib::Result r = [&] {
                    switch (action) {
                    case 0:
                        return c->Post("/GestioneUtente.do",
                            httplib::Params {
                                { "action", "UT62" }, { "user", "bench" }, { "password", "bench-password" } });
                    case 1:
                        return c->Get(list);
                    case 2:
                        return c->Get(dashboard);
                    case 3:
                        return c->Post("/GestioneRubrica.do",
                            s.with({ { "action", "CO51" }, { "tipoId", "1" },
                                { "ragSociale", "Carico " + std::to_string(t) + "-" + std::to_string(n) } }));
                    default:
                        return c->Post("/GestioneDocumenti.do", invoice(s, std::size_t(t) + n));
                    }
                }();
                ++n;
                Samples& samples = perClient[std::size_t(t)][std::size_t(action)];
                samples.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!ok(r))
                    ++samples.errors;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    std::printf(
        "mixed load: %d clients for %d s (a loaded shared machine: figures vary between runs)\n", clients, seconds);
    std::printf("%-14s %9s %8s %8s %10s %10s\n", "action", "requests", "errors", "error %", "p50 ms", "p99 ms");
    Samples all;
    for (std::size_t a = 0; a < 5; ++a) {
        Samples merged;
        for (const auto& perAction : perClient)
            merged.add(perAction[a]);
        all.add(merged);
        std::printf("%-14s %9zu %8zu %8.2f %10.1f %10.1f\n", names[a], merged.ms.size(), merged.errors,
            merged.ms.empty() ? 0.0 : 100.0 * double(merged.errors) / double(merged.ms.size()),
            percentile(merged.ms, 0.50), percentile(merged.ms, 0.99));
    }
    std::printf("%-14s %9zu %8zu %8.2f %10.1f %10.1f   %.0f requests/s\n", "all", all.ms.size(), all.errors,
        all.ms.empty() ? 0.0 : 100.0 * double(all.errors) / double(all.ms.size()), percentile(all.ms, 0.50),
        percentile(all.ms, 0.99), double(all.ms.size()) / seconds);
}

// Connections that send a request's head two bytes a second, reopened when the service ends one.
class Dribblers {
public:
    Dribblers(int port, int count)
        : m_port(port)
    {
        for (int i = 0; i < count; ++i)
            m_sockets.push_back({ -1, 0, i });
        m_thread = std::thread([this] { run(); });
    }
    ~Dribblers()
    {
        m_stop = true;
        m_thread.join();
        for (const Socket& s : m_sockets) {
            if (s.fd >= 0)
                ::close(s.fd);
        }
    }
    [[nodiscard]] std::size_t reopened() const { return m_reopened; }

private:
    struct Socket {
        int fd;
        std::size_t sent;
        int index;
    };
    void open(Socket& s)
    {
        s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        const std::string from = "127.0.0." + std::to_string(2 + s.index % 8);
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        ::bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(std::uint16_t(m_port));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        ::connect(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        s.sent = 0;
    }
    void run()
    {
        const std::string head = "GET /TipoLogica.do?action=160 HTTP/1.1\r\nHost: bench\r\nX-Padding: "
            + std::string(4000, 'a') + "\r\n\r\n";
        while (!m_stop) {
            for (Socket& s : m_sockets) {
                if (s.fd < 0) {
                    open(s);
                    continue;
                }
                char sink[4096];
                const ssize_t got = ::recv(s.fd, sink, sizeof(sink), MSG_DONTWAIT);
                const bool ended
                    = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
                if (ended || got > 0
                    || ::send(s.fd, head.data() + s.sent % head.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                    if (errno == EAGAIN || errno == EINPROGRESS)
                        continue;
                    ::close(s.fd);
                    s.fd = -1;
                    ++m_reopened;
                    continue;
                }
                ++s.sent;
            }
            std::this_thread::sleep_for(500ms);
        }
    }
    int m_port;
    std::vector<Socket> m_sockets;
    std::atomic<bool> m_stop { false };
    std::atomic<std::size_t> m_reopened { 0 };
    std::thread m_thread;
};

void slow(const Session& s, int seconds)
{
    std::printf("slow clients: 16 clients read the document list for %d s beside dribbling connections\n"
                "(a loaded shared machine: figures vary between runs)\n",
        seconds);
    std::printf("%-12s %10s %8s %10s %10s %12s\n", "dribbling", "requests/s", "errors", "p50 ms", "p99 ms", "reopened");
    for (const int count : { 0, 40, 500 }) {
        Dribblers dribblers(s.port, count);
        std::this_thread::sleep_for(1s); // let them connect and start
        std::vector<Samples> perClient(16);
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < perClient.size(); ++t) {
            threads.emplace_back([&, t] {
                auto c = client(s.port, 5s);
                const std::string list = listPath(s);
                while (Clock::now() < end) {
                    const auto start = Clock::now();
                    const auto r = c->Get(list);
                    perClient[t].ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (!ok(r))
                        ++perClient[t].errors;
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        Samples all;
        for (const Samples& p : perClient)
            all.add(p);
        std::printf("%-12d %10.0f %8zu %10.1f %10.1f %12zu\n", count, double(all.ms.size()) / seconds, all.errors,
            percentile(all.ms, 0.50), percentile(all.ms, 0.99), dribblers.reopened());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString service = QCoreApplication::applicationDirPath() + QStringLiteral("/../service/quillora-service");
    QStringList serviceArgs { QStringLiteral("--max-connections-per-address"), QStringLiteral("0") };
    int seconds = 30;
    QString scenario = QStringLiteral("all");
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--service")
            service = args[i + 1];
        else if (args[i] == u"--service-args")
            serviceArgs = args[i + 1].split(u' ', Qt::SkipEmptyParts);
        else if (args[i] == u"--seconds")
            seconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--scenario")
            scenario = args[i + 1];
    }
    if (args.size() % 2 == 0) {
        std::fprintf(stderr,
            "usage: bench_load [--service BINARY] [--service-args \"ARGS\"] [--seconds N] "
            "[--scenario mixed|slow|all]\n");
        return 2;
    }

    QTemporaryDir dir;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(service,
        QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dir.path() }
            + serviceArgs);
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "bench_load: cannot start %s\n", qPrintable(service));
        return 1;
    }
    Session session;
    const QRegularExpression listening(QStringLiteral("listening on http://[^:]+:(\\d+)/"));
    QByteArray out;
    while (session.port == 0 && process.waitForReadyRead(10000)) {
        out += process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch())
            session.port = match.captured(1).toInt();
    }
    int rc = 0;
    if (session.port == 0 || !prepare(session)) {
        std::fprintf(stderr, "bench_load: the service did not start or refused the set-up\n");
        rc = 1;
    } else {
        if (scenario == u"mixed" || scenario == u"all")
            mixed(session, seconds);
        if (scenario == u"slow" || scenario == u"all")
            slow(session, std::max(5, seconds / 3));
    }
    process.terminate();
    process.waitForFinished(10000);
    return rc;
}
