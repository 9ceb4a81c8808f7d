#pragma once
// A rule-engine code generator, as the language support libraries export it.
#include "model/ModelFwd.h"

#include <QString>

class TCodeGenerator {
public:
    virtual ~TCodeGenerator() = default;
    virtual QString KnowledgeBase(const TKnowledgeBase& kb) = 0;
    virtual QString Template(const TTemplate& t, const TKnowledgeBase* kb) = 0;
    virtual QString Slot(const QString& kind, const TSlot& s) = 0;
    virtual QString Rule(const TRule& r) = 0;
    virtual QString Fact(const TFact& f) = 0;
    virtual QString Function(const TFunct& f) = 0;
    virtual QString GlobalVar(const TGlobalVar& v) = 0;
};
