/*
 * Serves the catalogue, update and ticket routes over HTTP or TLS, bounding request sizes at two
 * stages. TGuardedTcpServer accepts each connection and, before the HTTP layer buffers a body,
 * counts its bytes and checks the declared Content-Length, answering 400 or 413 itself and
 * closing. TCloudServer binds that listener to QAbstractHttpServer; handleRequest resets the
 * connection's count, checks the size again and dispatches by exact path and method to TCatalogue
 * or ticket. SetTls affects only connections accepted after it runs, and Listen binds the listener
 * only once it is open.
 */
#include "CloudServer.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>

using Status = QHttpServerResponder::StatusCode;
using Method = QHttpServerRequest::Method;

namespace {

// Headers and the request line are allowed this much beside the body.
constexpr qint64 kHeaderAllowance = 16 * 1024;
// Dynamic property on each socket: bytes counted since the last answer; set to 0 on accept and
// again by handleRequest for each request.
const char* const kReceived = "orvxReceived";
// 30 seconds without reading or writing closes a connection.
constexpr int kIdleMs = 30000;


// What the start of a request declares as its body length: 413 when longer than cap, 400
// when it is no length, else 0. Such a request is refused before its body is waited for.
int declaredLength(const QByteArray& start, qint64 cap)
{
    // Only the header part is examined: up to the blank line, or every byte so far when it has not
    // arrived. Lowercasing matches the name in any case, and the leading "\r\n" requires it to
    // start a line.
    const qsizetype end = start.indexOf("\r\n\r\n");
    const QByteArray head = (end < 0 ? start : start.left(end)).toLower();
    const qsizetype at = head.indexOf("\r\ncontent-length:");
    if (at < 0)
        return 0;
    const qsizetype lineEnd = head.indexOf('\r', at + 2);
    // A value with no line end after it may still be growing, so it is judged only once the blank
    // line has arrived; then it runs to the end of the head.
    if (lineEnd < 0 && end < 0)
        return 0; // the line is not complete yet
    bool ok = false;
    // 17 is the length of "\r\ncontent-length:". With cap 1048576: "2000000" gives 413, "12x" or
    // "-1" gives 400, "500" gives 0.
    const qint64 length = head.mid(at + 17, (lineEnd < 0 ? head.size() : lineEnd) - at - 17).trimmed().toLongLong(&ok);
    if (!ok || length < 0)
        return 400;
    return length > cap ? 413 : 0;
}

} // namespace

// Counts what each connection sends between two answers and cuts it off past the cap, so a
// huge body is never held in memory.
class TGuardedTcpServer : public QTcpServer {
public:
    // cap is the body limit; the guard lets kHeaderAllowance more through for the request line and
    // headers.
    TGuardedTcpServer(qint64 cap, QObject* parent)
        : QTcpServer(parent)
        , cap_(cap)
    {
    }
    // Set by SetTls and read for each new connection.
    QSslConfiguration Tls;
    bool UseTls = false;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket* socket = nullptr;
        if (UseTls) {
            // On a failed descriptor the socket is deleted and the connection is dropped.
            auto* ssl = new QSslSocket(this);
            if (!ssl->setSocketDescriptor(descriptor)) {
                delete ssl;
                return;
            }
            ssl->setSslConfiguration(Tls);
            // Any TLS handshake error aborts the connection.
            QObject::connect(ssl, &QSslSocket::sslErrors, ssl, [ssl](const QList<QSslError>&) { ssl->abort(); });
            ssl->startServerEncryption();
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
        }
        socket->setProperty(kReceived, 0);
        // A connection that stays silent is closed, so idle or half-sent requests cannot
        // hold connections for ever.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(kIdleMs);
        QObject::connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        // Every read or write restarts the timer, so only silence longer than kIdleMs ends a
        // connection; the timer is a child of the socket and goes with it.
        QObject::connect(socket, &QTcpSocket::readyRead, idle, qOverload<>(&QTimer::start));
        QObject::connect(socket, &QTcpSocket::bytesWritten, idle, qOverload<>(&QTimer::start));
        idle->start();
        // Connected before the HTTP side's own reader, so this runs first.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, cap = cap_] {
            // After a refusal every further byte is read and thrown away, so nothing more reaches
            // the HTTP parser.
            if (socket->property("orvxRefused").toBool()) {
                socket->readAll();
                return;
            }
            // peek does not consume, so the HTTP reader still gets the bytes. With cap 1 MiB a
            // request is refused once more than 1 MiB + 16 KiB has come in.
            const qint64 received = socket->property(kReceived).toLongLong() + socket->bytesAvailable();
            socket->setProperty(kReceived, received);
            const int declared = declaredLength(socket->peek(kHeaderAllowance), cap);
            // readAll drops what is buffered before the canned answer, so the HTTP side never
            // parses the refused request.
            if (received > cap + kHeaderAllowance || declared != 0) {
                socket->setProperty("orvxRefused", true);
                socket->readAll();
                socket->write(declared == 400
                                  ? QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: "
                                               "12\r\nConnection: close\r\n\r\nbad length\n\n")
                                  : QByteArray("HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\n"
                                               "Content-Length: 18\r\nConnection: close\r\n\r\nrequest too large\n"));
                socket->disconnectFromHost();
            }
        });
        // Queues the socket for the HTTP side, which takes it through nextPendingConnection.
        addPendingConnection(socket);
    }

