/*
 * Keeps text within what XML 1.0 can carry and links QString with pugixml. Clean drops forbidden
 * units, Utf8 hands cleaned text over as UTF-8, and Declare and Bytes add the declaration and
 * write the tree to a QByteArray through ByteWriter.
 */
#include "exchange/common/XmlText.h"

#include <algorithm>

#include <pugixml.hpp>

namespace XmlText {

QString Clean(const QString& s)
{
    // Most texts hold nothing XML can't: they are kept as they are.
    const bool clean = std::none_of(s.cbegin(), s.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return c.isSurrogate() || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    });
    // Any surrogate, even one of a valid pair, sends the text to the copying loop, and that loop
    // keeps pairs whole.
    if (clean)
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        // A high surrogate followed at once by a low one is a valid pair: both are kept and the
        // loop skips the second.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
            continue;
        }
        if (c.isSurrogate() || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

std::string Utf8(const QString& s)
{
    return Clean(s).toStdString();
}

namespace {
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};
} // namespace

void Declare(pugi::xml_document& doc)
{
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
}

QByteArray Bytes(const pugi::xml_document& doc, bool declaration)
{
    ByteWriter out;
    // format_raw writes no indentation or line breaks. Without format_no_declaration, pugixml adds
    // a declaration when the document has none.
    doc.save(out, "", pugi::format_raw | (declaration ? 0u : pugi::format_no_declaration), pugi::encoding_utf8);
    return out.bytes;
}

} // namespace XmlText
