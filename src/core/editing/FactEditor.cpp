/*
 * Runs the fact wizard without widgets. The constructors fix the mode, gather the usable bases and
 * prepare the private working fact F1_, plus the task T3_ in retrieval mode. ChooseBase and
 * ChooseTemplate shape F1_ from a template; EnterValues and TopTyped name it; ValueRows and
 * ApplyInputs move slot values between F1_ and the inputs. Confirm then checks F1_ and commits it
 * through a logged edit, while Retrieve and StoreTask rank cases and keep the task. base_, T1_ and
 * F1_ are state that every step reads, so the value steps give nothing until a base and a template
 * are chosen.
 */
#include "editing/FactEditor.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Names.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "reasoning/CaseRetrieval.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "util/Messages.h"

namespace {

// Help message numbers handed out by HelpMessage; kHelpResults also answers any page that is not
// matched.
constexpr int kHelpCreateChoice = 34;
constexpr int kHelpOtherChoice = 35;
constexpr int kHelpEditValues = 36;
constexpr int kHelpCreateValues = 37;
constexpr int kHelpRetrievalValues = 38;
constexpr int kHelpPreview = 39;
constexpr int kHelpResults = 33;

// The step number and its caption are translated separately in set 3 and joined by a space, e.g.
// "STEP 3:" and "Properties description".
QString step(const char* number, const char* text)
{
    return Translation::Get(3, QString::fromLatin1(number)) + QLatin1Char(' ') + Translation::Get(3, QString::fromLatin1(text));
}

// The values a text slot offers: what the template allows and what the base's facts hold,
// "_" and "#" shown as blanks.
QStringList listEntries(const TKnowledgeBase& kb, const TSlot& templateSlot)
{
    QStringList out;
    // Blanks are put in before the duplicate test, so "red_car" and "red#car" become the single
    // entry "red car"; entries that are only blanks are dropped.
    for (QString v : TLineList::SplitLines(kb.GetFactValuesForSlotName(templateSlot.Name, templateSlot.Value))) {
        v.replace(QLatin1Char('_'), QLatin1Char(' '));
        v.replace(QLatin1Char('#'), QLatin1Char(' '));
        if (!v.trimmed().isEmpty() && !out.contains(v))
            out << v;
    }
    return out;
}

} // namespace

// Edit passed here is turned into Create, since editing needs the constructor that takes a holder
// and a fact. findBases runs first because ChooseBase picks from bases_, and F1_ must exist before
// ChooseBase because ChooseTemplate writes into it.
TFactEditor::TFactEditor(TMode mode, const std::vector<std::shared_ptr<TKnowledgeBase>>& open)
    : mode_(mode == TMode::Edit ? TMode::Create : mode)
{
    findBases(open);
    F1_ = New<TFact>();
    if (Retrieval())
        T3_ = New<TTask>();
    if (!bases_.empty())
        ChooseBase(bases_.front()->Name);
}

TFactEditor::TFactEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open, TKnowledgeBase& holder,
                         TFact& edited)
    : mode_(TMode::Edit)
    , base_(&holder)
    , edited_(&edited)
{
    findBases(open);
    // F1_ gets a copy, so nothing reaches the edited fact before Confirm.
    holder.CopyFact(1, &edited, F1_);
    const int t = holder.IndexOfTemplateV3(F1_.get());
    // With no matching template T1_ stays null and ValueRows gives no rows.
    T1_ = t >= 0 ? holder.Templates->Items(t) : nullptr;
    // Confirm checks the name held in topText_, so it is filled here as well as by EnterValues and
    // TopTyped.
    topText_ = TopText();
}

TFactEditor::TFactEditor(const std::vector<std::shared_ptr<TKnowledgeBase>>& open, TKnowledgeBase& holder,
                         const TTask& task)
    : mode_(TMode::Retrieval)
{
    findBases(open);
    F1_ = New<TFact>();
    T3_ = New<TTask>();
    // When holder is not among the case bases, Named falls back to the first one (or leaves base_
    // null), and the constructor stops with an empty query.
    ChooseBase(holder.Name);
    if (base_ != &holder || !task.F1)
        return;
    const int t = holder.IndexOfTemplateV3(task.F1.get());
    if (t < 0)
        return;
    // ChooseTemplate rebuilds F1_'s slots from the template; the query's values are then laid over
    // them.
    ChooseTemplate(t);
    // the query's values and weights, for the slots the template still has
    for (const auto& s : *F1_->Slots) {
        // Slots are matched by ShortName; template slots the query lacks keep what GetSlotsFrom
        // gave them.
        const int q = task.F1->GetSlotByName(s->ShortName);
        if (q >= 0) {
            s->Value = task.F1->Slot(q)->Value;
            s->Constraint = task.F1->Slot(q)->Constraint;
        }
    }
    // The earlier results are copied so the task shows them before any new retrieval; a failed
    // Retrieve leaves them.
    T3_->CBRPResults->Assign(*task.CBRPResults);
}