private:
    qint64 cap_;
};

TCloudServer::TCloudServer(const QString& root, qint64 maxBody, QObject* parent)
    : QAbstractHttpServer(parent)
    , catalogue_(root)
    , tickets_(root + QStringLiteral("/tickets"))
    , maxBody_(maxBody)
{
    // The listener exists from here but accepts nothing until Listen.
    tcp_ = new TGuardedTcpServer(maxBody_, this);
}

TCloudServer::~TCloudServer() = default;

bool TCloudServer::SetTls(const QString& certFile, const QString& keyFile, QString& why)
{
    if (!QSslSocket::supportsSsl()) {
        why = QStringLiteral("this Qt has no TLS support");
        return false;
    }
    QFile c(certFile), k(keyFile);
    if (!c.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot read the certificate ") + certFile;
        return false;
    }
    if (!k.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot read the key ") + keyFile;
        return false;
    }
    // A PEM file may hold several certificates; the whole chain is offered.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(c.readAll(), QSsl::Pem);
    const QByteArray keyPem = k.readAll();
    // The same PEM bytes are tried as RSA first, then as EC.
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty()) {
        why = QStringLiteral("no certificate in ") + certFile;
        return false;
    }
    if (key.isNull()) {
        why = QStringLiteral("no RSA or EC private key in ") + keyFile;
        return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // Clients are not asked for a certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tcp_->Tls = tls;
    tcp_->UseTls = true;
    return true;
}

quint16 TCloudServer::Listen(const QHostAddress& address, quint16 port)
{
    // 0 when listening fails; otherwise the port actually bound, which the system picks when port
    // is 0.
    if (!tcp_->listen(address, port))
        return 0;
    bind(tcp_);
    return tcp_->serverPort();
}

void TCloudServer::respond(const QHttpServerRequest& request, QTcpSocket* socket, int status, const QByteArray& body,
                           const QByteArray& type)
{
    makeResponder(request, socket).write(body, type, static_cast<Status>(status));
}

void TCloudServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    respond(request, socket, 404, "not found\n");
}

