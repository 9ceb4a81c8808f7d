#include "presentation/NodeImages.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "presentation/TreeNode.h"
#include "util/Messages.h"

TNodeImageRules::TNodeImageRules()
{
    words_ = {
        {QStringLiteral("перем"), 5, TList::Vars},
        {LS(QStringLiteral("acts")), 4, TList::Facts},
        {LS(QStringLiteral("Templates")), 2, TList::Templates},
        {QStringLiteral("прецедентов"), 2, TList::Templates},
        {LS(QStringLiteral("Rules")), 3, TList::Rules},
        {QStringLiteral("Функ"), 10, TList::Functions},
        {LS(QStringLiteral("Task")), 14, TList::Tasks},
        {LS(QStringLiteral("Case")), 4, TList::Facts},
        {LS(QStringLiteral("General")), 16, TList::GRules},
        {LS(QStringLiteral("FuzzyVars")), 10, TList::FVars},
        {LS(QStringLiteral("Scales")), 5, TList::Scales},
        {LS(QStringLiteral("Fuzzy")), -1, TList::FVars},
    };
    conditions_ = LS(QStringLiteral("Conditions"));
    actions_ = LS(QStringLiteral("Actions"));
}

int TNodeImageRules::Image(int level, const QString& caption, const TObject* held) const
{
    if (level <= 1)
        return TreePictures::Base;
    int image = TreePictures::Folder;
    if (level == 2) {
        for (const TWord& w : words_)
            if (w.Image >= 0 && !w.Text.isEmpty() && caption.contains(w.Text))
                image = w.Image;
        return image;
    }
    if (dynamic_cast<const TTemplate*>(held))
        image = 12;
    else if (dynamic_cast<const TRule*>(held))
        image = 3;
    else if (dynamic_cast<const TFact*>(held))
        image = 13;
    else if (dynamic_cast<const TGlobalVar*>(held))
        image = 9;
    else if (dynamic_cast<const TFunct*>(held))
        image = 11;
    else if (dynamic_cast<const TTask*>(held))
        image = 15;
    else if (dynamic_cast<const TGRule*>(held))
        image = 16;
    else if (dynamic_cast<const TSlot*>(held))
        image = 8;
    else if (dynamic_cast<const TFVar*>(held))
        image = 11;
    else if (dynamic_cast<const TFScale*>(held))
        image = 9;
    if (!conditions_.isEmpty() && caption.contains(conditions_))
        image = 7;
    if (!actions_.isEmpty() && caption.contains(actions_))
        image = 6;
    if (dynamic_cast<const TCondition*>(held))
        image = 7;
    else if (dynamic_cast<const TRAction*>(held))
        image = 6;
    return image;
}

int TNodeImageRules::ListCount(TList list, const TKnowledgeBase& kb)
{
    switch (list) {
    case TList::Vars: return kb.Vars->Count();
    case TList::Facts: return kb.Facts->Count();
    case TList::Templates: return kb.Templates->Count();
    case TList::Rules: return kb.Rules->Count();
    case TList::Functions: return kb.Functions->Count();
    case TList::Tasks: return kb.Tasks->Count();
    case TList::GRules: return kb.GRules->Count();
    case TList::FVars: return kb.FVars->Count();
    case TList::Scales: return kb.FScales->Count();
    case TList::None: break;
    }
    return -1;
}

QString TNodeImageRules::CountCaption(const QString& caption, int level, const TKnowledgeBase* kb,
                                      int openBaseCount) const
{
    const qsizetype bracket = caption.indexOf(QLatin1Char('['));
    if (bracket < 0)
        return caption;
    int count = -1;
    if (level == 0) {
        count = openBaseCount;
    } else if (kb) {
        TList list = TList::None;
        for (const TWord& w : words_)
            if (!w.Text.isEmpty() && caption.contains(w.Text))
                list = w.List;
        count = ListCount(list, *kb);
    }
    if (count < 0)
        return caption;
    return caption.left(bracket + 1) + QString::number(count) + QLatin1Char(']');
}