TFactEditor::~TFactEditor() = default;

// Null entries are skipped in every mode; retrieval keeps only Kind 1 bases, the kind CaseBase
// tests for.
void TFactEditor::findBases(const std::vector<std::shared_ptr<TKnowledgeBase>>& open)
{
    for (const auto& kb : open)
        if (kb && (!Retrieval() || kb->Kind == 1))
            bases_.push_back(kb);
}

QString TFactEditor::Caption() const
{
    switch (mode_) {
    case TMode::Edit:
        return QLatin1Char(' ') + Translation::Get(3, QStringLiteral("Edit the fact (or the case)"));
    case TMode::Create:
        return QLatin1Char(' ') + Translation::Get(3, QStringLiteral("Create a new fact (or a case)"));
    case TMode::Retrieval:
        break;
    }
    return QLatin1Char(' ') + Translation::Get(3, QStringLiteral("Case retrieval"));
}

std::vector<TWizardStep> TFactEditor::Steps() const
{
    // Edit mode has no base page, so its steps start at 1. The results step exists only in
    // retrieval mode.
    if (mode_ == TMode::Edit)
        return {{ValuesPage, step("STEP 1:", "Properties description")},
                {PreviewPage, step("STEP 2:", "Entered data preview")}};
    std::vector<TWizardStep> steps = {{BasePage, step("STEP 1 and 2:", "Knowledge base and template selection")},
                                      {ValuesPage, step("STEP 3:", "Properties description")},
                                      {PreviewPage, step("STEP 4:", "Entered data preview")}};
    if (Retrieval())
        steps.push_back({ResultsPage, step("STEP 5:", "Retrieval results")});
    return steps;
}

int TFactEditor::HelpMessage(int page) const
{
    switch (page) {
    case BasePage:
        // Create has its own base-page help; the other modes share kHelpOtherChoice.
        return mode_ == TMode::Create ? kHelpCreateChoice : kHelpOtherChoice;
    case ValuesPage:
        return mode_ == TMode::Edit ? kHelpEditValues : mode_ == TMode::Create ? kHelpCreateValues : kHelpRetrievalValues;
    case PreviewPage:
        return kHelpPreview;
    default:
        return kHelpResults;
    }
}

QString TFactEditor::NoBasesMessage() const
{
    // An empty string means no message: either there are bases or the mode is not retrieval.
    if (!bases_.empty() || !Retrieval())
        return QString();
    return QStringLiteral("0=") + LS(QStringLiteral("There are no case-bases so testing is unavaliable"));
}

int TFactEditor::BaseIndex() const
{
    return EditorBases::IndexOf(bases_, base_);
}

void TFactEditor::ChooseBase(const QString& name)
{
    // In edit mode the base stays the holder. base_ is never null after Named here, because bases_
    // is not empty.
    if (mode_ == TMode::Edit || bases_.empty())
        return;
    base_ = EditorBases::Named(bases_, name);
    // Cleared first so that a template of the previous base never stays chosen; a base without
    // templates leaves none.
    T1_ = nullptr;
    if (!base_->Templates->IsEmpty())
        ChooseTemplate(0);
}

QStringList TFactEditor::TemplateEntries() const
{
    QStringList out;
    if (!base_)
        return out;
    for (const auto& t : *base_->Templates)
        out << (t->Description.isEmpty() ? t->Name : t->Name + QStringLiteral(" (") + t->Description + QLatin1Char(')'));
    return out;
}

int TFactEditor::TemplateIndex() const
{
    // -1 while no base or template is chosen.
    return base_ && T1_ ? base_->Templates->IndexOf(T1_) : -1;
}

void TFactEditor::ChooseTemplate(int index)
{
    // An index out of range is ignored and the earlier choice stays.
    if (mode_ == TMode::Edit || !base_ || index < 0 || index >= base_->Templates->Count())
        return;
    T1_ = base_->Templates->Items(index);
    F1_->Name = T1_->Name;
    F1_->ShortName = T1_->ShortName;
    // The description starts as the template's name; EnterValues and TopTyped may change it later.
    F1_->Description = F1_->Name;
    F1_->GetSlotsFrom(T1_);
    // The task's query is the same object as F1_, so later changes to F1_ are what retrieval
    // reads.
    if (T3_)
        T3_->F1 = F1_;
}

