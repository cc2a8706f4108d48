#pragma once

// A tiny SMTP server for tests: speaks just enough of the protocol (220, EHLO/HELO 250,
// MAIL/RCPT 250, DATA 354, "." 250, QUIT 221, anything else 250) and keeps what it was sent.
// Runs in the test's thread: wait for it with QTRY_* so that its event loop turns.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace quillora::service::test {

class SmtpSink {
public:
    struct Received {
        QByteArray mailFrom; // the MAIL FROM line's argument
        QList<QByteArray> rcptTo;
        QByteArray data; // the message as sent, dot-stuffing undone
    };

    SmtpSink()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] const QList<Received>& received() const { return m_received; }

private:
    struct Connection {
        QByteArray buffer;
        bool inData = false;
        Received current;
    };

    void serve(QTcpSocket* socket)
    {
        auto state = std::make_shared<Connection>();
        socket->write("220 sink ESMTP\r\n");
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
            state->buffer += socket->readAll();
            qsizetype end;
            while ((end = state->buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = state->buffer.left(end);
                state->buffer.remove(0, end + 2);
                if (state->inData) {
                    if (line == ".") {
                        state->inData = false;
                        m_received.append(state->current);
                        state->current = {};
                        socket->write("250 queued\r\n");
                    } else {
                        state->current.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                    }
                    continue;
                }
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "MAIL") {
                    state->current.mailFrom = line.mid(line.indexOf(':') + 1).trimmed();
                    socket->write("250 ok\r\n");
                } else if (verb == "RCPT") {
                    state->current.rcptTo.append(line.mid(line.indexOf(':') + 1).trimmed());
                    socket->write("250 ok\r\n");
                } else if (verb == "DATA") {
                    state->inData = true;
                    socket->write("354 go ahead\r\n");
                } else if (verb == "QUIT") {
                    socket->write("221 bye\r\n");
                    socket->disconnectFromHost();
                } else {
                    socket->write("250 sink\r\n"); // EHLO, HELO, RSET, NOOP
                }
            }
        });
    }

    QTcpServer m_server;
    QList<Received> m_received;
};

} // namespace quillora::service::test
