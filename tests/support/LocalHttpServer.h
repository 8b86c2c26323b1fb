#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

namespace prg::test {

// An HTTP server on 127.0.0.1 standing in for a service the program posts to (the SMS
// gateway): it records every request and answers each with the prepared status and text, or
// not at all. It runs in the test's thread, served while the program waits for its answer.
class LocalHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path = QStringLiteral("/sms")) const;

    // The answer to every request from now on: a status line and a body; extra header lines
    // may be given, each ending in "\r\n" ("Location: https://...\r\n").
    void answer(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& extraHeaders = {});
    // Requests are read and recorded but never answered (a gateway that hangs).
    void neverAnswer() { m_silent = true; }
    // Runs for each request once it is whole, before it is answered.
    std::function<void(const Request&)> onRequest;

    const std::vector<Request>& requests() const { return m_requests; }

private:
    void readFrom(QTcpSocket* socket);

    QTcpServer m_server;
    std::vector<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_status = 200;
    QByteArray m_reason = "OK";
    QByteArray m_body = "OK";
    QByteArray m_extraHeaders;
    bool m_silent = false;
};

} // namespace prg::test