bool TFactEditor::CaseBase() const
{
    return base_ && base_->Kind == 1;
}

void TFactEditor::EnterValues()
{
    if (!base_)
        return;
    // Edit mode keeps the fact's own name. In a case base, template "Car" with 7 facts gives
    // "Car_7"; in a production base the fact takes the template's name, and a blank description
    // becomes that name.
    if (mode_ != TMode::Edit && T1_) {
        if (CaseBase()) {
            F1_->Name = T1_->Name + QLatin1Char('_') + QString::number(base_->Facts->Count());
        } else {
            F1_->Name = T1_->Name;
            if (F1_->Description.trimmed().isEmpty())
                F1_->Description = F1_->Name;
        }
        F1_->ShortName = TTranslit::ToLatin(F1_->Name);
    }
    // An ID is drawn only when F1_ has none, so showing the page again keeps the same ID.
    if (F1_->ID.isEmpty())
        F1_->ID = base_->NewID(QStringLiteral("F"));
    // Refreshed so the top field and the name check in Confirm see the new name.
    topText_ = TopText();
}

QString TFactEditor::TopText() const
{
    return CaseBase() ? F1_->Name : F1_->Description;
}

QString TFactEditor::TopTyped(const QString& typed)
{
    const QString text = ModelNames::Purified(typed);
    topText_ = text;
    // In a case base the typed text is the name; otherwise the name goes back to the template's
    // and the text becomes the description.
    if (CaseBase()) {
        F1_->Name = text;
    } else {
        if (T1_)
            F1_->Name = T1_->Name;
        F1_->Description = text;
    }
    // ShortName follows the name on both branches.
    F1_->ShortName = TTranslit::ToLatin(F1_->Name);
    return text;
}

QString TFactEditor::EditModeHeading() const
{
    return QLatin1Char(' ') + step("STEP 1:", "Properties description") + QStringLiteral(": ");
}

std::vector<TFactEditor::TValueRow> TFactEditor::ValueRows() const
{
    std::vector<TValueRow> rows;
    // No rows until a base and a template are chosen.
    if (!T1_ || !base_)
        return rows;
    for (const auto& s : *F1_->Slots) {
        TValueRow row;
        row.Name = s->Name;
        row.Value = s->Value;
        row.Weight = CaseRetrieval::WeightOf(*s);
        const int t = T1_->GetSlotByName(s->ShortName);
        const TSlot* ts = t >= 0 ? T1_->Slot(t) : nullptr;
        // The data type comes from the template's slot of the same ShortName when there is one,
        // and otherwise from the fact's own slot.
        const QString type = ts ? ts->DataType : s->DataType;
        // Symbol slots hold one of their allowed values: offered as a text slot's list is.
        if ((type == QLatin1String("String") || type == QLatin1String("Symbol")) && ts) {
            row.Kind = TValueRow::List;
            row.Entries = listEntries(*base_, *ts);
        } else if (type == QLatin1String("Number")) {
            row.Kind = TValueRow::Text;
        } else if (type == QLatin1String("Fuzzy") && ts) {
            row.Kind = TValueRow::List;
            // The template slot's Value names the fuzzy scale. A value that is not one of its
            // terms is replaced by the first term, or by an empty text when the scale is missing
            // or has no terms.
            const int sc = base_->IndexOfFScale(ts->Value);
            if (sc >= 0)
                for (int i = 0; i < base_->FScales->Items(sc)->TermCount(); ++i)
                    if (const TFVar* term = base_->FScales->Items(sc)->Term(i))
                        row.Entries << term->Name;
            if (!row.Entries.contains(row.Value))
                row.Value = row.Entries.value(0);
        }
        rows.push_back(row);
    }
    return rows;
}

void TFactEditor::ApplyInputs(const std::vector<TValueRow>& rows)
{
    // Rows are paired with slots by position, so they must come in ValueRows order; the loop stops
    // at the shorter of the two.
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < F1_->SlotCount(); ++i) {
        if (rows[i].Kind == TValueRow::None)
            continue;
        TSlot& s = *F1_->Slot(static_cast<int>(i));
        s.Value = rows[i].Value;
        // The weight is stored in Constraint only in retrieval mode, and ValueRows reads it back
        // through WeightOf.
        if (Retrieval())
            s.Constraint = rows[i].Weight;
    }
}

QString TFactEditor::PreviewHeader() const
{
    // For a fact with ID X, name "Car_2" and description "red", the header is "[X] Car_2 (red)".
    QString h = QLatin1Char('[') + F1_->ID + QStringLiteral("] ") + F1_->Name;
    if (!F1_->Description.trimmed().isEmpty())
        h += QStringLiteral(" (") + F1_->Description + QLatin1Char(')');
    return h;
}

