#pragma once
// Identifiers that the OWL and Turtle exports make from element names.
#include <QString>

namespace OntologyNames {
// Camel form: the text in lower case, read as words of Latin and Cyrillic letters and
// digits (anything else separates them and is dropped), each word's first letter in upper
// case: "red car 2" gives "RedCar2". Empty when the text holds no word.
QString Camel(const QString& text);
// Camel with its first character in lower case.
QString LowerCamel(const QString& text);
// An XML name for an RDF/XML identifier: Camel or LowerCamel form, "_" before a leading
// digit, and fallback when the form is empty.
QString XmlName(const QString& text, bool upperFirst, const QString& fallback);
// A Turtle local name (after ":") for text: spaces become "_" as they always have, letters,
// digits and "_" stay, everything else is percent-encoded, so that any text makes a valid
// prefixed name.
QString TurtleLocal(const QString& text);
// text as a Turtle string literal, quoted and escaped.
QString TurtleString(const QString& text);
// The ontology URI of the settings when it is an absolute URI that Turtle and XML can
// carry as it is (no fragment), else the default.
QString OntologyUri();
} // namespace OntologyNames
