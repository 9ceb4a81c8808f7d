/*
 * Works on R1_, a private rule: a new one in create mode, or in the edit modes a copy of the
 * chosen rule. The base changes only in Confirm. Boxes builds one value box per slot of a
 * component from the base's template slot: fuzzy scale terms, the slot's allowed values, and
 * values typed earlier in this editor. StoreValue writes the value and records values not yet
 * offered, in extraOffers_ and in pending_. Forward and Check gate the wizard steps. Confirm
 * repeats the checks, then, inside one logged edit, adds the pending values to their template
 * slots and adds or clones the rule.
 */
#include "editing/RuleEditor.h"

#include "editing/DecimalInput.h"
#include "model/Fact.h"
#include "model/FScale.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Names.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "storage/Replacements.h"
#include "util/Messages.h"

namespace {

// Help message per wizard page, indexed by TPage.
constexpr int kHelp[] = {41, 42, 43, 44, 45};

QString t7(const char* key)
{
    return Translation::Get(7, QString::fromLatin1(key));
}

// Confirm splits these keys at the last colon, e.g. "Car:Color" gives template "Car" and slot
// "Color".
QString slotKey(const QString& templ, const QString& slot)
{
    return templ + QLatin1Char(':') + slot;
}

// These types get a List box and the rest a Text box.
bool isListType(const QString& type)
{
    // Symbol slots hold one of their allowed values, as text slots do.
    return type == QLatin1String("String") || type == QLatin1String("Symbol") || type == QLatin1String("Fuzzy");
}

// What the completeness check of a rule says, as the message that refuses it; empty when
// the sides asked for have values.
QString incompleteness(const TRule& r, bool needConditions, bool needActions)
{
    // The check reports a missing condition side with 'C' and a missing action side with 'A'.
    // Conditions are tested first, so only one message is returned.
    const QString c = r.CompletenessCheck();
    if (needConditions && c.contains(QLatin1Char('C')))
        return LS(QStringLiteral("At least one condition must be set"));
    if (needActions && c.contains(QLatin1Char('A')))
        return LS(QStringLiteral("At least one action must be set"));
    return QString();
}

} // namespace

TRuleEditor::TRuleEditor(TKnowledgeBase& kb, std::shared_ptr<TRule> made, const TGRule* shape)
    : kb_(kb)
    , mode_(TMode::Create)
    , R1_(std::move(made))
    , G1_(shape)
{
    // A null rule is replaced by a fresh one, so R1_ is never null afterwards.
    if (!R1_)
        R1_ = New<TRule>();
}

TRuleEditor::TRuleEditor(TKnowledgeBase& kb, TRule& edited, TMode mode)
    : kb_(kb)
    , mode_(mode == TMode::Create ? TMode::Edit : mode)
    , edited_(&edited)
{
    // R1_ is filled with the base's copy of the rule; edits touch only the copy until Confirm.
    kb.CopyRule(1, &edited, R1_);
    const int g = kb.IndexOfGRule(&edited);
    // G1_ is null when the base has no rule template of the rule's shape.
    G1_ = g >= 0 ? kb.GRules->Items(g) : nullptr;
}

TRuleEditor::~TRuleEditor() = default;

QString TRuleEditor::Caption() const
{
    return QLatin1Char(' ') + t7(CreateMode() ? "Create a new rule" : "Edit the rule");
}

std::vector<TWizardStep> TRuleEditor::Steps()
{
    // Each title joins two translated texts, e.g. "STEP 1:" + " " + "Entering the condition".
    const auto step = [](const char* number, const char* text) { return t7(number) + QLatin1Char(' ') + t7(text); };
    return {{ConditionsPage, step("STEP 1:", "Entering the condition")},
            {ConditionPreviewPage, step("STEP 2:", "Entered data preview")},
            {ActionsPage, step("STEP 3:", "Entering the action")},
            {ActionPreviewPage, step("STEP 4:", "Entered data preview")},
            {LoomPage, step("STEP 5:", "Loom - Scheme")}};
}

int TRuleEditor::HelpMessage(int page)
{
    // Pages outside 0 to 4 get the first page's help.
    return page >= 0 && page < 5 ? kHelp[page] : kHelp[0];
}

void TRuleEditor::ApplyDefaults()
{
    TRule& r = *R1_;
    // A blank description is replaced with one built from the name, e.g. name "Cooling" gives
    // "Description of the rule: Cooling" in the translated text.
    if (r.Description.trimmed().isEmpty())
        r.Description = LS(QStringLiteral("Description of the rule")) + QStringLiteral(": ") + r.Name;
    // An ID is drawn only when the rule has none, so the edit modes keep the copied ID.
    if (r.ID.isEmpty())
        r.ID = kb_.NewID(QStringLiteral("R"));
    if (r.Salience.isEmpty())
        r.Salience = QStringLiteral("1");
    if (r.CF.isEmpty())
        r.CF = QStringLiteral("1");
}

