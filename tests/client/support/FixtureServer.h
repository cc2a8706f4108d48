#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUrlQuery>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

// A loopback HTTP peer for the client's tests: answers each request with the next queued answer
// (status, body, an optional delay) and records what it received, so a test can check what
// travelled on the wire. It speaks real HTTP; it does not stand in for the service's logic.
class FixtureServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };
    // A part of a multipart body.
    struct Part {
        QString name;
        QString filename; // empty for a text field
        QByteArray contentType;
        QByteArray content;
    };
    struct Received {
        QString path;
        QByteArray body;
        QUrlQuery form; // the form body, decoded
        QList<Part> parts; // the parts of a multipart/form-data body
    };

    FixtureServer();
    ~FixtureServer();

    [[nodiscard]] QString baseUrl() const; // "http://127.0.0.1:PORT/"
    void enqueue(const Answer& answer);
    void enqueue(const QByteArray& body) { enqueue(Answer { 200, body, 0 }); }
    [[nodiscard]] QList<Received> received() const;

    // An answer envelope with the given code, message and payload.
    [[nodiscard]] static QByteArray envelope(const QString& cod, const QString& mes = {}, const QString& payload = {});

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded = false;
    int m_port = 0;
    mutable QMutex m_mutex;
    QList<Answer> m_answers;
    QList<Received> m_received;
};
