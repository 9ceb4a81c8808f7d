#pragma once
// A knowledge base as PHP: a class per template whose Init sets the slots' values, one
// object per template, and an if statement per rule. Two dialects: the first compares
// condition values for equality and tests only slots with a value, the second (_V2)
// looks for each value as a substring and tests every slot.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QStringList>

TFormatResult SaveToPHP(const TKnowledgeBase& kb, const QString& fName);
TFormatResult SaveToPHP_V2(const TKnowledgeBase& kb, const QString& fName);
// The lines either dialect writes (v2: the second one).
QStringList PhpLines(const TKnowledgeBase& kb, bool v2);

namespace PhpText {
// A valid PHP name from a service name: "-" becomes "_" as always, any other character
// PHP names cannot hold becomes "_", and a leading digit gets "_" before it.
QString Identifier(const QString& shortName);
// s as a PHP double-quoted string that can neither end early nor interpolate.
QString Quoted(const QString& s);
// s fit for a // comment: it cannot end the comment or the PHP block.
QString Comment(const QString& s);
} // namespace PhpText
