#include "storage/XmlOut.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {
// Streamed output goes out in pieces of about this size.
constexpr qsizetype kPiece = 256 * 1024;
} // namespace

XmlOut::XmlOut(QIODevice* sink) : sink_(sink)
{
    buf_.resize(sink ? 2 * kPiece : 4096);
}

char* XmlOut::room(qsizetype n)
{
    if (sink_ && len_ >= kPiece)
        flush();
    if (len_ + n > buf_.size())
        buf_.resize(std::max(buf_.size() * 2, len_ + n));
    return buf_.data() + len_;
}

void XmlOut::flush()
{
    if (len_ > 0 && !failed_ && sink_->write(buf_.constData(), len_) != len_)
        failed_ = true;
    len_ = 0;
}

bool XmlOut::Finish()
{
    flush();
    return !failed_;
}

void XmlOut::put(std::string_view s)
{
    std::memcpy(room(static_cast<qsizetype>(s.size())), s.data(), s.size());
    len_ += static_cast<qsizetype>(s.size());
}

void XmlOut::Open(std::string_view tag)
{
    char* p = room(static_cast<qsizetype>(tag.size()) + 2);
    *p++ = '<';
    std::memcpy(p, tag.data(), tag.size());
    p[tag.size()] = '>';
    len_ += static_cast<qsizetype>(tag.size()) + 2;
}

void XmlOut::Close(std::string_view tag)
{
    char* p = room(static_cast<qsizetype>(tag.size()) + 3);
    *p++ = '<';
    *p++ = '/';
    std::memcpy(p, tag.data(), tag.size());
    p[tag.size()] = '>';
    len_ += static_cast<qsizetype>(tag.size()) + 3;
}

void XmlOut::Empty(std::string_view tag)
{
    char* p = room(static_cast<qsizetype>(tag.size()) + 3);
    *p++ = '<';
    std::memcpy(p, tag.data(), tag.size());
    p += tag.size();
    *p++ = '/';
    *p = '>';
    len_ += static_cast<qsizetype>(tag.size()) + 3;
}

void XmlOut::Leaf(std::string_view tag, const QString& text)
{
    if (text.isEmpty()) {
        Empty(tag);
        return;
    }
    const auto t = static_cast<qsizetype>(tag.size());
    char* start = room(2 * t + 5 + kMaxBytesPerUnit * text.size());
    char* p = start;
    *p++ = '<';
    std::memcpy(p, tag.data(), tag.size());
    p += t;
    *p++ = '>';
    p = EscapeText(p, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    *p++ = '<';
    *p++ = '/';
    std::memcpy(p, tag.data(), tag.size());
    p += t;
    *p++ = '>';
    len_ += p - start;
}

void XmlOut::Leaf(std::string_view tag, qint64 value)
{
    Open(tag);
    put(QByteArray::number(value).toStdString());
    Close(tag);
}

QByteArray XmlOut::Take()
{
    buf_.resize(len_);
    len_ = 0;
    return std::move(buf_);
}

char* XmlOut::EscapeText(char* out, const char16_t* s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            switch (c) {
            case '&': std::memcpy(out, "&amp;", 5); out += 5; break;
            case '<': std::memcpy(out, "&lt;", 4); out += 4; break;
            case '>': std::memcpy(out, "&gt;", 4); out += 4; break;
            case '\t':
            case '\n': *out++ = static_cast<char>(c); break;
            case 0:
                *out++ = '\xEF'; *out++ = '\xBF'; *out++ = '\xBD';
                break;
            default:
                if (c < 0x20) {
                    *out++ = '&';
                    *out++ = '#';
                    *out++ = static_cast<char>('0' + c / 10);
                    *out++ = static_cast<char>('0' + c % 10);
                    *out++ = ';';
                } else {
                    *out++ = static_cast<char>(c);
                }
            }
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            ++i;
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            const char16_t u = (c >= 0xD800 && c <= 0xDFFF) ? char16_t(0xFFFD) : c;
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}
