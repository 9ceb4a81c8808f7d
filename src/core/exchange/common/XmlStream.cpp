/*
 * Writes XML text into one QByteArray that grows by doubling, with used_ marking the end of what
 * is written. Each method asks room for the most bytes it may write, writes through the returned
 * pointer, then advances used_. Start leaves its start tag without its '>' so that Attribute can
 * add to it; the next Start, Text or End closes it, and End writes "/>" when nothing came between.
 * The names of the open elements lie end to end in names_, with starts_ holding where each begins,
 * so End can write the matching end tag. Text goes through put and putAll, which turn UTF-16 into
 * UTF-8 and escape it by TEscape kind.
 */
#include "exchange/common/XmlStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Name escapes nothing and stops at a NUL. Attribute escapes & < and ", writes other control
// characters as numeric references, and also stops at a NUL. Text escapes & < and >, and drops
// control characters other than tab and line breaks, lone surrogates and U+FFFE and U+FFFF.
enum class TEscape { Name, Attribute, Text };

// Writes one UTF-16 unit (or a surrogate pair) at p, escaped for where it goes; the number
// of units taken, 0 at a NUL that ends a name or an attribute value.
// Names and attribute values are converted as QString::toUtf8 converts them (a lone
// surrogate becomes "?"); texts drop what XmlText::Clean drops.
template <TEscape Kind>
inline qsizetype put(char*& p, const char16_t* s, const char16_t* end)
{
    const char16_t u = *s;
    if (u < 0x80) {
        if constexpr (Kind == TEscape::Text) {
            // In a text a NUL is dropped like the other control characters instead of ending it.
            if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
                return 1;
        } else if (u == 0) {
            return 0;
        }
        if constexpr (Kind != TEscape::Name) {
            const char* entity = nullptr;
            size_t size = 0;
            switch (u) {
            case u'&':
                entity = "&amp;", size = 5;
                break;
            case u'<':
                entity = "&lt;", size = 4;
                break;
            case u'>':
                if (Kind == TEscape::Text)
                    entity = "&gt;", size = 4;
                break;
            case u'"':
                if (Kind == TEscape::Attribute)
                    entity = "&quot;", size = 6;
                break;
            default:
                // Two decimal digits cover every code below 0x20: 10 gives "&#10;", and a tab (9)
                // gives "&#09;".
                if (Kind == TEscape::Attribute && u < 0x20) {
                    *p++ = '&';
                    *p++ = '#';
                    *p++ = static_cast<char>('0' + u / 10);
                    *p++ = static_cast<char>('0' + u % 10);
                    *p++ = ';';
                    return 1;
                }
            }
            if (entity) {
                std::memcpy(p, entity, size);
                p += size;
                return 1;
            }
        }
        *p++ = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | (u >> 6));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
        return 1;
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
        if (u <= 0xDBFF && s + 1 < end && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four
            // bytes.
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[1] - 0xDC00);
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
            return 2;
        }
        // A lone surrogate becomes "?" in names and attribute values and vanishes from texts;
        // either way one unit is taken.
        if constexpr (Kind != TEscape::Text)
            *p++ = '?';
        return 1;
    }
    if (Kind == TEscape::Text && (u == 0xFFFE || u == 0xFFFF))
        return 1;
    *p++ = static_cast<char>(0xE0 | (u >> 12));
    *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (u & 0x3F));
    return 1;
}

// The most bytes a unit can become: "&quot;".
constexpr qsizetype kMostPerUnit = 6;

template <TEscape Kind>
char* putAll(char* p, QStringView text)
{
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s < end) {
        // Runs of plain printable ASCII go straight across.
        while (s < end && *s >= 0x20 && *s < 0x7F && *s != u'&' && *s != u'<' && *s != u'>' && *s != u'"')
            *p++ = static_cast<char>(*s++);
        if (s == end)
            break;
        // put sees only the character the fast loop stopped at. It returns 0 only for a NUL in a
        // name or attribute value, and that ends the conversion there.
        const qsizetype taken = put<Kind>(p, s, end);
        if (taken == 0)
            break;
        s += taken;
    }
    return p;
}

} // namespace

TXmlStream::TXmlStream()
{
    out_.resize(1 << 16);
}

char* TXmlStream::room(qsizetype bytes)
{
    // Growth at least doubles, so appends cost amortised constant time. The returned pointer holds
    // only until the next call of room, which may reallocate.
    if (out_.size() - used_ < bytes)
        out_.resize(std::max(out_.size() * 2, used_ + bytes));
    return out_.data() + used_;
}