QString TRuleEditor::Header() const
{
    return QLatin1Char('[') + R1_->ID + QLatin1Char(']');
}

int TRuleEditor::ComponentCount(TSide side) const
{
    return side == Conditions ? R1_->Conditions->Count() : R1_->Actions->Count();
}

QString TRuleEditor::CountText(TSide side) const
{
    return LS(side == Conditions ? QStringLiteral("Condition of the rule consists on")
                                 : QStringLiteral("Action of the rule consists on")) +
           QLatin1Char(' ') + QString::number(ComponentCount(side)) + QLatin1Char(' ') +
           LS(QStringLiteral("elements that you need to describe")) + QLatin1Char(':');
}

TFact* TRuleEditor::fact(TSide side, int i) const
{
    // This range check lets every per-component method accept any index; an invalid one yields
    // null.
    if (i < 0 || i >= ComponentCount(side))
        return nullptr;
    return side == Conditions ? R1_->Conditions->Items(i)->Fact.get() : R1_->Actions->Items(i)->Fact.get();
}

QString TRuleEditor::ComponentCaption(TSide side, int i) const
{
    const TFact* f = fact(side, i);
    return f ? f->Name + QLatin1Char(':') : QString();
}

TTemplate* TRuleEditor::templateOf(const TFact& f) const
{
    const int t = kb_.IndexOfTemplate(&f);
    return t >= 0 ? kb_.Templates->Items(t) : nullptr;
}

std::vector<TRuleEditor::TValueBox> TRuleEditor::Boxes(TSide side, int component) const
{
    std::vector<TValueBox> out;
    const TFact* f = fact(side, component);
    if (!f)
        return out;
    const TTemplate* t = templateOf(*f);
    for (const auto& s : *f->Slots) {
        TValueBox box;
        box.Name = s->Name;
        // The template slot is found by the fact slot's ShortName. Its type wins; without it, the
        // fact slot's own type is used.
        const int ts = t ? t->GetSlotByName(s->ShortName) : -1;
        const TSlot* tslot = ts >= 0 ? t->Slot(ts) : nullptr;
        const QString type = tslot ? tslot->DataType : s->DataType;
        if (!isListType(type)) {
            box.Kind = TValueBox::Text;
            box.Value = s->Value;
            out.push_back(box);
            continue;
        }
        box.Kind = TValueBox::List;
        box.Fuzzy = type == QLatin1String("Fuzzy");
        if (box.Fuzzy && tslot) {
            // A fuzzy slot offers the terms of the scale named in the template slot's Value, with
            // '_' shown as a space, e.g. "very_high" shows as "very high".
            const int sc = kb_.IndexOfFScale(tslot->Value);
            const TFScale* scale = sc >= 0 ? kb_.FScales->Items(sc) : nullptr;
            for (int i = 0; scale && i < scale->TermCount(); ++i)
                if (const TFVar* term = scale->Term(i))
                    box.Offers << QString(term->Name).replace(QLatin1Char('_'), QLatin1Char(' '));
        } else if (tslot) {
            // Other list slots offer the lines of TempValue, without blank lines or repeats.
            for (const QString& v : TLineList::SplitLines(tslot->TempValue()))
                if (!v.isEmpty() && !box.Offers.contains(v))
                    box.Offers << v;
        }
        // Values typed earlier in this editor for the same template and slot are offered too.
        const auto extra = extraOffers_.find(slotKey(f->ShortName, s->ShortName));
        if (extra != extraOffers_.end())
            for (const QString& v : extra->second)
                if (!box.Offers.contains(v))
                    box.Offers << v;
        box.Value = s->Value;
        // A fuzzy value that is not among the terms is cleared, so the box shows no value rather
        // than an unknown term.
        if (box.Fuzzy && !box.Offers.contains(box.Value))
            box.Value.clear();
        // An empty value is filled with the proposal from the replacements, when they are set.
        if (box.Value.isEmpty() && replacements_)
            box.Value = replacements_->Lookup(f->ShortName, s->ShortName, QString(), kb_);
        out.push_back(box);
    }
    return out;
}

bool TRuleEditor::StoreValue(TSide side, int component, int slot, const QString& text)
{
    TFact* f = fact(side, component);
    if (!f || slot < 0 || slot >= f->SlotCount())
        return false;
    const QString value = text.trimmed();
    // The value is stored even when the method then returns false; false only means the offers did
    // not grow.
    f->Slot(slot)->Value = value;
    // Boxes emits one box per fact slot in order, so the slot index also picks the box.
    const auto boxes = Boxes(side, component);
    const TValueBox& box = boxes[static_cast<size_t>(slot)];
    if (box.Kind != TValueBox::List || value.isEmpty() || box.Offers.contains(value))
        return false;
    const QString key = slotKey(f->ShortName, f->Slot(slot)->ShortName);
    extraOffers_[key] << value;
    // Fuzzy values stay offers of this editor only. Other new values become pending only when the
    // fact has a template in the base.
    if (!box.Fuzzy && templateOf(*f))
        pending_[key] << value;
    return true;
}

