#pragma once

// A small SMTP server for tests, speaking the protocol as a mail server does: the greeting, EHLO
// with its extensions (multi-line 250 reply) or HELO, MAIL, RCPT, DATA with the dot-stuffing of
// the message undone, RSET, NOOP and QUIT, and 500 for anything else. It keeps what it accepted.
// On demand it refuses (a temporary 451 or a final 554 after the data, so that the message
// is not accepted), and it goes down (its port closed, connections cut) and comes up again on
// the same port. Runs in the test's thread: wait for it with QTRY_* so that its event loop turns.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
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
    enum class Refusal { None, Temporary, Final };

    // `port` 0: a free one.
    explicit SmtpSink(quint16 port = 0)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, port);
        m_port = m_server.serverPort();
    }

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] const QList<Received>& received() const { return m_received; }
    // Messages refused after their data, and connections made, since the sink started.
    [[nodiscard]] int refusals() const { return m_refusals; }
    [[nodiscard]] int connections() const { return m_connections; }

    void refuse(Refusal refusal) { m_refusal = refusal; }
    // The port closed and open connections cut: a client finds no server.
    void goDown()
    {
        m_server.close();
        for (const QPointer<QTcpSocket>& s : m_sockets) {
            if (s)
                s->abort();
        }
        m_sockets.clear();
    }
    // Listening again on the same port.
    bool comeUp() { return m_server.listen(QHostAddress::LocalHost, m_port); }

private:
    struct Connection {
        QByteArray buffer;
        bool inData = false;
        Received current;
    };

    void serve(QTcpSocket* socket)
    {
        ++m_connections;
        m_sockets.append(socket);
        auto state = std::make_shared<Connection>();
        socket->write("220 sink.example ESMTP ready\r\n");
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
                        endOfData(socket, *state);
                    } else {
                        // A line the client began with "." carries one more "." before it.
                        state->current.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
                    }
                    continue;
                }
                command(socket, *state, line);
            }
        });
    }

    void endOfData(QTcpSocket* socket, Connection& state)
    {
        if (m_refusal == Refusal::Temporary) {
            ++m_refusals;
            socket->write("451 4.3.0 try again later\r\n");
        } else if (m_refusal == Refusal::Final) {
            ++m_refusals;
            socket->write("554 5.7.1 message refused\r\n");
        } else {
            m_received.append(state.current);
            socket->write("250 2.0.0 queued\r\n");
        }
        state.current = {};
    }

    void command(QTcpSocket* socket, Connection& state, const QByteArray& line)
    {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        if (verb == "EHLO") {
            socket->write("250-sink.example greets you\r\n250-SIZE 33554432\r\n250-8BITMIME\r\n"
                          "250-ENHANCEDSTATUSCODES\r\n250 HELP\r\n");
        } else if (verb == "HELO") {
            socket->write("250 sink.example\r\n");
        } else if (verb == "MAIL") {
            state.current = {};
            state.current.mailFrom = argument(line);
            socket->write("250 2.1.0 ok\r\n");
        } else if (verb == "RCPT") {
            state.current.rcptTo.append(argument(line));
            socket->write("250 2.1.5 ok\r\n");
        } else if (verb == "DATA") {
            state.inData = true;
            socket->write("354 end data with <CR><LF>.<CR><LF>\r\n");
        } else if (verb == "RSET") {
            state.current = {};
            socket->write("250 2.0.0 ok\r\n");
        } else if (verb == "NOOP") {
            socket->write("250 2.0.0 ok\r\n");
        } else if (verb == "QUIT") {
            socket->write("221 2.0.0 bye\r\n");
            socket->disconnectFromHost();
        } else {
            socket->write("500 5.5.1 command not recognised\r\n");
        }
    }

    // "<address>" from "MAIL FROM:<address> SIZE=123".
    static QByteArray argument(const QByteArray& line)
    {
        QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        const qsizetype blank = value.indexOf(' ');
        return blank < 0 ? value : value.left(blank);
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
    QList<Received> m_received;
    Refusal m_refusal = Refusal::None;
    int m_refusals = 0;
    int m_connections = 0;
};

} // namespace quillora::service::test
