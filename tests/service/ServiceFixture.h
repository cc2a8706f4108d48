#pragma once

// Shared by the service tests: a service on a free loopback port with a fresh database, an HTTP
// client for it, and the answer parsed by a real XML parser.

#include "QuilloraService.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <pugixml.hpp>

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

class RunningService {
public:
    RunningService()
    {
        ServiceOptions options;
        options.port = 0;
        options.threads = 4;
        options.dataDir = m_dir.path();
        options.database = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("test.sqlite")));
        m_service = std::make_unique<QuilloraService>(options);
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

    [[nodiscard]] std::unique_ptr<httplib::Client> client() const
    {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port());
        c->set_keep_alive(false);
        c->set_read_timeout(10, 0);
        return c;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QuilloraService> m_service;
    std::thread m_thread;
    bool m_started = false;
};

} // namespace quillora::service::test
