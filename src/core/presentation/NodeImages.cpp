#include "presentation/NodeImages.h"

#include "model/ElementKind.h"
#include "model/KnowledgeBase.h"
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
    const TElementKind kind = KindOf(held);
    switch (kind) {
    case TElementKind::Template: image = 12; break;
    case TElementKind::Rule: image = 3; break;
    case TElementKind::Fact: image = 13; break;
    case TElementKind::Global: image = 9; break;
    case TElementKind::Function: image = 11; break;
    case TElementKind::Task: image = 15; break;
    case TElementKind::GRule: image = 16; break;
    case TElementKind::Slot: image = 8; break;
    case TElementKind::Term: image = 11; break;
    case TElementKind::Scale: image = 9; break;
    default: break;
    }
    if (!conditions_.isEmpty() && caption.contains(conditions_))
        image = 7;
    if (!actions_.isEmpty() && caption.contains(actions_))
        image = 6;
    if (kind == TElementKind::Condition)
        image = 7;
    else if (kind == TElementKind::Action)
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
