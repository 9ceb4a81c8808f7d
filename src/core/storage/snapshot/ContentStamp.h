#pragma once
// Stamps of frozen copies: the words a comparison with a frozen copy would read of it, laid
// out one after another so a log entry can compare a live element without loading its frozen
// copy from wherever that lies. A text's word is the address and length of its characters
// (empty texts are only marked, in a mask word ahead of every 64 texts), a number's its
// value, a list's its length followed by its members' words. A frozen copy keeps its texts'
// characters alive and never changes them, and a text shared with it must detach before it
// can change, so a live text with the same address and length holds the same characters: a
// stamp that matches word for word means exactly what SameContent would say, never a
// probable equality. A stamp that does not match decides
// nothing: the caller then compares with the frozen copy itself.
#include "model/ModelFwd.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Snapshot {

using TStampWord = std::uint64_t;

// Where a frozen copy's stamp lies in a store; Size 0 for none.
struct TStampRange {
    std::uint32_t Begin = 0;
    std::uint32_t Size = 0;
};

// Stamps, appended only: a range once handed out keeps its words while the store lives.
// Stamps of the elements of one list, held by the records of the passes that share them.
class TStampStore {
public:
    TStampStore();
    ~TStampStore();
    TStampStore(const TStampStore&) = delete;
    TStampStore& operator=(const TStampStore&) = delete;

    // Appends the stamp of frozen copy e. None for an element whose content a stamp cannot
    // tell (texts too long to pack, empty places in lists, line objects).
    template <class T>
    TStampRange Add(const T& e);
    // Appends the words of range r of another store.
    TStampRange CopyFrom(const TStampStore& other, TStampRange r);
    // True only when live holds exactly the content of the frozen copy stamped as r (a
    // range of this store); false says nothing either way.
    template <class T>
    bool Matches(const T& live, TStampRange r) const;

    // Words appended so far, including those no record uses any more.
    std::size_t Words() const { return words_; }

private:
    static constexpr std::uint32_t kChunkWords = 1u << 16;
    TStampRange append(const TStampWord* w, std::size_t n);
    const TStampWord* at(std::uint32_t begin) const
    {
        return chunks_[begin / kChunkWords].get() + begin % kChunkWords;
    }

    std::vector<std::unique_ptr<TStampWord[]>> chunks_;
    std::uint32_t usedInLast_ = kChunkWords;
    std::size_t words_ = 0;
    std::vector<TStampWord> scratch_;
};

} // namespace Snapshot
