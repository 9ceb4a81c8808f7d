#pragma once
// The names the DRL text gives the templates of a code plan, packed for writing facts: a
// template's type, and the field and setter call ("set" + Field + "(") of each of its slots
// in the plan's order, with where the plan's slot names lie and whether the slot is written
// as numbers. Every fact and rule pattern looks these up for its template; a base's facts
// follow no order of templates, so with many templates the names are seldom still in the
// processor's caches. One template's names therefore lie together in one block (its slot
// records, then its characters), a fact touches a few cache lines of them, and a slot is
// found by where its name's characters lie instead of by hashing the name.
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

class TDrlTypeTable {
public:
    // One slot of a template: 32 bytes, two to a cache line.
    struct TSlotRecord {
        const QChar* NameData = nullptr; // the characters of the plan's slot name
        qsizetype NameSize = 0;
        uint32_t Field = 0;      // the field's offset in the block's characters
        uint32_t FieldSize = 0;  // the setter call follows the field
        uint32_t SetterSize = 0;
        bool Numeric = false;    // written as numbers
    };

    // The names of one template, as views into its block.
    class TType {
    public:
        TType() = default;
        explicit operator bool() const { return packed_; }
        QStringView Type() const { return QStringView(chars_, typeSize_); }
        int SlotCount() const { return static_cast<int>(count_); }
        QStringView Field(int k) const
        {
            const TSlotRecord& r = records_[k];
            return QStringView(chars_ + r.Field, r.FieldSize);
        }
        QStringView SetterCall(int k) const
        {
            const TSlotRecord& r = records_[k];
            return QStringView(chars_ + r.Field + r.FieldSize, r.SetterSize);
        }
        bool Numeric(int k) const { return records_[k].Numeric; }
        // Whether slot k's name is shortName: the same place is the same name, else the
        // characters are compared. False for a k out of range.
        bool NameAt(int k, const QString& shortName) const
        {
            if (k < 0 || static_cast<uint32_t>(k) >= count_)
                return false;
            const TSlotRecord& r = records_[k];
            return r.NameSize == shortName.size()
                && (r.NameData == shortName.constData() || QStringView(r.NameData, r.NameSize) == shortName);
        }
        // The slot whose name's characters lie where shortName's do, -1 when none does or
        // the template has too many slots to look through (a name may still match by its
        // characters: the caller asks the plan then).
        int PlaceOf(const QString& shortName) const;

    private:
        friend class TDrlTypeTable;
        const TSlotRecord* records_ = nullptr;
        const char16_t* chars_ = nullptr;
        uint32_t count_ = 0;
        uint32_t typeSize_ = 0;
        bool packed_ = false;
    };

    void Clear();
    // Starts the next template's block. False (and the template gets no block) when its
    // names are too long to pack.
    bool AddType(QStringView type);
    // A slot of the template started last.
    void AddSlot(const QString& shortName, QStringView field, QStringView setterCall, bool numeric);
    // Closes the template started last; its block can be read from now on.
    void EndType();

    // The names of the i-th template added; empty for one that got no block. The views are
    // good until the next template is added.
    TType Type(size_t i) const;
    size_t Count() const { return types_.size(); }

private:
    // Where a template's block lies in the arena, in 8-byte words: its records, then the
    // type's characters and each slot's field and setter call.
    struct TBlock {
        size_t Offset = 0;
        uint32_t Count = 0;
        uint32_t TypeSize = 0;
        bool Packed = false;
    };
    static constexpr uint32_t kMaxChars = UINT32_MAX / 2;
    static constexpr int kMaxScan = 32; // slots looked through by PlaceOf

    std::vector<TBlock> types_;
    std::vector<uint64_t> arena_; // 8-byte words keep the records aligned
    // The template being added.
    std::vector<TSlotRecord> records_;
    std::u16string chars_;
    bool packing_ = false;
};
