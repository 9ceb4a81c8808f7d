#pragma once
// The texts the Loom boxes show, built from the elements.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>

namespace LoomText {

inline constexpr int MaxLine = 255;

// Caption panels show every "_" as a blank.
QString Shown(const QString& s);
// A blank after every ";" that is followed by a character other than a blank.
QString BlankAfterSemicolons(const QString& s);
// A box line as measured and shown: blanks after ";", at most 255 characters.
QString BoxLine(const QString& s);

// Template: Name : DataType [= value]. Fills an empty DataType with "String" first.
QString TemplateSlotLine(TSlot& s);
QStringList ScaleLines(const TFScale& s);
// "{" name/value; name/value ... "}" of a term's points.
QString TermPoints(const TFVar& v);
// "T" for a tabular term, "A" otherwise.
QString TermKind(const TFVar& v);

// A slot that holds the fact's certainty factor rather than a property.
bool IsCertaintySlot(const TSlot& s);
// The certainty factor as shown: "." as ",", "-" when it is no number.
QString CertaintyText(const QString& value);
// Fact line as measured for the width: name = value, trimmed.
QString FactMeasureLine(const TSlot& s);
// Fact line as shown: name, the slot's own constraint (" = " when empty), value.
QString FactShownLine(const TSlot& s);
// Blanks at positions step, 2 step ... (1-based, in the growing text) below the original length.
QString WithBreakBlanks(const QString& s, int step);

// Rule and rule-template names: "+" as " + ", ">" as " -> ", at most 255 characters.
QString RuleDisplayName(const QString& name);

} // namespace LoomText
