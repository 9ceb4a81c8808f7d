#pragma once
// One HTTP exchange over a plain socket, bytes as given: for requests no client library
// would send (oversize, malformed, hostile paths).
#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpSocket>

struct RawAnswer {
    int status = 0; // 0: no answer (closed or timed out)
    QByteArray body;
    QByteArray all;
};

inline RawAnswer rawExchange(quint16 port, const QByteArray& request, int timeoutMs = 5000)
{
    RawAnswer a;
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(timeoutMs))
        return a;
    s.write(request);
    s.waitForBytesWritten(timeoutMs);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (!s.waitForReadyRead(100) && s.state() != QAbstractSocket::ConnectedState)
            break;
        a.all += s.readAll();
        const qsizetype end = a.all.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        const QByteArray head = a.all.left(end).toLower();
        const qsizetype cl = head.indexOf("content-length:");
        const qsizetype length = cl < 0 ? 0 : head.mid(cl + 15, head.indexOf('\r', cl) - cl - 15).trimmed().toLongLong();
        if (a.all.size() - end - 4 >= length)
            break;
    }
    a.all += s.readAll();
    if (a.all.startsWith("HTTP/1.")) {
        a.status = a.all.mid(9, 3).toInt();
        const qsizetype end = a.all.indexOf("\r\n\r\n");
        a.body = end < 0 ? QByteArray() : a.all.mid(end + 4);
    }
    return a;
}

inline QByteArray getRequest(const QByteArray& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

inline QByteArray postRequest(const QByteArray& path, const QByteArray& body,
                              const QByteArray& type = "application/x-www-form-urlencoded")
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
