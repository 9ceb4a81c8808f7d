#pragma once
// A rule-engine code generator, as the language support libraries export it.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringView>
#include <functional>

class TCodeGenerator {
public:
    virtual ~TCodeGenerator() = default;
    virtual QString KnowledgeBase(const TKnowledgeBase& kb) = 0;
    // KnowledgeBase(kb)'s text handed to take in pieces, in order, as it is made: a writer
    // that can make it a piece at a time never holds all of it.
    virtual void KnowledgeBasePieces(const TKnowledgeBase& kb, const std::function<void(QStringView)>& take)
    {
        take(KnowledgeBase(kb));
    }
    virtual QString Template(const TTemplate& t, const TKnowledgeBase* kb) = 0;
    virtual QString Slot(const QString& kind, const TSlot& s) = 0;
    virtual QString Rule(const TRule& r) = 0;
    virtual QString Fact(const TFact& f) = 0;
    virtual QString Function(const TFunct& f) = 0;
    virtual QString GlobalVar(const TGlobalVar& v) = 0;
};
