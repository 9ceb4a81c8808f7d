#include "util/Messages.h"

#include <QTextStream>
#include <mutex>

namespace {
std::mutex g_mutex;

Messages::Handler& handler()
{
    static Messages::Handler h = [](TMessageKind, const QString& text) {
        QTextStream(stderr) << text << Qt::endl;
    };
    return h;
}

Translation::Lookup& lookup()
{
    static Translation::Lookup l;
    return l;
}
} // namespace

namespace Messages {
Handler SetHandler(Handler h)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Handler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

void Show(TMessageKind kind, const QString& text)
{
    Handler h;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        h = handler();
    }
    if (h)
        h(kind, text);
}
} // namespace Messages

namespace Translation {
Lookup SetLookup(Lookup l)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    Lookup old = std::move(lookup());
    lookup() = std::move(l);
    return old;
}

QString Get(int file, const QString& key)
{
    Lookup l;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        l = lookup();
    }
    if (!l)
        return key;
    const QString t = l(file, key);
    return t.isEmpty() ? key : t;
}
} // namespace Translation

QString LS(const QString& s)
{
    return Translation::Get(12, s);
}
