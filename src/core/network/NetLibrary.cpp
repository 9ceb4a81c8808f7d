#include "network/NetLibrary.h"

#include "exchange/LanguageLibrary.h"
#include "plugins/LoadedLibrary.h"

#include <QFileInfo>

namespace {

using RequestFn = int (*)(OrvxChar** response, int flag, const OrvxChar* data, const OrvxChar* url);
using CancelFn = void (*)();

int call(const char* procedure, const QString& url, const QString& data, QString& response, QString* failure)
{
    response.clear();
    const QString path = NetLibrary::Path();
    if (!QFileInfo::exists(path)) {
        if (failure)
            *failure = QStringLiteral("the network library is missing: ") + path;
        return -2;
    }
    TLoadedLibrary lib(path);
    auto fn = lib.Resolve<RequestFn>(procedure);
    if (!fn) {
        if (failure)
            *failure = lib.IsLoaded() ? QStringLiteral("the network library has no ") + QLatin1String(procedure)
                                      : lib.ErrorString();
        return -2;
    }
    OrvxChar* out = nullptr;
    const int rc = fn(&out, 0, LibraryBoundary::TextOf(data), LibraryBoundary::TextOf(url));
    const QString text = lib.TakeText(out);
    if (rc != 0) {
        if (failure)
            *failure = text.isEmpty() ? QStringLiteral("the request failed") : text;
        return -1;
    }
    response = text;
    return 0;
}

} // namespace

namespace NetLibrary {

QString Path()
{
    return LanguageLibrary::Path(QStringLiteral("net"));
}

int SendRequestForGet(const QString& url, const QString& data, QString& response, QString* failure)
{
    return call("SendRequestForGet", url, data, response, failure);
}

int SendRequest(const QString& url, const QString& data, QString& response, QString* failure)
{
    return call("SendRequest", url, data, response, failure);
}

void CancelRequests()
{
    if (!QFileInfo::exists(Path()))
        return;
    TLoadedLibrary lib(Path());
    if (auto fn = lib.Resolve<CancelFn>("CancelRequests"))
        fn();
}

} // namespace NetLibrary
