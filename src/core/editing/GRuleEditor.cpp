/*
 * Runs the generalized-rule wizard without widgets, over the open production bases. A private rule
 * G1_ is prepared: fresh, with an ID and default texts, in create mode, or a copy of the edited
 * rule in edit mode. The name page, the folder choice and SetParts fill its name, package and
 * condition and action components, and Confirm writes it into base_ through a logged edit.
 * Changing the base clears the components and the folder, since they refer to templates and
 * folders of the old base.
 */
#include "editing/GRuleEditor.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Names.h"
#include "model/Package.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "util/Messages.h"

#include <algorithm>

namespace {

// Texts of this editor come from translation set 1.
QString t1(const char* key)
{
    return Translation::Get(1, QString::fromLatin1(key));
}

std::vector<std::shared_ptr<TKnowledgeBase>> productionBases(const std::vector<std::shared_ptr<TKnowledgeBase>>& open)
{
    std::vector<std::shared_ptr<TKnowledgeBase>> out;
    for (const auto& kb : open)
        if (kb && kb->Kind == 0)
            out.push_back(kb);
    return out;
}

} // namespace

TGRuleEditor::TGRuleEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open)
    : bases_(productionBases(open))
{
    // base_ is the first production base, or null when there is none; makeWorking then leaves the
    // new rule without ID or texts.
    base_ = bases_.empty() ? nullptr : bases_.front().get();
    makeWorking();
}

TGRuleEditor::TGRuleEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open, TKnowledgeBase& holder,
                           TGRule& edited)
    : bases_(productionBases(open))
    , base_(&holder)
    , edited_(&edited)
{
    // The working copy keeps the edited rule's ID; makeWorking is not called in this mode.
    holder.CopyGRule(1, &edited, G1_);
}

TGRuleEditor::~TGRuleEditor() = default;

void TGRuleEditor::makeWorking()
{
    G1_ = New<TGRule>();
    if (!base_)
        return;
    // For an ID X the name becomes the translated "Generalized-rule" followed by "-X", and the
    // description ends with " X".
    G1_->ID = base_->NewID(QStringLiteral("G"));
    G1_->Name = LS(QStringLiteral("Generalized-rule")) + QLatin1Char('-') + G1_->ID;
    G1_->ShortName = TTranslit::ToLatin(G1_->Name);
    G1_->Description = LS(QStringLiteral("Description of generalized rule")) + QLatin1Char(' ') + G1_->ID;
}

QString TGRuleEditor::Caption() const
{
    return QLatin1Char(' ') + t1(CreateMode() ? "Create a new generalized rule" : "Edit the generalized rule");
}

std::vector<TWizardStep> TGRuleEditor::Steps()
{
    const auto step = [](const char* number, const char* text) { return t1(number) + QLatin1Char(' ') + t1(text); };
    return {{NamePage, step("STEP 1 and 2:",
                            "Knowledge base selection and enter a name and description of the generalized rule")},
            {PartsPage, step("STEP 3:", "Conditions and actions selection")},
            {LoomPage, step("STEP 4:", "Loom - Scheme")}};
}

int TGRuleEditor::HelpMessage(int page) const
{
    switch (page) {
    // The name page's help differs by mode; the parts page has its own, and every other page
    // shares 74.
    case NamePage: return CreateMode() ? 71 : 72;
    case PartsPage: return 73;
    default: return 74;
    }
}

int TGRuleEditor::BaseIndex() const
{
    return EditorBases::IndexOf(bases_, base_);
}

void TGRuleEditor::ChooseBase(const QString& name)
{
    if (!CreateMode() || bases_.empty())
        return;
    TKnowledgeBase* chosen = EditorBases::Named(bases_, name);
    // Choosing the same base again keeps everything chosen so far.
    if (chosen == base_)
        return;
    base_ = chosen;
    // components and folder belong to the base they were chosen in
    G1_->Conditions->Clear();
    G1_->Actions->Clear();
    G1_->PackageName.clear();
    // A fresh ID is drawn only when the kept ID already belongs to a rule of the new base;
    // makeWorking then also resets the name and description to their defaults.
    if (base_->IndexOfGRuleByID(G1_->ID) >= 0)
        makeWorking();
}

std::vector<std::pair<QString, QString>> TGRuleEditor::folders() const
{
    std::vector<std::pair<QString, QString>> out;
    if (!base_)
        return out;
    const TLineList& list = *base_->GRulePackageList;
    for (int i = 0; i < list.Count(); ++i)
        if (const auto* p = list.ObjectAs<TTmObj>(i))
            out.emplace_back(TTmObj::GetLongName(QStringLiteral("G"), QString(), base_, p), p->ID);
    // The list is sorted by display name; stable_sort keeps the list order for equal names.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

QStringList TGRuleEditor::FolderEntries() const
{
    QStringList out;
    const auto all = folders();
    if (all.empty())
        return out;
    // A leading blank entry stands for "no folder"; a base with no folders gives an empty list
    // without it.
    out << QString();
    for (const auto& f : all)
        out << f.first;
    return out;
}

int TGRuleEditor::FolderIndex() const
{
    const auto all = folders();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].second == G1_->PackageName)
            return static_cast<int>(i) + 1;
    return 0;
}

