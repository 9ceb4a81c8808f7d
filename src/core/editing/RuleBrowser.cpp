/*
 * Keeps the open bases of Kind 0 and browses one of them by rule-template folder. ChooseBase
 * collects the base's rule-template folder IDs and falls back to the root, and ChooseFolder turns
 * a folder-box entry into a folder ID and the matching rule folder. Listing and NewRule then work
 * from those two IDs. DeleteRule removes a rule through the edit runner, so the deletion is one
 * logged operation. Nothing else here writes to the base.
 */
#include "editing/RuleBrowser.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "util/Messages.h"

TRuleBrowser::TRuleBrowser(const std::vector<std::shared_ptr<TKnowledgeBase>>& open)
{
    // Null entries and bases of any other Kind are dropped, so bases_ and the choices shown by
    // BaseIndex hold production bases only.
    for (const auto& kb : open)
        if (kb && kb->Kind == 0)
            bases_.push_back(kb);
    // With no production base, base_ stays null; the other methods check base_ and return empty or
    // -1, and NoBasesMessage reports it.
    if (!bases_.empty())
        ChooseBase(bases_.front()->Name);
}

QString TRuleBrowser::Caption()
{
    return QLatin1Char(' ') + Translation::Get(17, QStringLiteral("Entering the rules"));
}

QString TRuleBrowser::NoBasesMessage() const
{
    if (!bases_.empty())
        return QString();
    return QStringLiteral("0=") +
           LS(QStringLiteral("It is unable to add the rule because of absence the rule-based knowledge bases"));
}

int TRuleBrowser::BaseIndex() const
{
    return EditorBases::IndexOf(bases_, base_);
}

void TRuleBrowser::ChooseBase(const QString& name)
{
    if (bases_.empty())
        return;
    base_ = EditorBases::Named(bases_, name);
    // The rule folders matching the rule-template folders are made when a rule is saved
    // (TRuleEditor::Confirm), not here: looking changes nothing.
    folderIds_.clear();
    // Only entries whose object is a TTmObj count as folders; the order of folderIds_ is the
    // list's order, and FolderEntries follows it.
    const TLineList& list = *base_->GRulePackageList;
    for (int i = 0; i < list.Count(); ++i)
        if (const auto* p = list.ObjectAs<TTmObj>(i))
            folderIds_.push_back(p->ID);
    ChooseFolder(0);
}

QStringList TRuleBrowser::FolderEntries() const
{
    QStringList out;
    if (!base_ || folderIds_.empty())
        return out;
    // Entry 0 is the root, so folder-box index n maps to folderIds_[n - 1].
    out << QString();
    for (const QString& id : folderIds_)
        out << TTmObj::GetLongName(QStringLiteral("G"), QString(), base_, base_->GetPkgByID(id, QStringLiteral("G")));
    return out;
}

void TRuleBrowser::ChooseFolder(int index)
{
    // Index 0 and any index past the last folder both choose the root, e.g. three folders and
    // index 4 give an empty folder_.
    folder_ = index >= 1 && index <= static_cast<int>(folderIds_.size()) ? folderIds_[static_cast<size_t>(index - 1)]
                                                                         : QString();
    ruleFolder_.clear();
    if (!base_)
        return;
    const TLineList& rules = *base_->RulePackageList;
    for (int i = 0; i < rules.Count(); ++i) {
        // The first rule folder whose ID_Root is the chosen folder's ID wins; when none matches,
        // ruleFolder_ stays empty.
        if (const auto* p = rules.ObjectAs<TTmObj>(i); p && p->ID_Root == folder_) {
            ruleFolder_ = p->ID;
            return;
        }
    }
}

std::vector<TRuleBrowser::TEntry> TRuleBrowser::Listing() const
{
    std::vector<TEntry> out;
    if (!base_)
        return out;
    for (const auto& g : *base_->GRules) {
        // Only rule templates whose PackageName is the chosen folder's ID are listed.
        if (g->PackageName != folder_)
            continue;
        TEntry e;
        e.Shape = g.get();
        for (const QString& line : TLineList::SplitLines(base_->GetRulesByGRule(g.get(), ruleFolder_))) {
            bool ok = false;
            // The rule's position is the text after the last '=', e.g. "Cooling=12" gives Rules
            // item 12; lines without a number or with a position outside Rules are skipped.
            const int at = line.section(QLatin1Char('='), -1).toInt(&ok);
            if (ok && at >= 0 && at < base_->Rules->Count())
                e.Rules.push_back(base_->Rules->Items(at));
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::shared_ptr<TRule> TRuleBrowser::NewRule(const TGRule& shape) const
{
    std::shared_ptr<TRule> r;
    if (base_)
        base_->MakeRuleByGRule(&shape, ruleFolder_, r);
    return r;
}

QString TRuleBrowser::DeleteQuestion()
{
    return QStringLiteral("0=") + LS(QStringLiteral("Delete the rule")) + QLatin1Char('?');
}

int TRuleBrowser::DeleteRule(TEditRunner& edits, const TRule& rule)
{
    if (!base_)
        return -1;
    TKnowledgeBase& kb = *base_;
    // A rule that is not in this base is refused before any edit is logged.
    if (kb.Rules->IndexOf(&rule) < 0)
        return -1;
    const QString name = LS(QStringLiteral("Deletion of the rule")) + QStringLiteral(": [") + rule.ID + QLatin1Char(']');
    const auto outcome = edits.Run(name, TOperationsLog::Delete, [&] {
        // The position is looked up again inside the edit, so the deletion uses the rule's
        // position at the moment the edit runs.
        const int at = kb.Rules->IndexOf(&rule);
        return at >= 0 && kb.Delete(QStringLiteral("R"), at) == 0;
    });
    // Any outcome other than Applied, including a refused deletion, gives -1.
    return outcome == TEditOutcome::Applied ? 0 : -1;
}
