/*
 * Builds each template's block in two scratch buffers, records_ and chars_, between AddType and
 * EndType, then copies both end to end into the word-aligned arena_. Type(i) turns a block back
 * into views over the arena. Each template needs AddType, its AddSlot calls, then EndType, because
 * AddType throws away whatever a template before it left unfinished. A template whose names pass
 * the limits still takes its index in types_, but its block stays unpacked.
 */
#include "exchange/drools/DroolsTypeTable.h"

#include <cstring>

static_assert(sizeof(TDrlTypeTable::TSlotRecord) == 32, "two slot records to a cache line");
static_assert(sizeof(char16_t) == sizeof(QChar));

int TDrlTypeTable::TType::PlaceOf(const QString& shortName) const
{
    // Past kMaxScan slots the scan is skipped and the caller falls back to the plan.
    if (count_ > static_cast<uint32_t>(kMaxScan))
        return -1;
    const QChar* data = shortName.constData();
    const qsizetype size = shortName.size();
    // Only address and size are compared: a name with equal characters held elsewhere is not
    // found.
    for (uint32_t k = 0; k < count_; ++k)
        if (records_[k].NameData == data && records_[k].NameSize == size)
            return static_cast<int>(k);
    return -1;
}

void TDrlTypeTable::Clear()
{
    types_.clear();
    arena_.clear();
    records_.clear();
    chars_.clear();
    packing_ = false;
}

bool TDrlTypeTable::AddType(QStringView type)
{
    records_.clear();
    chars_.clear();
    types_.emplace_back();
    // The entry is pushed even when packing fails, so the i-th AddType matches types_[i].
    packing_ = static_cast<size_t>(type.size()) <= kMaxChars;
    if (packing_) {
        chars_.append(type.utf16(), static_cast<size_t>(type.size()));
        types_.back().TypeSize = static_cast<uint32_t>(type.size());
    }
    return packing_;
}

void TDrlTypeTable::AddSlot(const QString& shortName, QStringView field, QStringView setterCall, bool numeric)
{
    if (!packing_)
        return;
    // Offsets and sizes are 32 bits: a template whose names do not fit gets no block.
    const size_t used = chars_.size();
    // chars_ stays within kMaxChars, so these subtractions cannot wrap and every offset fits 32
    // bits.
    if (static_cast<size_t>(field.size()) > kMaxChars - used
        || static_cast<size_t>(setterCall.size()) > kMaxChars - used - static_cast<size_t>(field.size())) {
        packing_ = false;
        return;
    }
    TSlotRecord r;
    // Only the pointer is kept, and NameAt reads these characters, so the plan's string must
    // outlive the table.
    r.NameData = shortName.constData();
    r.NameSize = shortName.size();
    r.Field = static_cast<uint32_t>(used);
    r.FieldSize = static_cast<uint32_t>(field.size());
    r.SetterSize = static_cast<uint32_t>(setterCall.size());
    r.Numeric = numeric;
    chars_.append(field.utf16(), static_cast<size_t>(field.size()));
    chars_.append(setterCall.utf16(), static_cast<size_t>(setterCall.size()));
    records_.push_back(r);
}

void TDrlTypeTable::EndType()
{
    if (types_.empty())
        return;
    TBlock& block = types_.back();
    // A template that could not be packed is reset to an empty block, so Type gives an empty TType
    // for it.
    if (!packing_ || records_.size() > UINT32_MAX) {
        block = TBlock();
        return;
    }
    const size_t recordBytes = records_.size() * sizeof(TSlotRecord);
    const size_t bytes = recordBytes + chars_.size() * sizeof(char16_t);
    block.Offset = arena_.size();
    block.Count = static_cast<uint32_t>(records_.size());
    block.Packed = true;
    // Rounded up to whole 8-byte words: 3 records (96 bytes) and 21 characters (42 bytes) take 18
    // words.
    arena_.resize(arena_.size() + (bytes + sizeof(uint64_t) - 1) / sizeof(uint64_t));
    auto* to = reinterpret_cast<unsigned char*>(arena_.data() + block.Offset);
    if (recordBytes)
        std::memcpy(to, records_.data(), recordBytes);
    if (!chars_.empty())
        std::memcpy(to + recordBytes, chars_.data(), chars_.size() * sizeof(char16_t));
    records_.clear();
    chars_.clear();
    packing_ = false;
}

TDrlTypeTable::TType TDrlTypeTable::Type(size_t i) const
{
    TType t;
    if (i >= types_.size() || !types_[i].Packed)
        return t;
    const TBlock& block = types_[i];
    const auto* from = reinterpret_cast<const unsigned char*>(arena_.data() + block.Offset);
    t.records_ = reinterpret_cast<const TSlotRecord*>(from);
    // The characters start right after the block's records, with the type's name first at offset
    // 0.
    t.chars_ = reinterpret_cast<const char16_t*>(from + block.Count * sizeof(TSlotRecord));
    t.count_ = block.Count;
    t.typeSize_ = block.TypeSize;
    t.packed_ = true;
    return t;
}