int TRuleEditor::AddComponent(TSide side, int i)
{
    const TFact* f = fact(side, i);
    const TTemplate* t = f ? templateOf(*f) : nullptr;
    if (!f)
        return -1;
    if (!t) {
        // The base lost the template: the new component takes the shape of its neighbour.
        auto shape = New<TTemplate>();
        shape->Name = f->Name;
        shape->ShortName = f->ShortName;
        for (const auto& s : *f->Slots) {
            auto copy = std::make_shared<TSlot>();
            TKnowledgeBase::CopySlot(s.get(), copy.get());
            // Values are cleared so that the new component starts empty.
            copy->Value.clear();
            shape->Slots->Add(copy);
        }
        // New conditions are joined with "and" and new actions with "add".
        return R1_->InserRuleComponent(side, i, side == Conditions ? QStringLiteral("and") : QStringLiteral("add"),
                                       shape.get());
    }
    return R1_->InserRuleComponent(side, i, side == Conditions ? QStringLiteral("and") : QStringLiteral("add"), t);
}

int TRuleEditor::RemoveComponent(TSide side, int i)
{
    // CanRemove rejects the first component and negative positions; positions past the end are
    // rejected here.
    if (!CanRemove(i) || i >= ComponentCount(side))
        return -1;
    if (side == Conditions)
        R1_->Conditions->Delete(i);
    else
        R1_->Actions->Delete(i);
    return 0;
}

QStringList TRuleEditor::AutoFillChoices(TSide side, int i) const
{
    QStringList out;
    const TFact* f = fact(side, i);
    if (!f)
        return out;
    TLineList found;
    // The found descriptions are returned in the list's order, which AutoFill uses as choice
    // indexes.
    kb_.GetObjForReplacement(f->ShortName, &found);
    for (int n = 0; n < found.Count(); ++n)
        out << found.Strings(n);
    return out;
}

int TRuleEditor::AutoFill(TSide side, int i, int choice)
{
    TFact* f = fact(side, i);
    if (!f)
        return -1;
    TLineList found;
    // The list is built again the same way, so a choice from AutoFillChoices refers to the same
    // fact while the base is unchanged.
    kb_.GetObjForReplacement(f->ShortName, &found);
    if (choice < 0 || choice >= found.Count())
        return -1;
    const auto* from = found.ObjectAs<TFact>(choice);
    if (!from)
        return -1;
    int filled = 0;
    for (const auto& s : *f->Slots) {
        // Filled slots keep their value. E.g. slots A="x", B="" and a chosen fact with A="y",
        // B="z" give B="z" and return 1.
        if (!s->Value.trimmed().isEmpty())
            continue;
        const int j = from->GetSlotByName(s->ShortName);
        if (j < 0 || from->Slot(j)->Value.trimmed().isEmpty())
            continue;
        s->Value = from->Slot(j)->Value;
        ++filled;
    }
    return filled;
}

QString TRuleEditor::CleanName(const QString& typed)
{
    return ModelNames::Purified(typed);
}

bool TRuleEditor::NameAllowed(const QString& typed, QString* clash) const
{
    if (clash)
        clash->clear();
    const QString name = CleanName(typed).trimmed();
    // A name that is empty after cleaning and trimming is never allowed.
    if (name.isEmpty())
        return false;
    // Names are compared by their transliterated service name, so two names that transliterate
    // alike clash. The rule with R1_'s own ID is not counted.
    const QString service = TTranslit::ToLatin(name);
    for (const auto& r : *kb_.Rules) {
        if (r->ID != R1_->ID && r->ShortName == service) {
            if (clash)
                *clash = LS(QStringLiteral("This rule name already exists"));
            return false;
        }
    }
    return true;
}

QString TRuleEditor::NormalisedCF(const QString& typed)
{
    const QString text = typed.trimmed();
    // "0" is kept as typed. Text that cannot be read, or that reads as 0 (e.g. "0,0"), becomes
    // "1".
    if (text == QLatin1String("0"))
        return text;
    double v = 0;
    if (!DecimalInput::Read(text, v) || v == 0)
        return QStringLiteral("1");
    return DecimalInput::Normalised(text);
}