std::vector<TFactEditor::TPreviewRow> TFactEditor::PreviewRows() const
{
    std::vector<TPreviewRow> rows;
    // Slots with a blank value are left out; the weight column stays empty outside retrieval.
    for (const auto& s : *F1_->Slots)
        if (!s->Value.trimmed().isEmpty())
            rows.push_back({s->Name, s->Value, Retrieval() ? CaseRetrieval::WeightOf(*s) : QString()});
    return rows;
}

bool TFactEditor::nameTaken(const QString& text) const
{
    // As IndexOfFactByShortName finds it, without rewriting the service names of the base's
    // facts (which link them to their templates).
    const QString wanted = TTranslit::ToLatin(text);
    // The edited fact is skipped by its ID, so keeping its own name is no clash.
    for (const auto& f : *base_->Facts)
        if ((!edited_ || f->ID != edited_->ID) && TTranslit::ToLatin(f->Name) == wanted)
            return true;
    return false;
}

TFact* TFactEditor::Confirm(TEditRunner& edits, QString& refusal)
{
    refusal.clear();
    // Retrieval mode never commits a fact.
    if (!base_ || mode_ == TMode::Retrieval)
        return nullptr;
    TKnowledgeBase& kb = *base_;
    const QString ownID = edited_ ? edited_->ID : QString();
    // The base's fact hashes are recomputed before F1_'s is compared. A fact with the same content
    // anywhere except the edited fact is refused.
    kb.GetHashForFacts();
    const QString hash = F1_->GetHash();
    for (const auto& f : *kb.Facts) {
        if (f->Hash == hash && (!edited_ || f->ID != ownID)) {
            refusal = LS(QStringLiteral("Such fact already exists"));
            return nullptr;
        }
    }
    // An edited fact of a production base is named after its template like its neighbours:
    // the name tells nothing apart there.
    if ((!edited_ || CaseBase()) && nameTaken(topText_)) {
        refusal = LS(QStringLiteral("This fact name already exists"));
        return nullptr;
    }
    // A non-empty result from CompletenessCheck means failure. All three checks run before
    // edits.Run, so a refusal changes nothing.
    if (!F1_->CompletenessCheck().isEmpty()) {
        refusal = LS(QStringLiteral("At least one slot value must be defined"));
        return nullptr;
    }
    if (!edited_) {
        // The shared F1_ itself joins the base, and it is returned only when the edit was applied.
        const auto outcome = edits.Run(LS(QStringLiteral("Create a new fact (or a case)")) + QStringLiteral(": ") + F1_->Name,
                                       TOperationsLog::Create, [&] {
                                           kb.Facts->Add(F1_);
                                           return true;
                                       });
        return outcome == TEditOutcome::Applied ? F1_.get() : nullptr;
    }
    TFact& edited = *edited_;
    const auto outcome = edits.Run(LS(QStringLiteral("Edit the fact (or the case)")) + QStringLiteral(": ") + F1_->Name,
                                   TOperationsLog::Edit, [&] { return edited.MakeACloneFrom(F1_.get()) == 0; });
    return outcome == TEditOutcome::Applied ? &edited : nullptr;
}

int TFactEditor::Retrieve(const std::function<void(int, int)>& progress)
{
    // The flags start as failure, so any early return leaves RetrievalFailed true and StoreTask
    // refusing.
    retrieved_ = false;
    failed_ = true;
    if (!T3_ || !base_)
        return -1;
    // The query and the base are bound again on every call, in case the base or F1_ changed since
    // the last run.
    T3_->F1 = F1_;
    T3_->K1 = base_;
    auto manager = std::make_shared<TCRPManager>();
    // The new manager is made the current one before the procedure runs.
    TCRPManager::Current() = manager;
    if (manager->CaseRetrieveProcedureV2(*T3_, *base_, progress) != 0)
        return -1;
    failed_ = false;
    retrieved_ = true;
    return 0;
}

int TFactEditor::StoreTask(TEditRunner& edits)
{
    // Storing works only after a successful Retrieve. The ID drawn here goes into the edit's
    // caption.
    if (!T3_ || !base_ || !retrieved_ || failed_)
        return -1;
    TKnowledgeBase& kb = *base_;
    const QString id = kb.NewID(QStringLiteral("P"));
    const auto outcome = edits.Run(LS(QStringLiteral("Create a task")) + QStringLiteral(": ") + id, TOperationsLog::Create,
                                   [&] {
                                       CaseRetrieval::StoreTask(kb, T3_);
                                       return true;
                                   });
    return outcome == TEditOutcome::Applied ? 0 : -1;
}
