#pragma once

// An HTTP server on 127.0.0.1 for the network clients' tests: it keeps each request's method,
// path, headers and body, and answers it with `answer`, by default 200 with an empty JSON object.
// An answer may write its bytes at once, in pieces later, or never, and may cut the connection.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace quillaro::testing {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QByteArray body;
    // In the order sent, names as sent.
    QList<QPair<QByteArray, QByteArray>> headers;

    // The first header of that name, letter case aside; empty when there is none.
    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
};

class LocalHttpServer : public QTcpServer {
public:
    using Answer = std::function<void(const HttpRequest&, QTcpSocket&)>;

    LocalHttpServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    ++closed;
                    buffers_.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    ~LocalHttpServer() override {
        // The connections close after this object's own members are gone: nothing may count them.
        for (QTcpSocket* socket : findChildren<QTcpSocket*>()) QObject::disconnect(socket, nullptr, nullptr, nullptr);
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QList<HttpRequest> requests;
    // Connections that ended, by either side.
    int closed = 0;
    Answer answer = [](const HttpRequest&, QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    };

    // A status line and headers; the body follows.
    static QByteArray head(int status, const QList<QPair<QByteArray, QByteArray>>& headers) {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
        return text + "\r\n";
    }
    // One piece of a chunked body.
    static QByteArray chunk(const QByteArray& bytes) {
        return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
    }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        HttpRequest request;
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
        }
        if (buffer.size() < end + 4 + length) return;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        requests.append(request);
        answer(requests.last(), *socket);
    }

    QHash<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace quillaro::testing
