#include "FixtureServer.h"

#include <QMutexLocker>

#include <chrono>
#include <httplib.h>

FixtureServer::FixtureServer()
    : m_server(std::make_unique<httplib::Server>())
{
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Answer answer { 404, QByteArrayLiteral("no answer queued"), 0 };
        {
            // The lock ends with this block, before the delay, so a slow answer does not keep
            // enqueue() or received() waiting.
            QMutexLocker lock(&m_mutex);
            Received r;
            r.path = QString::fromStdString(req.path);
            r.body = QByteArray::fromStdString(req.body);
            r.form = QUrlQuery(QString::fromUtf8(r.body));
            for (const auto& [nome, parte] : req.files) {
                r.parts.append({ QString::fromStdString(parte.name), QString::fromStdString(parte.filename),
                    QByteArray::fromStdString(parte.content_type), QByteArray::fromStdString(parte.content) });
            }
            m_received.append(r);
            if (!m_answers.isEmpty())
                answer = m_answers.takeFirst();
        }
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        res.status = answer.status;
        res.set_content(answer.body.toStdString(), "text/xml; charset=UTF-8");
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->set_keep_alive_timeout(1);
    // Bound before the thread starts, so baseUrl() has its port as soon as the constructor
    // returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        // Set when the loop has ended, so the destructor does not wait for a server that will
        // never be running.
        m_listenEnded = true;
    });
}

FixtureServer::~FixtureServer()
{
    // httplib's stop() does nothing until the listening loop has started: stopping a server whose
    // thread has not run yet would leave the loop, and the join below, waiting for ever.
    while (!m_server->is_running() && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_server->stop();
    m_thread.join();
}

QString FixtureServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void FixtureServer::enqueue(const Answer& answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.append(answer);
}

QList<FixtureServer::Received> FixtureServer::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

QByteArray FixtureServer::envelope(const QString& cod, const QString& mes, const QString& payload)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><return_cod>%1</return_cod>"
                          "<return_mes>%2</return_mes>%3</root>")
        .arg(cod, mes, payload)
        .toUtf8();
}