void TXmlStream::Declaration()
{
    const std::string_view decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    std::memcpy(room(static_cast<qsizetype>(decl.size())), decl.data(), decl.size());
    used_ += static_cast<qsizetype>(decl.size());
}

void TXmlStream::closeStartTag()
{
    // Writes the '>' that Start left off; after it no attribute can follow.
    if (startTagOpen_) {
        *room(1) = '>';
        ++used_;
        startTagOpen_ = false;
    }
}

void TXmlStream::Start(std::string_view name)
{
    // Everything from a NUL on is dropped, so "a\0b" gives the tag "<a".
    name = name.substr(0, name.find('\0'));
    // This must come before room below: closing the previous tag may grow out_ and move the
    // pointer that room returns.
    closeStartTag();
    char* p = room(static_cast<qsizetype>(name.size()) + 1);
    *p++ = '<';
    std::memcpy(p, name.data(), name.size());
    used_ += static_cast<qsizetype>(name.size()) + 1;
    starts_.push_back(names_.size());
    names_.append(name);
    startTagOpen_ = true;
}

void TXmlStream::Start(QStringView name)
{
    // Six bytes per unit is more than a name can need, at most three per unit or four per pair, so
    // putAll cannot run past name_.
    name_.resize(static_cast<size_t>(name.size() * kMostPerUnit));
    char* const end = putAll<TEscape::Name>(name_.data(), name);
    Start(std::string_view(name_.data(), static_cast<size_t>(end - name_.data())));
}

void TXmlStream::Attribute(std::string_view name, std::string_view value)
{
    // Bytes of UTF-8 need the same escapes as the units they come from; bytes from 0x80 up
    // pass as they are.
    char* const begin = room(static_cast<qsizetype>(name.size() + value.size()) * kMostPerUnit + 4);
    char* p = begin;
    *p++ = ' ';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '=';
    *p++ = '"';
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        // A byte from 0x80 up belongs to a multi-byte UTF-8 sequence and is copied unchanged; only
        // ASCII bytes are escaped.
        if (b >= 0x80) {
            *p++ = c;
            continue;
        }
        const char16_t unit = b;
        // A NUL byte ends the value, as in the QStringView overload.
        if (put<TEscape::Attribute>(p, &unit, &unit + 1) == 0)
            break;
    }
    *p++ = '"';
    used_ += p - begin;
}

void TXmlStream::Attribute(std::string_view name, std::string_view before, QStringView value)
{
    // before is copied without escaping; only value is escaped and converted to UTF-8.
    char* const begin =
        room(static_cast<qsizetype>(name.size() + before.size()) + value.size() * kMostPerUnit + 4);
    char* p = begin;
    *p++ = ' ';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '=';
    *p++ = '"';
    std::memcpy(p, before.data(), before.size());
    p += before.size();
    p = putAll<TEscape::Attribute>(p, value);
    *p++ = '"';
    used_ += p - begin;
}

void TXmlStream::Text(QStringView text)
{
    closeStartTag();
    // Six bytes per unit covers "&amp;" and every UTF-8 form.
    char* const begin = room(text.size() * kMostPerUnit);
    used_ += putAll<TEscape::Text>(begin, text) - begin;
}

void TXmlStream::End()
{
    // Expects an open element: starts_ is empty otherwise.
    const size_t start = starts_.back();
    const std::string_view name = std::string_view(names_).substr(start);
    // Nothing was written after the start tag, so the element closes itself: "<a/>".
    if (startTagOpen_) {
        std::memcpy(room(2), "/>", 2);
        used_ += 2;
        startTagOpen_ = false;
    } else {
        char* p = room(static_cast<qsizetype>(name.size()) + 3);
        *p++ = '<';
        *p++ = '/';
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        *p++ = '>';
        used_ += static_cast<qsizetype>(name.size()) + 3;
    }
    // Drops the closed element's name, which leaves the parent's name at the end of names_.
    names_.resize(start);
    starts_.pop_back();
}

QByteArray TXmlStream::Take()
{
    // Cuts the unused room off before handing the buffer over. The stream then holds an empty
    // buffer, which room grows to the first request.
    out_.resize(used_);
    used_ = 0;
    names_.clear();
    starts_.clear();
    startTagOpen_ = false;
    return std::exchange(out_, QByteArray());
}
