/*
 * Accepts connections on the loopback interface, gathers the bytes of each socket until a whole
 * request is in, records it in a public list and sends a fixed reply. Everything runs from Qt
 * signals, so requests arrive only while the test's event loop turns.
 */
#pragma once

// An HTTP server on 127.0.0.1 for the network clients' tests: it keeps each request's method,
// path and body and answers 200 with an empty JSON object.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillaro::testing {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray body;
};

class LocalHttpServer : public QTcpServer {
public:
    LocalHttpServer() {
        // With no port given the system picks a free one, which address() reads back.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QList<HttpRequest> requests;

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        qsizetype length = 0;
        for (const QByteArray& line : lines) {
            // The name and its colon take 15 characters, and trimming drops the carriage return
            // left by the split; without this header the length stays 0.
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        }
        // The body may come in a later read: with end at 60 and a length of 10, nothing is
        // recorded before 74 bytes are in.
        if (buffer.size() < end + 4 + length) return;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        requests.append({first.value(0), first.value(1), buffer.mid(end + 4, length)});
        buffer.remove(0, end + 4 + length);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    }

    QHash<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace quillaro::testing
