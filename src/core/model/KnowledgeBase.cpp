#include "model/KnowledgeBase.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

#include <QDate>
#include <QDateTime>

void TKnowledgeBase::Init()
{
    ID = MillisecondsOfYear();
    Vars = std::make_unique<TList<TGlobalVar>>();
    Rules = std::make_unique<TList<TRule>>();
    GRules = std::make_unique<TList<TGRule>>();
    Facts = std::make_unique<TList<TFact>>();
    Templates = std::make_unique<TList<TTemplate>>();
    Functions = std::make_unique<TList<TFunct>>();
    Tasks = std::make_unique<TList<TTask>>();
    FScales = std::make_unique<TList<TFScale>>();
    TempPackageList = std::make_unique<TLineList>();
    FactPackageList = std::make_unique<TLineList>();
    RulePackageList = std::make_unique<TLineList>();
    GRulePackageList = std::make_unique<TLineList>();
    CErrors = std::make_unique<TLineList>();
    FVars = std::make_unique<TList<TFVar>>();
}

TKnowledgeBase::~TKnowledgeBase()
{
    // Elements first, then the line lists, then the scales and fuzzy variables.
    Functions.reset();
    Vars.reset();
    Rules.reset();
    GRules.reset();
    Facts.reset();
    Templates.reset();
    Tasks.reset();
    TempPackageList.reset();
    FactPackageList.reset();
    RulePackageList.reset();
    GRulePackageList.reset();
    CErrors.reset();
    FScales.reset();
    FVars.reset();
}

QString TKnowledgeBase::MillisecondsOfYear()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start(QDate(now.date().year(), 1, 1), QTime(0, 0));
    return QString::number(start.msecsTo(now));
}

qint64 TKnowledgeBase::SecondsOfYear()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start(QDate(now.date().year(), 1, 1), QTime(0, 0));
    return start.secsTo(now);
}
