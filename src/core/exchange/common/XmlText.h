#pragma once
// Text that an XML 1.0 document can carry, for the XML writers of the exchange formats.
#include <QByteArray>
#include <QString>
#include <string>

namespace pugi {
class xml_document;
}

namespace XmlText {
// Control characters other than tab and line breaks, lone surrogates and the two
// non-characters U+FFFE and U+FFFF are dropped.
QString Clean(const QString& s);
// Clean(s) as UTF-8, for the XML library.
std::string Utf8(const QString& s);
// Adds the declaration of version 1.0 and encoding UTF-8.
void Declare(pugi::xml_document& doc);
// The document as UTF-8 without indentation: with the declaration the document holds (or a
// plain one when it holds none), or without any when declaration is false.
QByteArray Bytes(const pugi::xml_document& doc, bool declaration = true);
} // namespace XmlText
