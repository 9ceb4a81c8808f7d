// Dll/net: the program's HTTP client. Two procedures with the same four arguments: the
// response (out), a flag (reserved, 0), the request data (key=value lines joined by CR LF,
// possibly empty) and the URL. Both wait for the answer in a local event loop of the calling
// thread, so they may be called from a worker thread as well as from the window's.
//
// The result is 0 only for an HTTP 2xx answer; the response is then the body decoded as
// UTF-8. Anything else (no connection, a timeout, another status, a body over the cap) gives
// -1 and a response that says what went wrong.
#include "plugins/LibraryAbi.h"
#include "plugins/LibraryBoundary.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <atomic>

#define NET_EXPORT extern "C" __attribute__((visibility("default")))

ORVX_DEFINE_ABI_VERSION()

namespace {

// Raised by CancelRequests: every request started before it ends at once.
std::atomic<int> g_generation{0};

// Whole transfer, from the request to the last byte.
constexpr int kTimeoutMs = 15000;
// No list, base or ticket answer comes near this; a larger body is refused.
constexpr qint64 kMaxBody = 32 * 1024 * 1024;

// key=value lines joined by CR LF as an application/x-www-form-urlencoded body: every byte
// that is not unreserved is percent-encoded, so "%", "&", "+", "=" and quotes arrive as
// typed. Only CR LF separates fields: a lone line feed stays inside its value.
QByteArray formBody(const QString& data)
{
    QByteArray body;
    const QStringList lines = data.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

int perform(OrvxChar** response, const QString& data, const QString& urlText, bool post)
{
    using LibraryBoundary::NewText;
    if (!response)
        return -1;
    *response = nullptr;
    if (!QCoreApplication::instance()) {
        *response = NewText(QStringLiteral("no application object"));
        return -1;
    }
    const QUrl url(urlText, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *response = NewText(QStringLiteral("not an http or https address: ") + urlText);
        return -1;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Orvex"));
    QNetworkReply* reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = manager.post(request, formBody(data));
    } else {
        if (!data.trimmed().isEmpty()) {
            QUrl withQuery = url;
            withQuery.setQuery(QString::fromLatin1(formBody(data)), QUrl::StrictMode);
            request.setUrl(withQuery);
        }
        reply = manager.get(request);
    }

    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    const int generation = g_generation.load();
    QTimer cancelPoll;
    cancelPoll.setInterval(50);
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        if (g_generation.load() != generation)
            reply->abort();
    });
    cancelPoll.start();
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > kMaxBody) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!tooLarge)
        body += reply->readAll();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    int rc = 0;
    QString text;
    if (tooLarge) {
        rc = -1;
        text = QStringLiteral("the answer is larger than %1 bytes").arg(kMaxBody);
    } else if (reply->error() != QNetworkReply::NoError && status == 0) {
        rc = -1;
        text = reply->errorString();
    } else if (status < 200 || status > 299) {
        rc = -1;
        text = QStringLiteral("HTTP %1").arg(status);
    } else {
        text = QString::fromUtf8(body);
    }
    delete reply;
    *response = NewText(text);
    return rc;
}

} // namespace

NET_EXPORT void FreeText(OrvxChar* text)
{
    std::free(text);
}

// Ends every request under way (in any thread) as failed; for a program that is closing.
NET_EXPORT void CancelRequests()
{
    ++g_generation;
}

NET_EXPORT int SendRequestForGet(OrvxChar** response, int /*flag*/, const OrvxChar* data, const OrvxChar* url)
{
    try {
        return perform(response, LibraryBoundary::FromText(data), LibraryBoundary::FromText(url), false);
    } catch (...) {
        return -1;
    }
}

NET_EXPORT int SendRequest(OrvxChar** response, int /*flag*/, const OrvxChar* data, const OrvxChar* url)
{
    try {
        return perform(response, LibraryBoundary::FromText(data), LibraryBoundary::FromText(url), true);
    } catch (...) {
        return -1;
    }
}