void TGRuleEditor::ChooseFolder(int index)
{
    const auto all = folders();
    // Index 2 picks the second folder's ID; 0 or an out-of-range index clears the folder.
    G1_->PackageName = index >= 1 && index <= static_cast<int>(all.size()) ? all[static_cast<size_t>(index - 1)].second
                                                                          : QString();
}

QString TGRuleEditor::CleanName(const QString& typed)
{
    return ModelNames::Purified(typed);
}

bool TGRuleEditor::NameAllowed(const QString& typed, QString* clash) const
{
    if (clash)
        clash->clear();
    // The text is trimmed after purifying. An empty name, or no base, is never allowed.
    const QString name = CleanName(typed).trimmed();
    if (name.isEmpty() || !base_)
        return false;
    const QString service = TTranslit::ToLatin(name);
    for (const auto& g : *base_->GRules) {
        // The rule itself is skipped by ID, so keeping its own name is allowed.
        if (g->ID != G1_->ID && g->ShortName == service) {
            if (clash)
                *clash = LS(QStringLiteral("This rule name already exists"));
            return false;
        }
    }
    return true;
}

int TGRuleEditor::LeaveNamePage(const QString& name, const QString& description, QString& refusal)
{
    refusal.clear();
    const QString n = CleanName(name).trimmed();
    if (n.isEmpty() || !base_)
        return -1;
    const QString oldShort = G1_->ShortName;
    // ShortName is set for the lookup and restored on a clash, so a refused name leaves G1_
    // unchanged; Name and Description are written only after the check passes.
    G1_->ShortName = TTranslit::ToLatin(n);
    if (base_->IndexOfGRuleByShortName(G1_.get()) >= 0) {
        G1_->ShortName = oldShort;
        refusal = LS(QStringLiteral("The template with such name already exists"));
        return -1;
    }
    G1_->Name = n;
    G1_->Description = description.trimmed();
    return 0;
}

QStringList TGRuleEditor::TemplateEntries() const
{
    QStringList out;
    if (base_)
        for (const auto& t : *base_->Templates)
            out << t->Name;
    return out;
}

QString TGRuleEditor::AddQuestion(int part)
{
    // Part 0 asks about a condition, and any other part about an action.
    return QStringLiteral("0=") + LS(QStringLiteral("Do add the component")) + QStringLiteral(" (") +
           LS(part == 0 ? QStringLiteral("Condition") : QStringLiteral("Action")) + QStringLiteral(") ?");
}

QString TGRuleEditor::RemoveQuestion()
{
    return QStringLiteral("0=") + LS(QStringLiteral("Really remove the component of the generalized rule?"));
}

void TGRuleEditor::SetParts(const std::vector<int>& conditions, const std::vector<int>& actions)
{
    if (!base_)
        return;
    // Each listed template row becomes a clone that keeps the template's ID; invalid rows are
    // skipped, and a row listed twice gives two components.
    const auto rebuild = [&](TList<TTemplate>& part, const std::vector<int>& rows) {
        part.Clear();
        for (int row : rows) {
            if (row < 0 || row >= base_->Templates->Count())
                continue;
            const TTemplate* t = base_->Templates->Items(row);
            auto component = New<TTemplate>();
            component->MakeACloneFrom(1, t);
            component->ID = t->ID;
            part.Add(component);
        }
    };
    rebuild(*G1_->Conditions, conditions);
    rebuild(*G1_->Actions, actions);
}

std::vector<int> TGRuleEditor::PartRows(int part) const
{
    std::vector<int> rows;
    if (!base_)
        return rows;
    for (const auto& c : part == 0 ? *G1_->Conditions : *G1_->Actions)
        rows.push_back(base_->IndexOfTemplateByShortName(c->ShortName, QString()));
    return rows;
}

bool TGRuleEditor::PartsComplete() const
{
    // Confirm refuses a rule that lacks either conditions or actions.
    return !G1_->Conditions->IsEmpty() && !G1_->Actions->IsEmpty();
}

TGRule* TGRuleEditor::Confirm(TEditRunner& edits)
{
    if (!base_ || !PartsComplete())
        return nullptr;
    TKnowledgeBase& kb = *base_;
    if (CreateMode()) {
        const auto outcome =
            edits.Run(LS(QStringLiteral("Create a new generalized rule")) + QStringLiteral(": ") + G1_->Name,
                      TOperationsLog::Create, [&] {
                          // The shared G1_ itself joins the base.
                          kb.GRules->Add(G1_);
                          kb.UpdateIDforGRules();
                          return true;
                      });
        return outcome == TEditOutcome::Applied ? G1_.get() : nullptr;
    }
    TGRule& edited = *edited_;
    const auto outcome = edits.Run(LS(QStringLiteral("Edit the generalized rule")) + QStringLiteral(": ") + edited.Name,
                                   TOperationsLog::Edit, [&] {
                                       // Returning false here reports the edit as failed, and then
                                       // null is returned.
                                       if (edited.MakeACloneFrom(&kb, G1_.get()) != 0)
                                           return false;
                                       // the fresh components take their templates' identifiers again
                                       kb.UpdateIDforGRules();
                                       return true;
                                   });
    return outcome == TEditOutcome::Applied ? &edited : nullptr;
}
