#pragma once
// Bringing an XML document of any encoding to UTF-8 before it is parsed, so that the
// parser only ever sees UTF-8.
#include <QByteArray>
#include <QString>

namespace XmlEncoding {

// Rewrites `bytes` as UTF-8 without a byte-order mark. The encoding is taken from a
// byte-order mark, else from the pattern of the first bytes (UTF-16/32 without a mark),
// else from the declaration's encoding name and the evidence of the bytes themselves
// (TextDecoder::EightBit): with no declaration the document is UTF-8, or windows-1251 when
// its bytes are not UTF-8 (files made on Windows); a declaration the bytes plainly
// contradict gives way to them. Characters that could not be decoded become U+FFFD and are
// counted in *replaced.
// false (with the reason in *why) when the declaration names an encoding nobody decodes.
bool ToUtf8(QByteArray& bytes, QString* why = nullptr, int* replaced = nullptr);

// For a document read in pieces, from its first bytes (head; whole when that is all of it):
// the length of the byte-order mark to skip when ToUtf8 would leave the rest as it is,
// provided the rest is valid UTF-8; -1 when ToUtf8 may have to recode the document.
int PlainUtf8Prefix(const QByteArray& head, bool whole);

// The encoding name of the declaration at the start of an 8-bit document, empty when
// there is none.
QByteArray DeclaredEncoding(const QByteArray& bytes);

bool IsValidUtf8(const char* p, qsizetype n);

} // namespace XmlEncoding
