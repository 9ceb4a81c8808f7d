#include "model/LineList.h"

#include <algorithm>

void TLineList::SetString(int i, const QString& s)
{
    at(i).Text = s;
    ++version_;
}

TObject* TLineList::Objects(int i) const
{
    const Line& l = at(i);
    if (l.Owned)
        return l.Owned.get();
    if (l.Ref)
        return l.Ref;
    return l.Watched.lock().get();
}

std::shared_ptr<TObject> TLineList::SharedObject(int i) const
{
    const Line& l = at(i);
    if (l.Owned)
        return l.Owned;
    return l.Watched.lock();
}

TLineList::THold TLineList::Hold(int i) const
{
    const Line& l = at(i);
    if (l.Owned)
        return THold::Owned;
    if (l.Ref)
        return THold::Ref;
    // an expired weak line still held an object once
    if (!l.Watched.owner_before(std::weak_ptr<TObject>()) && !std::weak_ptr<TObject>().owner_before(l.Watched))
        return THold::None;
    return THold::Weak;
}

int TLineList::Add(const QString& s)
{
    lines_.push_back(Line{s, nullptr, {}, nullptr});
    ++version_;
    return Count() - 1;
}

int TLineList::AddObject(const QString& s, std::shared_ptr<TObject> owned)
{
    lines_.push_back(Line{s, std::move(owned), {}, nullptr});
    ++version_;
    return Count() - 1;
}

int TLineList::AddWeak(const QString& s, const std::shared_ptr<TObject>& watched)
{
    lines_.push_back(Line{s, nullptr, watched, nullptr});
    ++version_;
    return Count() - 1;
}

int TLineList::AddRef(const QString& s, TObject* ref)
{
    lines_.push_back(Line{s, nullptr, {}, ref});
    ++version_;
    return Count() - 1;
}

void TLineList::Insert(int i, const QString& s)
{
    InsertObject(i, s, nullptr);
}

void TLineList::InsertObject(int i, const QString& s, std::shared_ptr<TObject> owned)
{
    if (i < 0 || i > Count())
        throw std::out_of_range("line index out of bounds");
    lines_.insert(lines_.begin() + i, Line{s, std::move(owned), {}, nullptr});
    ++version_;
}

void TLineList::Delete(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("line index out of bounds");
    lines_.erase(lines_.begin() + i);
    ++version_;
}

void TLineList::Clear()
{
    lines_.clear();
    ++version_;
}

void TLineList::Exchange(int a, int b)
{
    std::swap(at(a), at(b));
    ++version_;
}

int TLineList::IndexOf(const QString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (lines_[static_cast<size_t>(i)].Text == s)
            return i;
    return -1;
}

int TLineList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Names(i) == name)
            return i;
    return -1;
}

int TLineList::IndexOfObject(const TObject* o) const
{
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == o)
            return i;
    return -1;
}

QString TLineList::Names(int i) const
{
    const QString& t = at(i).Text;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : t.left(eq);
}

QString TLineList::ValueFromIndex(int i) const
{
    const QString& t = at(i).Text;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : t.mid(eq + 1);
}

void TLineList::SetValueFromIndex(int i, const QString& value)
{
    Line& l = at(i);
    l.Text = Names(i) + QLatin1Char('=') + value;
    ++version_;
}

QString TLineList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TLineList::SetValue(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    if (i < 0)
        Add(name + QLatin1Char('=') + value);
    else
        SetValueFromIndex(i, value);
}

QString TLineList::Text() const
{
    qsizetype size = 0;
    for (const Line& l : lines_)
        size += l.Text.size() + 2;
    QString out;
    out.reserve(size);
    for (const Line& l : lines_) {
        out += l.Text;
        out += QLatin1String("\r\n");
    }
    return out;
}

QStringList TLineList::SplitLines(const QString& text)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        out.append(text.mid(start));
    return out;
}

void TLineList::SetText(const QString& text)
{
    lines_.clear();
    const QStringList parts = SplitLines(text);
    lines_.reserve(static_cast<size_t>(parts.size()));
    for (const QString& p : parts)
        lines_.push_back(Line{p, nullptr, {}, nullptr});
    ++version_;
}

void TLineList::StableSort(const std::function<bool(const QString&, const QString&)>& less)
{
    std::stable_sort(lines_.begin(), lines_.end(),
                     [&](const Line& a, const Line& b) { return less(a.Text, b.Text); });
    ++version_;
}
