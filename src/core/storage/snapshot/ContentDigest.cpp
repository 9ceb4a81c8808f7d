#include "storage/snapshot/ContentDigest.h"

#include "storage/snapshot/SnapshotFields.h"

#include <QByteArrayView>
#include <cstring>
#include <type_traits>

namespace Snapshot {

namespace {

// Every value is written with its length or count first, so no two different contents
// serialise alike.
class TSerial {
public:
    explicit TSerial(std::string& out)
        : out_(out)
    {
    }
    void raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
    void tag(char c) { out_.push_back(c); }
    void number(qint64 v) { raw(&v, sizeof v); }
    void address(const void* p)
    {
        const auto v = reinterpret_cast<quintptr>(p);
        raw(&v, sizeof v);
    }
    void text(const QString& s)
    {
        number(s.size());
        raw(s.constData(), static_cast<size_t>(s.size()) * sizeof(QChar));
    }

private:
    std::string& out_;
};

// Tags that open each element, so elements of different classes never serialise alike.
template <class T>
constexpr char kClassTag = 0;
template <> constexpr char kClassTag<TSlot> = 'S';
template <> constexpr char kClassTag<TArgument> = 'A';
template <> constexpr char kClassTag<TTemplate> = 'T';
template <> constexpr char kClassTag<TFact> = 'F';
template <> constexpr char kClassTag<TCondition> = 'C';
template <> constexpr char kClassTag<TRAction> = 'a';
template <> constexpr char kClassTag<TRule> = 'R';
template <> constexpr char kClassTag<TGRule> = 'G';
template <> constexpr char kClassTag<TFVar> = 'V';
template <> constexpr char kClassTag<TFScale> = 's';
template <> constexpr char kClassTag<TFunct> = 'U';
template <> constexpr char kClassTag<TGlobalVar> = 'g';
template <> constexpr char kClassTag<TTmObj> = 'P';
template <> constexpr char kClassTag<TMCTask> = 'M';
template <> constexpr char kClassTag<TTask> = 'K';

template <class T>
void putElement(TSerial& w, const T& e);

template <class T>
    requires(std::is_same_v<T, QString>)
void put(TSerial& w, const T& s)
{
    w.text(s);
}

void put(TSerial& w, int v)
{
    w.number(v);
}

void put(TSerial& w, const TLineList& l);

void put(TSerial& w, const std::unique_ptr<TLineList>& l)
{
    if (!l) {
        w.tag('-');
        return;
    }
    w.tag('L');
    put(w, *l);
}

template <class E>
void put(TSerial& w, const std::unique_ptr<TList<E>>& l)
{
    if (!l) {
        w.number(-1);
        return;
    }
    w.number(l->Count());
    for (const auto& e : *l) {
        if (e)
            putElement(w, *e);
        else
            w.tag('-');
    }
}

void put(TSerial& w, const std::shared_ptr<TFact>& f)
{
    if (f)
        putElement(w, *f);
    else
        w.tag('-');
}

// A line's object: owned terms, packages and nested lists by content, anything else (and
// every weak or plain reference) by identity.
void putLineObject(TSerial& w, const TLineList& l, int i)
{
    const TLineList::THold hold = l.Hold(i);
    w.tag(static_cast<char>('0' + static_cast<int>(hold)));
    if (hold == TLineList::THold::None)
        return;
    const TObject* o = l.Objects(i);
    if (hold == TLineList::THold::Owned) {
        if (const auto* term = dynamic_cast<const TFVar*>(o))
            return putElement(w, *term);
        if (const auto* pkg = dynamic_cast<const TTmObj*>(o))
            return putElement(w, *pkg);
        if (const auto* lines = dynamic_cast<const TLineList*>(o)) {
            w.tag('L');
            return put(w, *lines);
        }
    }
    w.address(o);
}

void put(TSerial& w, const TLineList& l)
{
    w.number(l.Count());
    for (int i = 0; i < l.Count(); ++i) {
        w.text(l.Strings(i));
        putLineObject(w, l, i);
    }
}

template <class T>
void putElement(TSerial& w, const T& e)
{
    w.tag(kClassTag<T>);
    ForEachField<T>([&](auto field) { put(w, e.*field); });
}

} // namespace

TDigester::TDigester()
    : hash_(QCryptographicHash::Blake2b_256)
{
}

TDigest TDigester::finish()
{
    hash_.reset();
    hash_.addData(QByteArrayView(buffer_.data(), static_cast<qsizetype>(buffer_.size())));
    const QByteArrayView result = hash_.resultView();
    TDigest d{};
    std::memcpy(d.data(), result.data(), std::min<size_t>(d.size(), static_cast<size_t>(result.size())));
    return d;
}

template <class T>
TDigest TDigester::Of(const T& element)
{
    buffer_.clear();
    TSerial w(buffer_);
    putElement(w, element);
    return finish();
}

TDigest TDigester::OfTask(const TTask& task, const TTaskPlace& place)
{
    buffer_.clear();
    TSerial w(buffer_);
    putElement(w, task);
    // The query case by content and, when it is one of the base's facts, by position and
    // identity: a frozen task refers to the frozen fact of that position.
    w.number(place.QueryCase);
    w.address(place.QueryCase >= 0 ? task.F1.get() : nullptr);
    put(w, task.F1);
    // The base by position in the open-base list; one outside it by identity.
    w.number(place.Base);
    w.address(place.Base >= 0 ? nullptr : task.K1);
    w.address(task.K2.get());
    // The decision table by content and identity: tasks sharing one keep sharing it.
    w.address(task.DSST.get());
    if (task.DSST)
        putElement(w, *task.DSST);
    return finish();
}

template TDigest TDigester::Of(const TSlot&);
template TDigest TDigester::Of(const TArgument&);
template TDigest TDigester::Of(const TTemplate&);
template TDigest TDigester::Of(const TFact&);
template TDigest TDigester::Of(const TCondition&);
template TDigest TDigester::Of(const TRAction&);
template TDigest TDigester::Of(const TRule&);
template TDigest TDigester::Of(const TGRule&);
template TDigest TDigester::Of(const TFVar&);
template TDigest TDigester::Of(const TFScale&);
template TDigest TDigester::Of(const TFunct&);
template TDigest TDigester::Of(const TGlobalVar&);
template TDigest TDigester::Of(const TTmObj&);
template TDigest TDigester::Of(const TMCTask&);

} // namespace Snapshot
