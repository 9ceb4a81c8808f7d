#pragma once
// Rational Rose class models (.mdl) into a knowledge base: the classes of the logical view
// become templates, their attributes slots, and associations rule templates whose
// conditions and actions are the associated classes.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QString>

// Empties kb's global variables, rules, rule templates, facts, templates and functions and
// fills it from the model file. Templates keep their class's quid as ID; rule templates are
// numbered G0, G1 … The result counts, and names in SkippedWhat, every construct of the
// logical view that has no place in a knowledge base (operations, generalisations, classes
// kept in separate unit files, associations whose ends are unknown).
TFormatResult LoadFromMDLFileV2(TKnowledgeBase& kb, const QString& fName);
// The same from text already read (file: the name used in messages).
TFormatResult LoadFromMDLText(TKnowledgeBase& kb, const QString& text, const QString& file = QString());
