#pragma once
// Templates and rule templates as an XMI 1.1 document of the UML 1.3 metamodel, shaped like
// StarUML's own XMI export: a class per template with an attribute per slot, and an
// association from each condition's class to each action's class of every rule template.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QByteArray>
#include <QString>

// The document as UTF-8, without indentation.
QByteArray StarUmlDocument(const TKnowledgeBase& kb);
// Writes the document to fName; the file is replaced only once complete.
TFormatResult SaveToStarUml(const TKnowledgeBase& kb, const QString& fName);
