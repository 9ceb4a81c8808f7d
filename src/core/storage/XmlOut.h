#pragma once
// A small streaming XML writer: elements and text content straight into a UTF-8 buffer,
// without indentation. Faster than building a document tree first, and the output is the
// same document.
#include <QByteArray>
#include <QString>
#include <string_view>

class QIODevice;

class XmlOut {
public:
    // Into memory (Take), or streamed to sink in pieces so that a large document never
    // sits in memory whole (Finish).
    explicit XmlOut(QIODevice* sink = nullptr);

    void Open(std::string_view tag);
    void Close(std::string_view tag);
    void Empty(std::string_view tag);
    // <tag>text</tag>, or <tag/> when the text is empty.
    void Leaf(std::string_view tag, const QString& text);
    void Leaf(std::string_view tag, qint64 value);

    QByteArray Take();
    // Writes what is left to the sink; false when any write to it failed.
    bool Finish();

    // Text content: & < > escaped, and CR and the other control characters as character
    // references so that they survive the end-of-line normalisation of XML parsers. NUL
    // and unpaired surrogates cannot be represented and become U+FFFD.
    static char* EscapeText(char* out, const char16_t* s, qsizetype n);
    static constexpr qsizetype kMaxBytesPerUnit = 5;

private:
    char* room(qsizetype n);
    void put(std::string_view s);
    void flush();

    QIODevice* sink_;
    bool failed_ = false;
    QByteArray buf_;
    qsizetype len_ = 0;
};
