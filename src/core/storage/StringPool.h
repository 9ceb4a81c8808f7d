#pragma once
// Short texts that repeat through a document (slot names, data types, values, operators,
// the identifiers of rule facts) are converted once and then shared: a loaded base keeps
// one copy of each, which saves both time and memory. A pool lives while a document is
// read and is bounded; past the bound texts are simply converted. StringPool is small
// enough to stay in the processor's cache, for the texts that repeat most; a larger one
// serves the longer texts that repeat less often (slot values).
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

template <size_t KeyLength, size_t MaxEntries>
class BasicStringPool {
public:
    // A null-terminated text, pooled when it is at most maxLength bytes long.
    QString Get(const char* utf8, size_t maxLength = kMaxLength)
    {
        if (!*utf8)
            return {};
        // Length and hash in one pass; long texts are converted as they are.
        uint32_t h = 2166136261u; // FNV-1a
        size_t n = 0;
        for (; utf8[n]; ++n) {
            if (n == maxLength)
                return QString::fromUtf8(utf8, static_cast<qsizetype>(n + std::strlen(utf8 + n)));
            h = (h ^ static_cast<unsigned char>(utf8[n])) * 16777619u;
        }
        if (table_.empty())
            table_.resize(kInitialSlots);
        size_t mask = table_.size() - 1;
        size_t i = h & mask;
        for (;; i = (i + 1) & mask) {
            const Entry& e = table_[i];
            if (!e.len)
                break;
            if (e.hash == h && e.len == n && std::memcmp(e.key, utf8, n) == 0)
                return e.value;
        }
        QString s = QString::fromUtf8(utf8, static_cast<qsizetype>(n));
        if (used_ < kMaxEntries) {
            if (2 * (used_ + 1) > table_.size()) {
                grow();
                mask = table_.size() - 1;
                i = h & mask;
                while (table_[i].len)
                    i = (i + 1) & mask;
            }
            Entry& e = table_[i];
            std::memcpy(e.key, utf8, n);
            e.len = static_cast<uint32_t>(n);
            e.hash = h;
            e.value = s;
            ++used_;
        }
        return s;
    }

    static constexpr size_t kMaxLength = KeyLength;

private:
    static constexpr size_t kMaxEntries = MaxEntries;
    static constexpr size_t kInitialSlots = 1 << 10;

    // The key is kept in the entry, so a lookup touches nothing else; a short entry is one
    // cache line.
    struct alignas(KeyLength == 32 ? 64 : 8) Entry {
        uint32_t len = 0; // 0: free
        uint32_t hash = 0;
        char key[kMaxLength];
        QString value;
    };

    void grow()
    {
        std::vector<Entry> old(table_.size() * 2);
        old.swap(table_);
        const size_t mask = table_.size() - 1;
        for (Entry& e : old) {
            if (!e.len)
                continue;
            size_t i = e.hash & mask;
            while (table_[i].len)
                i = (i + 1) & mask;
            table_[i] = std::move(e);
        }
    }

    std::vector<Entry> table_;
    size_t used_ = 0;
};

using StringPool = BasicStringPool<32, 1 << 12>;
// Long enough for a value such as "Heat exchanger 12 inspected, note 7"; at most some tens
// of megabytes of entries, while a document of hundreds is read.
using LongStringPool = BasicStringPool<56, 1 << 18>;
