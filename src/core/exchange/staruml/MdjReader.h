#pragma once
// StarUML projects (.mdj, JSON): classes become templates, their attributes slots of data
// type "String", and associations rule templates whose condition is the class at end 1 and
// whose action is the class at end 2; associations sharing the end-2 class gather in one
// rule template.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QByteArray>
#include <QString>

// Appends what the file holds to kb (its lists are not emptied). Templates are numbered T0,
// T1 … in the order met and keep their names as short names; rule templates are G0, G1 …,
// named by their shape. The result counts, and names in SkippedWhat, whatever has no place in
// a knowledge base: operations, generalisations and other relations, classes and attributes
// without a name, associations whose ends are no classes. A file that is no JSON fails with
// nothing added.
TFormatResult LoadFromMDJFile(TKnowledgeBase& kb, const QString& fName);
// The same from the file's bytes (file: the name used in messages).
TFormatResult LoadFromMDJBytes(TKnowledgeBase& kb, const QByteArray& bytes, const QString& file = QString());
