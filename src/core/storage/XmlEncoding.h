#pragma once
// Bringing an XML document of any encoding to UTF-8 before it is parsed, so that the
// parser only ever sees UTF-8.
#include <QByteArray>
#include <QString>

namespace XmlEncoding {

// Rewrites `bytes` as UTF-8 without a byte-order mark. The encoding is taken from a
// byte-order mark, else from the pattern of the first bytes (UTF-16/32 without a mark),
// else from the declaration's encoding name; with none of these the document is UTF-8,
// or windows-1251 when its bytes are not valid UTF-8 (files made on Windows).
// false (with the reason in *why) when the declaration names an encoding nobody decodes.
bool ToUtf8(QByteArray& bytes, QString* why = nullptr);

// The encoding name of the declaration at the start of an 8-bit document, empty when
// there is none.
QByteArray DeclaredEncoding(const QByteArray& bytes);

bool IsValidUtf8(const char* p, qsizetype n);

} // namespace XmlEncoding
