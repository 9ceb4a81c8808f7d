#pragma once
// The captions every view gives the elements: tree nodes, check-tree nodes, group nodes, and
// the way slot values are shown in tables.
#include "model/ModelFwd.h"

#include <QString>

namespace Captions {

// "[" ID "] " Name, then " (" Description ")" when the description is not empty.
QString Element(const QString& id, const QString& name, const QString& description);

QString Of(const TTemplate& t);
QString Of(const TFact& f); // the description is tested after trimming
QString Of(const TRule& r);
QString Of(const TGRule& g);
QString Of(const TFScale& s);
// Name, then " (" Description ")" when not empty.
QString Of(const TSlot& s);
QString Of(const TFVar& v);
// ID, then " (" Description ")" when not empty.
QString Of(const TTask& t);
// The connective's or operation's text, a blank, the fact's name.
QString Of(const TCondition& c);
QString Of(const TRAction& a);

// A fact in a check tree: "[" ID "] " Name.
QString CheckFact(const TFact& f);

// Translated key + " [" + count + "]".
QString Group(const QString& key, int count);

// A slot value as tables show it: a blank after every "," and ";" (unless one follows
// already) and blanks for "_".
QString ShownValue(const QString& value);

} // namespace Captions
