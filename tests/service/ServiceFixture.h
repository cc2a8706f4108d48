#pragma once

// Shared by the service tests: a service on a free loopback port with a fresh database (its
// options parsed from a command line, as quillora-service parses them), an HTTP client for it,
// the answer parsed by a real XML parser, and the account requests most tests begin with.

#include "Clock.h"
#include "QuilloraService.h"
#include "ScratchDatabase.h"
#include "mail/MailQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <thread>

namespace quillora::service::test {

struct ParsedAnswer {
    int status = 0;
    std::string contentType;
    pugi::xml_document doc;
    bool parsed = false;

    [[nodiscard]] pugi::xml_node root() const { return doc.child("root"); }
    [[nodiscard]] QString code() const { return QString::fromUtf8(root().child("return_cod").text().get()); }
    [[nodiscard]] QString message() const { return QString::fromUtf8(root().child("return_mes").text().get()); }
    // The text of a child of the root, or of root/parent/child.
    [[nodiscard]] QString text(const char* child) const { return QString::fromUtf8(root().child(child).text().get()); }
    [[nodiscard]] QString text(const char* parent, const char* child) const
    {
        return QString::fromUtf8(root().child(parent).child(child).text().get());
    }
    [[nodiscard]] QString text(const char* parent, const char* child, const char* grandchild) const
    {
        return QString::fromUtf8(root().child(parent).child(child).child(grandchild).text().get());
    }
};

inline std::unique_ptr<ParsedAnswer> parse(const httplib::Result& result)
{
    auto answer = std::make_unique<ParsedAnswer>();
    if (!result)
        return answer;
    answer->status = result->status;
    answer->contentType = result->get_header_value("Content-Type");
    answer->parsed = bool(answer->doc.load_buffer(result->body.data(), result->body.size()));
    return answer;
}

// Request parameters by name; httplib form-encodes them.
using Form = std::multimap<std::string, std::string>;

class RunningService {
public:
    // `arguments`: further command-line options; `clock` null: the system clock; `dataDir`: a
    // folder that outlives the service, for a test that starts a second one on the same data
    // (empty: a temporary folder of its own).
    explicit RunningService(
        const QStringList& arguments = {}, std::shared_ptr<const Clock> clock = nullptr, const QString& dataDir = {})
        : m_path(dataDir.isEmpty() ? m_dir.path() : dataDir)
    {
        // On the PostgreSQL run, a scratch database of its own, shared by the services started on
        // the same data folder; a --database among the arguments wins.
        QString database = QDir(m_path).filePath(QStringLiteral("test.sqlite"));
        if (ScratchDatabase::postgresRun()) {
            m_scratch = scratchFor(m_path);
            database = m_scratch->url();
        }
        const QStringList commandLine = QStringList { QStringLiteral("quillora-service"), QStringLiteral("--port"),
            QStringLiteral("0"), QStringLiteral("--threads"), QStringLiteral("4"), QStringLiteral("--data-dir"), m_path,
            QStringLiteral("--database"), database }
            + arguments;
        const ParsedServiceOptions parsed = ServiceOptions::parse(commandLine);
        if (parsed.outcome != ParsedServiceOptions::Outcome::Run) {
            qWarning("bad test options: %s", qPrintable(parsed.text));
            return;
        }
        m_service = std::make_unique<QuilloraService>(parsed.options, std::move(clock));
        QString error;
        m_started = m_service->start(&error);
        if (!m_started) {
            qWarning("service did not start: %s", qPrintable(error));
            return;
        }
        m_thread = std::thread([this] { m_service->serve(); });
    }

    ~RunningService()
    {
        if (m_started) {
            m_service->stop();
            m_thread.join();
        }
    }

    [[nodiscard]] bool started() const { return m_started; }
    [[nodiscard]] int port() const { return m_service->port(); }
    [[nodiscard]] QuilloraService& service() const { return *m_service; }
    [[nodiscard]] QString dataDir() const { return m_path; }
    [[nodiscard]] QString databaseFile() const { return QDir(m_path).filePath(QStringLiteral("test.sqlite")); }
    [[nodiscard]] QString outboxDir() const { return QDir(m_path).filePath(QStringLiteral("outbox")); }
    // The .eml files written so far, once the mail queue has delivered what it holds.
    [[nodiscard]] QStringList outbox() const
    {
        m_service->mail().flush();
        return QDir(outboxDir()).entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name);
    }

    [[nodiscard]] std::unique_ptr<httplib::Client> client() const
    {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port());
        c->set_keep_alive(false);
        c->set_read_timeout(10, 0);
        return c;
    }

    // POSTs the form to /GestioneUtente.do.
    [[nodiscard]] std::unique_ptr<ParsedAnswer> utente(const Form& form) const
    {
        return parse(client()->Post("/GestioneUtente.do", httplib::Params(form.begin(), form.end())));
    }

    // A registration form with valid values, then `changes` on top (an empty value removes).
    [[nodiscard]] static Form registration(const std::string& user, const Form& changes = {})
    {
        Form form { { "action", "UT66" }, { "user", user }, { "password", "password-" + user }, { "nome", "Mario" },
            { "cognome", "Rossi" }, { "idProfessione", "2" }, { "email", user + "@example.com" },
            { "codPromozione", " " } };
        for (const auto& [name, value] : changes) {
            form.erase(name);
            if (!value.empty())
                form.emplace(name, value);
        }
        return form;
    }
    [[nodiscard]] std::unique_ptr<ParsedAnswer> signIn(const std::string& user, const std::string& password) const
    {
        return utente({ { "action", "UT62" }, { "user", user }, { "password", password }, { "device", "IOS 17.2" },
            { "appType", "smartphone" } });
    }
    [[nodiscard]] std::unique_ptr<ParsedAnswer> reload(const QString& token, const QString& idUtente) const
    {
        return utente({ { "action", "UT64" }, { "token", token.toStdString() },
            { "idUtenteInLavorazione", idUtente.toStdString() } });
    }

private:
    // The scratch database of a data folder, made on first use and dropped when the application
    // object goes (while Qt's SQL drivers are still there), or with its last service if later.
    static std::map<QString, std::shared_ptr<ScratchDatabase>>& scratchDatabases()
    {
        static std::map<QString, std::shared_ptr<ScratchDatabase>> databases;
        return databases;
    }
    static std::shared_ptr<ScratchDatabase> scratchFor(const QString& dataDir)
    {
        if (scratchDatabases().empty())
            qAddPostRoutine([] { scratchDatabases().clear(); });
        std::shared_ptr<ScratchDatabase>& d = scratchDatabases()[dataDir];
        if (!d)
            d = std::make_shared<ScratchDatabase>(*ScratchDatabase::server());
        return d;
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<ScratchDatabase> m_scratch; // outlives the service, whose connections go first
    std::unique_ptr<QuilloraService> m_service;
    std::thread m_thread;
    bool m_started = false;
};

} // namespace quillora::service::test
