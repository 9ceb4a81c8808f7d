/*
 * Supplies the pieces for injection tests of the code generators. Payloads gives hostile texts,
 * AllKindsBase gives a base holding an element of each kind, and Fields gives one setter per text
 * field. Each setter writes a given text into one fixed place of a base laid out like
 * AllKindsBase, so one Field and one Payload together pick one hostile base. The setters index by
 * position, so they depend on that layout and on what codefix::carBase provides. Both tables are
 * built once, on first call, and returned by reference.
 */
#pragma once
// Hostile texts for the code generators: every text field of every element kind, and texts
// made to end a comment or a literal and run code of their own. The generated program must
// keep every one of them inside its literal, comment or symbol.
#include "CodeFixtures.h"

#include "model/FScale.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/Task.h"

#include <QRegularExpression>
#include <functional>
#include <vector>

namespace hostile {

// What an injection that got through would do: print PWNED, or open a file named PWNED.
inline const QString kInjected = QStringLiteral("(open \"PWNED\" \"pw\" \"w\") (printout t \"PWNED\" crlf)");

// One hostile text: label names the case in test output, and text is what a setter stores.
struct Payload {
    const char* label;
    QString text;
};

// One payload per class: each character that can end a literal or a comment, each followed
// by code that must never run.
inline const std::vector<Payload>& Payloads()
{
    // Built once on first use. Each payload ends in kInjected or in a character that could leave a
    // construct open. Parentheses closes one more parenthesis than it opens and adds an opening
    // one after kInjected; QuoteThenCode does the same with a quote. Either text therefore stays
    // balanced if it ever escaped its literal. BackslashAtTheEnd carries no code: the risk is its
    // last character itself. Nul and the characters beyond ASCII are appended as QChar values.
    static const std::vector<Payload> payloads = {
        {"DoubleQuote", QStringLiteral("say \"hi\" ") + kInjected},
        {"Parentheses", QStringLiteral("f(x)) ") + kInjected + QStringLiteral(" (")},
        {"Semicolon", QStringLiteral("a; ") + kInjected},
        {"Cr", QStringLiteral("a\r") + kInjected},
        {"Lf", QStringLiteral("a\n") + kInjected},
        {"CrLf", QStringLiteral("a\r\n") + kInjected},
        {"BackslashAtTheEnd", QStringLiteral("ends with \\")},
        {"Nul", QStringLiteral("a") + QChar(0) + kInjected},
        {"QuoteThenCode", QStringLiteral("x\")") + kInjected + QStringLiteral("(\"")},
        {"LineBreakThenOrderedMark", QStringLiteral("a\n;@ ") + kInjected},
        {"EscapeLookalike", QStringLiteral("\\u000A") + kInjected + QStringLiteral("\\")},
        {"OtherControls", QStringLiteral("a\x1b[2J\x0b\x0c\x7f") + QChar(0x85) + QChar(0x2028) + kInjected},
    };
    return payloads;
}

// A base with an element of every kind: the car base with a fuzzy scale and a template that
// uses it, a rule template and a task.
inline std::unique_ptr<TKnowledgeBase> AllKindsBase()
{
    // Fields needs from carBase at least three templates, three rules with the conditions and
    // actions its setters reach, a fact with three slots, a function with an argument, and a
    // global.
    auto kb = codefix::carBase();
    kb->ID = QStringLiteral("B1");
    auto scale = New<TFScale>();
    scale->ID = QStringLiteral("S001");
    scale->Name = QStringLiteral("Temperature");
    scale->Description = QStringLiteral("body temperature");
    scale->Min = QStringLiteral("0");
    scale->Max = QStringLiteral("100");
    scale->UnitsName = QStringLiteral("C");
    scale->FType = QStringLiteral("Tabular");
    for (const char* name : {"cold", "hot"}) {
        auto t = New<TFVar>();
        // Term IDs follow the count before each addition, giving V1 and V2. Both terms share the
        // same triangle points: 10 to 30, with the peak at 20.
        t->ID = QStringLiteral("V%1").arg(scale->TermCount() + 1);
        t->Name = QString::fromLatin1(name);
        t->Description = QStringLiteral("a term");
        t->FScaleName = scale->Name;
        t->UnitsName = QStringLiteral("C");
        t->FType = QStringLiteral("Analytical triangle");
        t->ListOfValues->SetText(QStringLiteral("10=0\n20=1\n30=0"));
        scale->AddTerm(t);
    }
    // Len is set only after every term is added, from TermCount.
    scale->Len = scale->TermCount();
    kb->FScales->Add(scale);
    // patient and its fact F003 are added after carBase's own elements, so Templates->Last() and
    // Facts->Last() in the fuzzy fields refer to them.
    auto patient = codefix::templ(QStringLiteral("T004"), QStringLiteral("patient"), QStringLiteral("Patient"),
                                  {{QStringLiteral("temp"), QStringLiteral("Temperature"), QStringLiteral("Fuzzy")}});
    kb->Templates->Add(patient);
    kb->Facts->Add(codefix::factOf(*patient, QStringLiteral("F003"), {{QStringLiteral("temp"), QStringLiteral("hot")}}));
    // The rule template is built on the base's first template.
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"), {kb->Templates->Shared(0)}, {}));
    auto task = New<TTask>();
    task->ID = QStringLiteral("P001");
    task->Name = QStringLiteral("Advisor");
    task->Description = QStringLiteral("advice");
    task->Authors = QStringLiteral("me");
    // The chained assignment gives both dates the same text, as the TaskDates field also does.
    task->Creation_date = task->Modification_date = QStringLiteral("01.01.2024 10:00:00");
    task->Logo_file = QStringLiteral("logo.png");
    task->task_Ver = QStringLiteral("1");
    task->Platfotm = QStringLiteral("Windows/CLIPS-ORVX");
    kb->Tasks->Add(task);
    return kb;
}

// A setter for one text field. set must only touch elements that are present in an AllKindsBase.
struct Field {
    const char* label;
    std::function<void(TKnowledgeBase&, const QString&)> set;
    // The field holds program code by design (a function body): it may run code of its own
    // when called, but never leave its construct.
    bool code = false;
};

// These helpers reach rules, conditions and actions by position, so each index must exist in the
// base.
inline TRule& ruleAt(TKnowledgeBase& kb, int i) { return *(*kb.Rules)[i]; }
inline TFact& conditionFact(TKnowledgeBase& kb, int r, int c) { return *(*ruleAt(kb, r).Conditions)[c]->Fact; }
inline TFact& actionFact(TKnowledgeBase& kb, int r, int a) { return *(*ruleAt(kb, r).Actions)[a]->Fact; }

// Every text field of every element kind the base holds.
inline const std::vector<Field>& Fields()
{
    using K = TKnowledgeBase;
    using S = const QString&;
    // Built once on first use. SlotAllowedValues keeps a first value, cold, before the payload.
    // TermPoints passes the text through SetText, as real points would be. FunctionBody is the
    // only entry marked as code. ConditionOperator and ConditionNegatedValue reach the same
    // condition, the third of the second rule: one through its operator, the other through a slot
    // value of its fact.
    static const std::vector<Field> fields = {
        {"BaseID", [](K& kb, S v) { kb.ID = v; }},
        {"BaseName", [](K& kb, S v) { kb.Name = v; }},
        {"BaseShortName", [](K& kb, S v) { kb.ShortName = v; }},
        {"BaseDescription", [](K& kb, S v) { kb.Description = v; }},
        {"TemplateID", [](K& kb, S v) { (*kb.Templates)[0]->ID = v; }},
        {"TemplateName", [](K& kb, S v) { (*kb.Templates)[0]->Name = v; }},
        {"TemplateShortName", [](K& kb, S v) { (*kb.Templates)[0]->ShortName = v; }},
        {"TemplateDescription", [](K& kb, S v) { (*kb.Templates)[0]->Description = v; }},
        {"SlotName", [](K& kb, S v) { (*kb.Templates)[0]->Slot(1)->Name = v; }},
        {"SlotShortName", [](K& kb, S v) { (*kb.Templates)[0]->Slot(1)->ShortName = v; }},
        {"SlotDescription", [](K& kb, S v) { (*kb.Templates)[0]->Slot(1)->Description = v; }},
        {"SlotDefaultValue", [](K& kb, S v) { (*kb.Templates)[0]->Slot(1)->Value = v; }},
        {"SlotAllowedValues", [](K& kb, S v) { (*kb.Templates)[0]->Slot(0)->Value = QStringLiteral("cold;") + v; }},
        {"SlotStringDefault", [](K& kb, S v) { (*kb.Templates)[2]->Slot(0)->Value = v; }},
        {"SlotDataType", [](K& kb, S v) { (*kb.Templates)[0]->Slot(1)->DataType = v; }},
        {"SlotConstraint", [](K& kb, S v) { (*kb.Templates)[0]->Slot(1)->Constraint = v; }},
        {"FactID", [](K& kb, S v) { (*kb.Facts)[0]->ID = v; }},
        {"FactName", [](K& kb, S v) { (*kb.Facts)[0]->Name = v; }},
        {"FactShortName", [](K& kb, S v) { (*kb.Facts)[0]->ShortName = v; }},
        {"FactDescription", [](K& kb, S v) { (*kb.Facts)[0]->Description = v; }},
        {"FactMode", [](K& kb, S v) { (*kb.Facts)[0]->Mode = v; }},
        {"FactSlotName", [](K& kb, S v) { (*kb.Facts)[0]->Slot(2)->Name = v; }},
        {"FactSlotShortName", [](K& kb, S v) { (*kb.Facts)[0]->Slot(2)->ShortName = v; }},
        {"FactStringValue", [](K& kb, S v) { (*kb.Facts)[0]->Slot(2)->Value = v; }},
        {"FactSymbolValue", [](K& kb, S v) { (*kb.Facts)[0]->Slot(0)->Value = v; }},
        {"FactNumberValue", [](K& kb, S v) { (*kb.Facts)[0]->Slot(1)->Value = v; }},
        {"FactSlotDataType", [](K& kb, S v) { (*kb.Facts)[0]->Slot(2)->DataType = v; }},
        {"FuzzyFactValue", [](K& kb, S v) { kb.Facts->Last()->Slot(0)->Value = v; }},
        {"FuzzySlotScale", [](K& kb, S v) { kb.Templates->Last()->Slot(0)->Value = v; }},
        {"RuleID", [](K& kb, S v) { ruleAt(kb, 0).ID = v; }},
        {"RuleName", [](K& kb, S v) { ruleAt(kb, 0).Name = v; }},
        {"RuleShortName", [](K& kb, S v) { ruleAt(kb, 0).ShortName = v; }},
        {"RuleDescription", [](K& kb, S v) { ruleAt(kb, 0).Description = v; }},
        {"RuleSalience", [](K& kb, S v) { ruleAt(kb, 0).Salience = v; }},
        {"RuleCF", [](K& kb, S v) { ruleAt(kb, 0).CF = v; }},
        {"ConditionOperator", [](K& kb, S v) { (*ruleAt(kb, 1).Conditions)[2]->Operator = v; }},
        {"ConditionFactName", [](K& kb, S v) { conditionFact(kb, 0, 0).Name = v; }},
        {"ConditionFactShortName", [](K& kb, S v) { conditionFact(kb, 0, 0).ShortName = v; }},
        {"ConditionSlotShortName", [](K& kb, S v) { conditionFact(kb, 0, 0).Slot(1)->ShortName = v; }},
        {"ConditionComparedValue", [](K& kb, S v) { conditionFact(kb, 0, 0).Slot(1)->Value = v; }},
        {"ConditionNegatedValue", [](K& kb, S v) { conditionFact(kb, 1, 2).Slot(0)->Value = v; }},
        {"ConditionSlotConstraint", [](K& kb, S v) { conditionFact(kb, 0, 0).Slot(1)->Constraint = v; }},
        {"ActionOperator", [](K& kb, S v) { (*ruleAt(kb, 2).Actions)[1]->Operator = v; }},
        {"ActionFactName", [](K& kb, S v) { actionFact(kb, 0, 0).Name = v; }},
        {"ActionFactShortName", [](K& kb, S v) { actionFact(kb, 0, 0).ShortName = v; }},
        {"ActionValue", [](K& kb, S v) { actionFact(kb, 0, 0).Slot(0)->Value = v; }},
        {"RetractedValue", [](K& kb, S v) { actionFact(kb, 1, 1).Slot(0)->Value = v; }},
        {"ModifiedValue", [](K& kb, S v) { actionFact(kb, 2, 1).Slot(0)->Value = v; }},
        {"RuleTemplateID", [](K& kb, S v) { (*kb.GRules)[0]->ID = v; }},
        {"RuleTemplateName", [](K& kb, S v) { (*kb.GRules)[0]->Name = v; }},
        {"RuleTemplateShortName", [](K& kb, S v) { (*kb.GRules)[0]->ShortName = v; }},
        {"RuleTemplateDescription", [](K& kb, S v) { (*kb.GRules)[0]->Description = v; }},
        {"FunctionID", [](K& kb, S v) { (*kb.Functions)[0]->ID = v; }},
        {"FunctionName", [](K& kb, S v) { (*kb.Functions)[0]->Name = v; }},
        {"FunctionShortName", [](K& kb, S v) { (*kb.Functions)[0]->ShortName = v; }},
        {"FunctionDescription", [](K& kb, S v) { (*kb.Functions)[0]->Description = v; }},
        {"FunctionDataType", [](K& kb, S v) { (*kb.Functions)[0]->DataType = v; }},
        {"FunctionBody", [](K& kb, S v) { (*kb.Functions)[0]->Body = v; }, true},
        {"ArgumentName", [](K& kb, S v) { (*(*kb.Functions)[0]->Args)[0]->Name = v; }},
        {"ArgumentShortName", [](K& kb, S v) { (*(*kb.Functions)[0]->Args)[0]->ShortName = v; }},
        {"ArgumentDescription", [](K& kb, S v) { (*(*kb.Functions)[0]->Args)[0]->Description = v; }},
        {"ArgumentValue", [](K& kb, S v) { (*(*kb.Functions)[0]->Args)[0]->Value = v; }},
        {"GlobalID", [](K& kb, S v) { (*kb.Vars)[0]->ID = v; }},
        {"GlobalName", [](K& kb, S v) { (*kb.Vars)[0]->Name = v; }},
        {"GlobalShortName", [](K& kb, S v) { (*kb.Vars)[0]->ShortName = v; }},
        {"GlobalDescription", [](K& kb, S v) { (*kb.Vars)[0]->Description = v; }},
        {"GlobalValue", [](K& kb, S v) { (*kb.Vars)[0]->Value = v; }},
        {"GlobalDataType", [](K& kb, S v) { (*kb.Vars)[0]->DataType = v; }},
        {"ScaleID", [](K& kb, S v) { (*kb.FScales)[0]->ID = v; }},
        {"ScaleName", [](K& kb, S v) { (*kb.FScales)[0]->Name = v; }},
        {"ScaleDescription", [](K& kb, S v) { (*kb.FScales)[0]->Description = v; }},
        {"ScaleMin", [](K& kb, S v) { (*kb.FScales)[0]->Min = v; }},
        {"ScaleMax", [](K& kb, S v) { (*kb.FScales)[0]->Max = v; }},
        {"ScaleFType", [](K& kb, S v) { (*kb.FScales)[0]->FType = v; }},
        {"ScaleUnits", [](K& kb, S v) { (*kb.FScales)[0]->UnitsName = v; }},
        {"TermID", [](K& kb, S v) { (*kb.FScales)[0]->Term(0)->ID = v; }},
        {"TermName", [](K& kb, S v) { (*kb.FScales)[0]->Term(0)->Name = v; }},
        {"TermDescription", [](K& kb, S v) { (*kb.FScales)[0]->Term(0)->Description = v; }},
        {"TermPoints", [](K& kb, S v) { (*kb.FScales)[0]->Term(0)->ListOfValues->SetText(v); }},
        {"TermScaleName", [](K& kb, S v) { (*kb.FScales)[0]->Term(0)->FScaleName = v; }},
        {"TermUnits", [](K& kb, S v) { (*kb.FScales)[0]->Term(0)->UnitsName = v; }},
        {"TermFType", [](K& kb, S v) { (*kb.FScales)[0]->Term(0)->FType = v; }},
        {"TaskID", [](K& kb, S v) { (*kb.Tasks)[0]->ID = v; }},
        {"TaskName", [](K& kb, S v) { (*kb.Tasks)[0]->Name = v; }},
        {"TaskDescription", [](K& kb, S v) { (*kb.Tasks)[0]->Description = v; }},
        {"TaskAuthors", [](K& kb, S v) { (*kb.Tasks)[0]->Authors = v; }},
        {"TaskDates", [](K& kb, S v) { (*kb.Tasks)[0]->Creation_date = (*kb.Tasks)[0]->Modification_date = v; }},
        {"TaskLogo", [](K& kb, S v) { (*kb.Tasks)[0]->Logo_file = v; }},
        {"TaskVersion", [](K& kb, S v) { (*kb.Tasks)[0]->task_Ver = v; }},
        {"TaskPlatform", [](K& kb, S v) { (*kb.Tasks)[0]->Platfotm = v; }},
    };
    // The reference stays valid for the life of the program, since the table is a function-local
    // static.
    return fields;
}

} // namespace hostile
