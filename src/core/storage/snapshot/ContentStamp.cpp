#include "storage/snapshot/ContentStamp.h"

#include "storage/snapshot/SnapshotFields.h"

#include <cstring>
#include <limits>

namespace Snapshot {

namespace {

// Never the word of a text: its length would be 0xFFFF, which is not packed.
constexpr TStampWord kNoWord = ~TStampWord{0};
constexpr int kAddressBits = 48;
constexpr qsizetype kMaxPackedLength = 0xFFFF;
// Empty texts take no word of their own: a mask word ahead of each run of this many texts
// marks the empty ones.
constexpr size_t kTextsPerMask = 64;

TStampWord word(const QString& s)
{
    const qsizetype n = s.size();
    if (n == 0)
        return 0; // every empty text compares equal to every other
    const auto address = reinterpret_cast<std::uintptr_t>(s.constData());
    if (n >= kMaxPackedLength || (static_cast<TStampWord>(address) >> kAddressBits) != 0)
        return kNoWord;
    return static_cast<TStampWord>(address) | (static_cast<TStampWord>(n) << kAddressBits);
}

TStampWord word(int v)
{
    return static_cast<std::uint32_t>(v);
}

TStampWord word(std::size_t count)
{
    return count;
}

// The stamp of a frozen copy, in the order of its field table. Anything a stamp cannot
// tell (an empty place where an element or list belongs, a line carrying an object, a text
// that does not pack) leaves the element without a stamp.
class TWriter {
public:
    explicit TWriter(std::vector<TStampWord>& out)
        : out_(out)
    {
    }

    bool Ok() const { return ok_; }

    template <class T>
    void Element(const T& e)
    {
        ForEachField<T>([&](auto field) {
            if (ok_)
                put(e.*field);
        });
    }

private:
    void put(const QString& s)
    {
        if (texts_ % kTextsPerMask == 0) {
            mask_ = out_.size();
            out_.push_back(0);
        }
        const size_t bit = texts_++ % kTextsPerMask;
        if (s.isEmpty()) {
            out_[mask_] |= TStampWord{1} << bit;
            return;
        }
        const TStampWord w = word(s);
        if (w == kNoWord)
            ok_ = false;
        out_.push_back(w);
    }
    void put(int v) { out_.push_back(word(v)); }
    void put(const std::unique_ptr<TLineList>& l)
    {
        if (!l) {
            ok_ = false;
            return;
        }
        out_.push_back(word(static_cast<std::size_t>(l->Count())));
        for (int i = 0; i < l->Count() && ok_; ++i) {
            if (l->Hold(i) != TLineList::THold::None) {
                ok_ = false;
                return;
            }
            put(l->Strings(i));
        }
    }
    template <class E>
    void put(const std::unique_ptr<TList<E>>& l)
    {
        if (!l) {
            ok_ = false;
            return;
        }
        out_.push_back(word(static_cast<std::size_t>(l->Count())));
        for (const auto& e : *l) {
            if (!e)
                ok_ = false;
            if (!ok_)
                return;
            Element(*e);
        }
    }
    void put(const std::shared_ptr<TFact>& f)
    {
        if (f)
            Element(*f);
        else
            ok_ = false;
    }

    std::vector<TStampWord>& out_;
    bool ok_ = true;
    size_t texts_ = 0;
    size_t mask_ = 0;
};

// A live element read against a stamp, word for word in the writer's order. The words
// compared so far describe the same structure on both sides (every list length matched),
// so each live word meets the stamp's word of the same field; the first difference ends it.
class TMatcher {
public:
    TMatcher(const TStampWord* w, const TStampWord* end)
        : w_(w)
        , end_(end)
    {
    }

    bool AtEnd() const { return w_ == end_; }

    template <class T>
    bool Element(const T& e)
    {
        bool equal = true;
        ForEachField<T>([&](auto field) { equal = equal && same(e.*field); });
        return equal;
    }

private:
    bool next(TStampWord v)
    {
        if (w_ == end_ || *w_ != v)
            return false;
        ++w_;
        return true;
    }
    bool same(const QString& s)
    {
        if (texts_ % kTextsPerMask == 0) {
            if (w_ == end_)
                return false;
            mask_ = *w_++;
        }
        const bool empty = (mask_ >> (texts_++ % kTextsPerMask)) & 1;
        return empty ? s.isEmpty() : next(word(s));
    }
    bool same(int v) { return next(word(v)); }
    bool same(const std::unique_ptr<TLineList>& l)
    {
        if (!l || !next(word(static_cast<std::size_t>(l->Count()))))
            return false;
        for (int i = 0; i < l->Count(); ++i)
            if (l->Hold(i) != TLineList::THold::None || !same(l->Strings(i)))
                return false;
        return true;
    }
    template <class E>
    bool same(const std::unique_ptr<TList<E>>& l)
    {
        if (!l || !next(word(static_cast<std::size_t>(l->Count()))))
            return false;
        for (const auto& e : *l)
            if (!e || !Element(*e))
                return false;
        return true;
    }
    bool same(const std::shared_ptr<TFact>& f) { return f && Element(*f); }

    const TStampWord* w_;
    const TStampWord* end_;
    size_t texts_ = 0;
    TStampWord mask_ = 0;
};

} // namespace

TStampStore::TStampStore() = default;
TStampStore::~TStampStore() = default;

TStampRange TStampStore::append(const TStampWord* w, std::size_t n)
{
    if (n == 0 || n > kChunkWords)
        return {};
    if (usedInLast_ + n > kChunkWords) {
        // ranges address words by a 32-bit position
        if ((chunks_.size() + 1) * std::size_t{kChunkWords} > std::numeric_limits<std::uint32_t>::max())
            return {};
        chunks_.push_back(std::make_unique_for_overwrite<TStampWord[]>(kChunkWords));
        usedInLast_ = 0;
    }
    const auto begin = static_cast<std::uint32_t>((chunks_.size() - 1) * kChunkWords + usedInLast_);
    std::memcpy(chunks_.back().get() + usedInLast_, w, n * sizeof(TStampWord));
    usedInLast_ += static_cast<std::uint32_t>(n);
    words_ += n;
    return {begin, static_cast<std::uint32_t>(n)};
}

template <class T>
TStampRange TStampStore::Add(const T& e)
{
    scratch_.clear();
    TWriter writer(scratch_);
    writer.Element(e);
    return writer.Ok() ? append(scratch_.data(), scratch_.size()) : TStampRange{};
}

TStampRange TStampStore::CopyFrom(const TStampStore& other, TStampRange r)
{
    return r.Size == 0 ? TStampRange{} : append(other.at(r.Begin), r.Size);
}

template <class T>
bool TStampStore::Matches(const T& live, TStampRange r) const
{
    if (r.Size == 0)
        return false;
    const TStampWord* w = at(r.Begin);
    TMatcher m(w, w + r.Size);
    return m.Element(live) && m.AtEnd();
}

#define ORVX_STAMPED(T)                                                                                               \
    template TStampRange TStampStore::Add(const T&);                                                                  \
    template bool TStampStore::Matches(const T&, TStampRange) const;
ORVX_STAMPED(TGlobalVar)
ORVX_STAMPED(TRule)
ORVX_STAMPED(TGRule)
ORVX_STAMPED(TFact)
ORVX_STAMPED(TTemplate)
ORVX_STAMPED(TFunct)
ORVX_STAMPED(TFScale)
ORVX_STAMPED(TFVar)
#undef ORVX_STAMPED

} // namespace Snapshot
