/*
 * Serves HTTP on the loopback interface for tests. The constructor listens on a port the system
 * picks, keeps a byte buffer per accepted socket, and routes each socket's readyRead to readFrom.
 * readFrom waits for the whole headers and body, records the request and calls onRequest. Unless
 * neverAnswer() is in force, it then writes the reply set by answer() and closes the connection.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace prg::test {

LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system choose a free port, which port() and url() report.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_buffers.insert(socket, {});
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { readFrom(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                m_buffers.remove(socket);
                // deleteLater, because the socket is still emitting disconnected when this runs.
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer()
{
    // The connections go first, so that none of them reports back into a half-destroyed server.
    for (QTcpSocket* socket : m_buffers.keys()) {
        socket->disconnect();
        delete socket;
    }
    m_buffers.clear();
    m_server.close();
}

QString LocalHttpServer::url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }

void LocalHttpServer::answer(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& extraHeaders)
{
    m_status = status;
    m_reason = reason;
    m_body = body;
    m_extraHeaders = extraHeaders;
    m_silent = false;
}

void LocalHttpServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Bytes can arrive in pieces, so parsing waits for the blank line that ends the headers. It
    // then waits for Content-Length body bytes: with 3 of 5 present, it returns and waits for
    // more.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request r;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    if (buffer.size() - headEnd - 4 < length)
        return;
    r.body = buffer.mid(headEnd + 4, length);
    // Cleared once a request is taken, so any bytes past its body are dropped.
    buffer.clear();
    m_requests.push_back(r);
    if (onRequest)
        onRequest(m_requests.back());
    if (m_silent)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + m_reason + "\r\n";
    reply += "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(m_body.size()) +
             "\r\nConnection: close\r\n" + m_extraHeaders + "\r\n" + m_body;
    socket->write(reply);
    // The reply says Connection: close, so each connection carries one answered request.
    socket->disconnectFromHost();
}

} // namespace prg::test