void TRuleEditor::LeaveMainFields(const QString& name, const QString& description, const QString& salience,
                                  const QString& cf)
{
    TRule& r = *R1_;
    r.Name = CleanName(name).trimmed();
    r.ShortName = TTranslit::ToLatin(r.Name);
    r.Description = description.trimmed();
    r.Salience = salience.trimmed();
    r.CF = NormalisedCF(cf);
}

int TRuleEditor::Forward(int page, const QString& name, const QString& description, QString& refusal)
{
    refusal.clear();
    TRule& r = *R1_;
    // The name and service name are written into R1_ before the checks, so they stay changed even
    // when forward is refused.
    r.Name = CleanName(name).trimmed();
    r.ShortName = TTranslit::ToLatin(r.Name);
    // An empty name is refused with an empty refusal text.
    if (r.Name.isEmpty())
        return -1;
    if (kb_.IndexOfRuleByShortName(&r) >= 0) {
        refusal = LS(QStringLiteral("The rule with such name already exists"));
        return -1;
    }
    r.Description = description.trimmed();
    // The edit modes skip the completeness checks.
    if (!CreateMode())
        return 0;
    // Leaving page 1, 2 or 3 needs conditions; only leaving page 3 also needs actions. Leaving
    // page 0 needs neither.
    const bool needConditions = page == ConditionPreviewPage || page == ActionsPage || page == ActionPreviewPage;
    refusal = incompleteness(r, needConditions, page == ActionPreviewPage);
    return refusal.isEmpty() ? 0 : -1;
}

QString TRuleEditor::Check()
{
    // Stored rule hashes are refreshed first, so they can be compared with R1_'s GetHash(1).
    kb_.GetHashForRules();
    const QString hash = R1_->GetHash(1);
    for (const auto& r : *kb_.Rules)
        if (r->Hash == hash && r->ID != R1_->ID)
            return LS(QStringLiteral("Such rule already exists"));
    if (kb_.IndexOfRuleByShortName(R1_.get()) >= 0)
        return LS(QStringLiteral("The rule with such name already exists"));
    return incompleteness(*R1_, true, true);
}

TRule* TRuleEditor::Confirm(TEditRunner& edits, QString& refusal)
{
    // The checks run again here, so Confirm refuses on its own even when Forward was skipped.
    refusal = Check();
    if (!refusal.isEmpty())
        return nullptr;
    TKnowledgeBase& kb = kb_;
    // The pending values are added inside the logged edit. Values already among the slot's
    // TempValue lines are skipped, as are keys whose template or slot the base no longer has.
    const auto addPending = [&] {
        for (const auto& [key, values] : pending_) {
            const int colon = key.lastIndexOf(QLatin1Char(':'));
            const int t = kb.IndexOfTemplateByShortName(key.left(colon), QString());
            if (t < 0)
                continue;
            TTemplate* templ = kb.Templates->Items(t);
            const int s = templ->GetSlotByName(key.mid(colon + 1));
            if (s < 0)
                continue;
            TSlot& slot = *templ->Slot(s);
            const QStringList allowed = TLineList::SplitLines(slot.TempValue());
            for (const QString& v : values) {
                if (allowed.contains(v))
                    continue;
                // Values are joined with ';', e.g. Value "red" plus pending "blue" gives
                // "red;blue".
                if (!slot.Value.isEmpty())
                    slot.Value += QLatin1Char(';');
                slot.Value += v;
            }
        }
    };
    if (CreateMode()) {
        const auto outcome = edits.Run(LS(QStringLiteral("Create a new rule")) + QStringLiteral(": ") + R1_->Name, TOperationsLog::Create,
                                       [&] {
                                           addPending();
                                           // A folder is assigned only when the rule has none and
                                           // its rule template has one.
                                           if (G1_ && R1_->PackageName.isEmpty() && !G1_->PackageName.isEmpty()) {
                                               // the rule goes into the rule folder named as its
                                               // rule template's folder, made now when missing
                                               kb.SyncPackages();
                                               R1_->PackageName = kb.RulePackageOfGRule(G1_);
                                           }
                                           // The base holds the same object as R1_, so the pointer
                                           // returned below is the rule in the base.
                                           kb.Rules->Add(R1_);
                                           return true;
                                       });
        return outcome == TEditOutcome::Applied ? R1_.get() : nullptr;
    }
    TRule& edited = *edited_;
    const auto outcome = edits.Run(LS(QStringLiteral("Edit the rule")) + QStringLiteral(": ") + R1_->Name, TOperationsLog::Edit, [&] {
        addPending();
        // The edited rule takes R1_'s content; a nonzero result means the edit was not done.
        return edited.MakeACloneFrom(&kb, R1_.get()) == 0;
    });
    // With any outcome other than Applied, the result is null and refusal stays empty.
    return outcome == TEditOutcome::Applied ? &edited : nullptr;
}
