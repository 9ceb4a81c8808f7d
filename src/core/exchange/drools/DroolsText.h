#pragma once
// The DRL text as it is made: characters written straight into one UTF-16 buffer that grows
// by doubling, so a large base's text is made without a temporary string for every piece.
// Java strings and comments are escaped as they are written.
#include <QString>
#include <QStringView>

#include <cstring>

class TDrlText {
public:
    // capacity: the characters expected; more is taken as it is needed.
    explicit TDrlText(qsizetype capacity = 1024);

    void Put(char16_t c)
    {
        if (p_ == end_)
            grow(1);
        *p_++ = c;
    }
    void Put(QStringView s) { put(s.utf16(), s.size()); }
    void Put(const QString& s) { put(reinterpret_cast<const char16_t*>(s.constData()), s.size()); }
    void Put(QLatin1StringView s)
    {
        reserve(s.size());
        for (const char c : s)
            *p_++ = static_cast<unsigned char>(c);
    }
    void PutNumber(long long n);
    // text as a Java string literal: quotes and backslashes escaped, \n \r \t, and every
    // other control character as \uXXXX.
    void PutJavaString(QStringView text);
    // text inside a "//" comment: control characters become spaces, so the comment ends
    // where its line does, and backslashes slashes (Java reads \uXXXX even in comments).
    void PutCommentText(QStringView text);

    qsizetype Size() const { return p_ ? p_ - begin() : 0; }
    // The text made; the buffer is empty afterwards.
    QString Take();
    // The text made so far, and forgetting it while keeping its room (the next piece).
    QStringView View() const { return p_ ? QStringView(begin(), Size()) : QStringView(); }
    void Clear()
    {
        if (p_)
            p_ = begin();
    }

private:
    char16_t* begin() { return reinterpret_cast<char16_t*>(text_.data()); }
    const char16_t* begin() const { return reinterpret_cast<const char16_t*>(text_.constData()); }
    void reserve(qsizetype n)
    {
        if (end_ - p_ < n)
            grow(n);
    }
    void put(const char16_t* s, qsizetype n)
    {
        reserve(n);
        if (n > 32) {
            std::memcpy(p_, s, static_cast<size_t>(n) * sizeof(char16_t));
            p_ += n;
            return;
        }
        // Most pieces are a few characters: copied in place, without a call for each.
        char16_t* to = p_;
        p_ += n;
        for (; n >= 8; n -= 8, to += 8, s += 8)
            std::memcpy(to, s, 8 * sizeof(char16_t));
        if (n >= 4) {
            std::memcpy(to, s, 4 * sizeof(char16_t));
            to += 4, s += 4, n -= 4;
        }
        if (n >= 2) {
            std::memcpy(to, s, 2 * sizeof(char16_t));
            to += 2, s += 2, n -= 2;
        }
        if (n)
            *to = *s;
    }
    void grow(qsizetype n);
    void putEscaped(char16_t c);

    QString text_; // its size is the capacity; what lies past p_ is not written yet
    char16_t* p_ = nullptr;
    char16_t* end_ = nullptr;
};
