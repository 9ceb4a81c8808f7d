#pragma once
// orvx-cloud's HTTP side. Every request is taken as hostile: the routes match whole fixed
// paths (nothing from a request ever names a file), bodies beyond the cap get 413 (a
// connection that sends more than the cap is answered and closed before the body is kept),
// a malformed request gets 400, unknown paths 404, a known path with another method 405.
#include "Catalogue.h"
#include "TicketStore.h"

#include <QAbstractHttpServer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class TGuardedTcpServer;

class TCloudServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxBody = 64 * 1024;

    TCloudServer(const QString& root, qint64 maxBody, QObject* parent = nullptr);
    ~TCloudServer() override;

    // Sets TLS up for every connection from then on; false when the files are no
    // certificate or key (why says which).
    bool SetTls(const QString& certFile, const QString& keyFile, QString& why);
    // Listens on address:port (port 0: any free one). The port, or 0 on failure.
    quint16 Listen(const QHostAddress& address, quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void respond(const QHttpServerRequest& request, QTcpSocket* socket, int status, const QByteArray& body,
                 const QByteArray& type = QByteArrayLiteral("text/plain; charset=utf-8"));
    void ticket(const QHttpServerRequest& request, QTcpSocket* socket);

    TCatalogue catalogue_;
    TTicketStore tickets_;
    qint64 maxBody_;
    TGuardedTcpServer* tcp_ = nullptr;
};