bool TCloudServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Resetting here makes the guard's cap apply to each request on a connection, not to their
    // sum.
    socket->setProperty(kReceived, 0);
    const QByteArray body = request.body();
    bool lengthOk = true;
    // A declared length that does not parse is left to the body size check alone.
    const qint64 declared = request.value("content-length").trimmed().toLongLong(&lengthOk);
    if (body.size() > maxBody_ || (lengthOk && declared > maxBody_)) {
        respond(request, socket, 413, "request too large\n");
        return true;
    }
    // The path as sent: any escape, dot segment or doubled slash simply matches no route.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toLatin1();
    const Method method = request.method();
    // only answers 405 itself, so a caller just returns when it gives false.
    const auto only = [&](Method m) {
        if (method == m)
            return true;
        respond(request, socket, 405, "method not allowed\n");
        return false;
    };

    if (path == "/api/get-all-modules-list") {
        if (only(Method::Get))
            respond(request, socket, 200, catalogue_.ModulesList());
    } else if (path == "/api/get-all-knowledge-bases-list") {
        if (only(Method::Get))
            respond(request, socket, 200, catalogue_.BasesList());
    } else if (path.startsWith("/api/export-knowledge-base/")) {
        if (!only(Method::Get))
            return true;
        // At most 9 digits keeps toInt within int; "0" passes and ExportBase's -1 gives 404, while
        // "12a" gives 400.
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
        // sizeof minus 1 is the prefix length without its terminating NUL.
        const QString n = QString::fromLatin1(path.mid(int(sizeof("/api/export-knowledge-base/") - 1)));
        if (!number.match(n).hasMatch()) {
            respond(request, socket, 400, "the base number is not a number\n");
            return true;
        }
        QByteArray text;
        QString why;
        const int rc = catalogue_.ExportBase(n.toInt(), text, why);
        if (rc == 0)
            respond(request, socket, 200, text);
        else if (rc == -1)
            respond(request, socket, 404, "no such knowledge base\n");
        else
            respond(request, socket, 500, why.toUtf8() + '\n');
    } else if (path == "/cgi-bin/orvx/orvx_send_ticket.php") {
        if (only(Method::Post))
            ticket(request, socket);
    } else if (path == "/api/get-latest-version" || path == "/downloads/orvx/update.exe" ||
               path == "/downloads/orvx/update.exe.sig") {
        if (!only(Method::Get))
            return true;
        // 16 is the length of "/downloads/orvx/", leaving "update.exe" or "update.exe.sig".
        const QString name = path == "/api/get-latest-version" ? QStringLiteral("version.txt")
                                                               : QString::fromLatin1(path.mid(16));
        QByteArray bytes;
        if (!catalogue_.UpdateFile(name, bytes))
            respond(request, socket, 404, "not found\n");
        else if (name == QLatin1String("version.txt"))
            respond(request, socket, 200, bytes.trimmed());
        else
            respond(request, socket, 200, bytes, "application/octet-stream");
    } else {
        respond(request, socket, 404, "not found\n");
    }
    return true;
}

namespace {

// One value of a form body: "+" stands for a blank, escapes are decoded; false when an
// escape is broken or the bytes are not UTF-8.
bool formValue(const QByteArray& raw, QString& value)
{
    QByteArray bytes = raw;
    bytes.replace('+', ' ');
    // Each '%' needs two hex digits after it: "%4" or "%G1" fails, "%41" gives "A". '+' is
    // replaced before decoding, so "%2B" stays a plus sign.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '%' && (i + 2 >= bytes.size() || !isxdigit(static_cast<unsigned char>(bytes[i + 1])) ||
                                !isxdigit(static_cast<unsigned char>(bytes[i + 2]))))
            return false;
    const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    value = utf8(decoded);
    // A NUL byte is refused even though it is valid UTF-8.
    return !utf8.hasError() && !decoded.contains('\0');
}

} // namespace

void TCloudServer::ticket(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // A prefix match, so parameters such as a charset may follow the type.
    const QByteArray type = request.value("content-type").toLower();
    if (!type.startsWith("application/x-www-form-urlencoded")) {
        respond(request, socket, 400, "a form-encoded body is expected\n");
        return;
    }
    QString text;
    bool seen = false;
    // Pairs without '=' are ignored; every key must decode, but only the first "txt" value is
    // decoded and kept.
    for (const QByteArray& pair : request.body().split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        QString key;
        if (!formValue(pair.left(eq), key)) {
            respond(request, socket, 400, "malformed form body\n");
            return;
        }
        if (key != QLatin1String("txt") || seen)
            continue;
        if (!formValue(pair.mid(eq + 1), text)) {
            respond(request, socket, 400, "malformed form body\n");
            return;
        }
        seen = true;
    }
    if (!seen || text.trimmed().isEmpty()) {
        respond(request, socket, 400, "the message is empty\n");
        return;
    }
    // Stores the text with the client's address; a positive result is the ticket number and the
    // whole 200 body.
    const qint64 number = tickets_.Store(text, request.remoteAddress().toString());
    if (number <= 0) {
        respond(request, socket, 500, "the ticket could not be stored\n");
        return;
    }
    respond(request, socket, 200, QByteArray::number(number));
}
