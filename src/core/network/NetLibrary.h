#pragma once
// The host side of the network library Dll/net: loaded by path for each request (the
// loader keeps one copy), never unloaded. Safe to call from a worker thread.
#include <QString>

namespace NetLibrary {
// Program folder + "Dll/net" + the library suffix.
QString Path();

// The procedures. data: key=value lines joined by CR LF (possibly empty).
// 0 with the answer's body (an HTTP 2xx answer); -1 when the request failed (no connection,
// a timeout, another status), failure then says why; -2 when the library or its procedure is
// missing.
int SendRequestForGet(const QString& url, const QString& data, QString& response, QString* failure = nullptr);
int SendRequest(const QString& url, const QString& data, QString& response, QString* failure = nullptr);

// Ends every request under way at once (they fail); for a program that is closing.
void CancelRequests();
} // namespace NetLibrary
