#include "LargeBase.h"
#include "Sequence.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "storage/ProjectFile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array kUnits = {"Pump", "Valve", "Boiler", "Turbine", "Compressor", "Heat exchanger",
                               "Separator", "Feed water tank", "Condenser", "Fan", "Gearbox", "Generator"};
constexpr std::array kProperties = {"pressure", "temperature", "flow", "state", "vibration", "voltage",
                                    "current", "speed", "level", "mode", "load", "noise", "leak", "wear"};
constexpr std::array kStates = {"normal", "warning", "fault", "off", "standby"};
constexpr std::array kScaleTerms = {"low", "medium", "high", "very high", "critical"};
constexpr std::array kConstraints = {"=", ">", "<", ">=", "<="};

QString serviceName(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return s;
}

QString id(char prefix, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(prefix)).arg(n, 3, 10, QLatin1Char('0'));
}

struct SlotPlan {
    QString name;
    QString dataType;
    QString allowed; // template value
};

// The shape of each template, shared by its facts and the rule facts built on it.
struct TemplatePlan {
    QString name;
    QString shortName;
    std::vector<SlotPlan> slotPlans;
};

class Builder {
public:
    explicit Builder(const LargeBaseParams& p) : p_(p), seq_(20240611) {}

    std::unique_ptr<TKnowledgeBase> Run()
    {
        kb_ = std::make_unique<TKnowledgeBase>();
        kb_->Init();
        kb_->ID = QStringLiteral("1000001");
        kb_->Name = QStringLiteral("Power plant equipment diagnosis");
        kb_->ShortName = serviceName(kb_->Name);
        kb_->Description = QStringLiteral("Generated base: %1 templates, %2 facts, %3 rules")
                               .arg(p_.templates)
                               .arg(p_.facts)
                               .arg(p_.rules);
        packages();
        scales();
        templates();
        facts();
        ruleTemplates();
        rules();
        functionsAndVars();
        tasks();
        return std::move(kb_);
    }

private:
    void packages()
    {
        struct ListSpec {
            TLineList* list;
            int kind;
            const char* label;
        };
        const std::array lists = {ListSpec{kb_->TempPackageList.get(), 0, "Equipment"},
                                  ListSpec{kb_->FactPackageList.get(), 1, "Observations"},
                                  ListSpec{kb_->GRulePackageList.get(), 2, "Rule families"},
                                  ListSpec{kb_->RulePackageList.get(), 3, "Diagnostics"}};
        for (const ListSpec& l : lists) {
            for (int i = 0; i < p_.packagesPerList; ++i) {
                auto pkg = std::make_shared<TTmObj>();
                pkg->ID = QString::number(3000000 + l.kind * 1000 + i);
                pkg->Name = QStringLiteral("%1 %2").arg(QLatin1String(l.label)).arg(i + 1);
                // Every fourth package is nested in the one before it.
                const bool nested = i % 4 == 3;
                pkg->ID_Root = nested ? QString::number(3000000 + l.kind * 1000 + i - 1) : QString();
                pkg->ID2 = l.kind + (nested ? 10 : 0);
                l.list->AddObject(pkg->ID + QLatin1Char('=') + pkg->Name, pkg);
            }
        }
    }

    // The package an element with number n goes to, with its parent.
    static void place(const TLineList& list, int n, QString& packageName, QString& rootPackageName)
    {
        if (list.IsEmpty() || n % 5 == 0) { // some elements stay at the root
            packageName.clear();
            rootPackageName.clear();
            return;
        }
        const auto* pkg = list.ObjectAs<TTmObj>(n % list.Count());
        packageName = pkg->ID;
        rootPackageName = pkg->ID_Root;
    }

    void scales()
    {
        for (int i = 0; i < p_.scales; ++i) {
            auto s = New<TFScale>();
            s->ID = id('S', i + 1);
            s->Name = QStringLiteral("%1 %2").arg(QLatin1String(kProperties[static_cast<size_t>(i) % kProperties.size()])).arg(i + 1);
            s->Description = QStringLiteral("Linguistic scale of %1").arg(s->Name);
            s->Min = QStringLiteral("0");
            s->Max = QStringLiteral("100");
            s->FType = QStringLiteral("Tabular");
            s->UnitsName = QStringLiteral("%");
            const int terms = std::min<int>(p_.termsPerScale, static_cast<int>(kScaleTerms.size()));
            for (int t = 0; t < terms; ++t) {
                auto v = New<TFVar>();
                v->ID = id('V', i * terms + t + 1);
                v->Name = QStringLiteral("S%1-%2").arg(i + 1).arg(QLatin1String(kScaleTerms[static_cast<size_t>(t)]));
                v->FScaleName = s->Name;
                v->FType = s->FType;
                v->UnitsName = s->UnitsName;
                const int peak = terms > 1 ? 100 * t / (terms - 1) : 50;
                v->ListOfValues->SetText(QStringLiteral("%1=0\r\n%2=1\r\n%3=0\r\n")
                                             .arg(std::max(0, peak - 30))
                                             .arg(peak)
                                             .arg(std::min(100, peak + 30)));
                v->Len = v->ListOfValues->Count();
                s->AddTerm(v);
            }
            s->Len = s->TermCount();
            kb_->FScales->Add(s);
        }
    }

    void templates()
    {
        plans_.reserve(static_cast<size_t>(p_.templates));
        for (int i = 0; i < p_.templates; ++i) {
            TemplatePlan plan;
            plan.name = QStringLiteral("%1 %2").arg(QLatin1String(kUnits[static_cast<size_t>(i) % kUnits.size()])).arg(i + 1);
            plan.shortName = serviceName(plan.name);
            for (int j = 0; j < p_.slotsPerTemplate; ++j) {
                SlotPlan sp;
                const auto prop = QLatin1String(kProperties[static_cast<size_t>(j) % kProperties.size()]);
                sp.name = j < static_cast<int>(kProperties.size()) ? QString(prop) : QStringLiteral("%1 %2").arg(prop).arg(j);
                switch ((i + j) % 4) {
                case 0: sp.dataType = QStringLiteral("Number"); sp.allowed = QStringLiteral("0"); break;
                case 1: sp.dataType = QStringLiteral("Symbol"); sp.allowed = QStringLiteral("normal;warning;fault;off;standby"); break;
                case 2: sp.dataType = QStringLiteral("String"); break;
                default:
                    sp.dataType = p_.scales > 0 ? QStringLiteral("Fuzzy") : QStringLiteral("Number");
                    sp.allowed = p_.scales > 0 ? (*kb_->FScales)[(i + j) % p_.scales]->Name : QStringLiteral("0");
                }
                plan.slotPlans.push_back(sp);
            }
            auto t = New<TTemplate>();
            t->ID = id('T', i + 1);
            t->Name = plan.name;
            t->ShortName = plan.shortName;
            t->Description = QStringLiteral("Readings of %1").arg(plan.name.toLower());
            place(*kb_->TempPackageList, i, t->PackageName, t->RootPackageName);
            for (const SlotPlan& sp : plan.slotPlans) {
                auto s = std::make_shared<TSlot>();
                s->Name = sp.name;
                s->ShortName = serviceName(sp.name);
                s->Value = sp.allowed;
                s->DataType = sp.dataType;
                t->Slots->Add(s);
            }
            kb_->Templates->Add(t);
            plans_.push_back(std::move(plan));
        }
    }

    QString valueFor(const TemplatePlan& plan, const SlotPlan& sp)
    {
        if (sp.dataType == QLatin1String("Number"))
            return QString::number(seq_.Next(1000) / 10.0, 'f', 1);
        if (sp.dataType == QLatin1String("Symbol"))
            return QLatin1String(kStates[static_cast<size_t>(seq_.Next(static_cast<int>(kStates.size())))]);
        if (sp.dataType == QLatin1String("Fuzzy")) {
            const int si = kb_->IndexOfFScale(sp.allowed);
            const TFScale* s = si >= 0 ? (*kb_->FScales)[si] : nullptr;
            return s && s->TermCount() > 0 ? s->Term(seq_.Next(s->TermCount()))->Name : sp.allowed;
        }
        return QStringLiteral("%1 inspected, note %2").arg(plan.name).arg(seq_.Next(100));
    }

    std::shared_ptr<TFact> factOn(int templateIndex, int slotCount, bool withConstraints)
    {
        const TemplatePlan& plan = plans_[static_cast<size_t>(templateIndex)];
        auto f = New<TFact>();
        f->Name = plan.name;
        f->ShortName = plan.shortName;
        f->Mode = QStringLiteral("1");
        const int n = std::min<int>(slotCount, static_cast<int>(plan.slotPlans.size()));
        const int first = withConstraints && n < static_cast<int>(plan.slotPlans.size())
                              ? seq_.Next(static_cast<int>(plan.slotPlans.size()) - n + 1)
                              : 0;
        for (int j = first; j < first + n; ++j) {
            const SlotPlan& sp = plan.slotPlans[static_cast<size_t>(j)];
            auto s = std::make_shared<TSlot>();
            s->Name = sp.name;
            s->ShortName = serviceName(sp.name);
            s->Value = valueFor(plan, sp);
            s->DataType = sp.dataType;
            if (withConstraints)
                s->Constraint = sp.dataType == QLatin1String("Number")
                                    ? QLatin1String(kConstraints[static_cast<size_t>(seq_.Next(static_cast<int>(kConstraints.size())))])
                                    : QStringLiteral("=");
            f->Slots->Add(s);
        }
        return f;
    }

    void facts()
    {
        kb_->Facts->Reserve(p_.facts);
        for (int i = 0; i < p_.facts; ++i) {
            auto f = factOn(i % p_.templates, p_.slotsPerTemplate, false);
            f->ID = id('F', i + 1);
            f->Description = QStringLiteral("Observation %1 of %2").arg(i + 1).arg(f->Name);
            place(*kb_->FactPackageList, i, f->PackageName, f->RootPackageName);
            kb_->Facts->Add(f);
        }
    }

    // The templates of rule family g: conditions then actions, all distinct.
    std::vector<int> familyTemplates(int g) const
    {
        std::vector<int> out;
        const int parts = p_.conditionsPerRule + p_.actionsPerRule;
        for (int k = 0; k < parts; ++k)
            out.push_back((g * 7 + k * 13) % p_.templates);
        return out;
    }

    void ruleTemplates()
    {
        for (int g = 0; g < p_.ruleTemplates; ++g) {
            auto gr = New<TGRule>();
            gr->ID = id('G', g + 1);
            gr->Name = QStringLiteral("Rule family %1").arg(g + 1);
            gr->ShortName = serviceName(gr->Name);
            gr->Description = QStringLiteral("Diagnostic rules of one shape");
            place(*kb_->GRulePackageList, g, gr->PackageName, gr->RootPackageName);
            const std::vector<int> parts = familyTemplates(g);
            for (size_t k = 0; k < parts.size(); ++k) {
                const TTemplate* src = (*kb_->Templates)[parts[k]];
                auto c = New<TTemplate>();
                c->ID = src->ID;
                c->Name = src->Name;
                c->ShortName = src->ShortName;
                c->Description = src->Description;
                for (const auto& s : *src->Slots)
                    c->Slots->Add(std::make_shared<TSlot>(*s));
                (static_cast<int>(k) < p_.conditionsPerRule ? gr->Conditions : gr->Actions)->Add(c);
            }
            kb_->GRules->Add(gr);
        }
    }

    void rules()
    {
        kb_->Rules->Reserve(p_.rules);
        const int families = std::max(p_.ruleTemplates, 1);
        for (int i = 0; i < p_.rules; ++i) {
            auto r = New<TRule>();
            r->ID = id('R', i + 1);
            r->Name = QStringLiteral("Rule %1").arg(i + 1);
            r->ShortName = serviceName(r->Name);
            r->Description = QStringLiteral("Diagnoses a fault from %1 readings").arg(p_.conditionsPerRule);
            r->Salience = QString::number(1 + seq_.Next(10));
            r->CF = QString::number(0.5 + seq_.Next(50) / 100.0, 'f', 2);
            place(*kb_->RulePackageList, i, r->PackageName, r->RootPackageName);
            const std::vector<int> parts = familyTemplates(i % families);
            for (int k = 0; k < p_.conditionsPerRule; ++k) {
                auto c = std::make_shared<TCondition>();
                c->Operator = k > 0 && seq_.Next(5) == 0 ? QStringLiteral("or") : QStringLiteral("and");
                c->Fact = factOn(parts[static_cast<size_t>(k)], p_.slotsPerRuleFact, true);
                c->Fact->ID = id('C', k + 1);
                r->Conditions->Add(c);
            }
            for (int k = 0; k < p_.actionsPerRule; ++k) {
                auto a = std::make_shared<TRAction>();
                a->Operator = seq_.Next(4) == 0 ? QStringLiteral("rem") : QStringLiteral("add");
                a->Fact = factOn(parts[static_cast<size_t>(p_.conditionsPerRule + k)], p_.slotsPerRuleFact - 1, false);
                a->Fact->ID = id('A', k + 1);
                r->Actions->Add(a);
            }
            kb_->Rules->Add(r);
        }
    }

    void functionsAndVars()
    {
        for (int i = 0; i < p_.functions; ++i) {
            auto f = New<TFunct>();
            f->ID = id('U', i + 1);
            f->Name = QStringLiteral("Deviation %1").arg(i + 1);
            f->ShortName = serviceName(f->Name);
            f->Description = QStringLiteral("Relative deviation from the nominal value");
            f->DataType = QStringLiteral("Number");
            f->Body = QStringLiteral("(/ (- ?value ?nominal) ?nominal)");
            for (const char* a : {"value", "nominal"}) {
                auto arg = std::make_shared<TArgument>();
                arg->Name = QLatin1String(a);
                arg->ShortName = QLatin1String(a);
                arg->DataType = QStringLiteral("Number");
                f->Args->Add(arg);
            }
            kb_->Functions->Add(f);
        }
        for (int i = 0; i < p_.vars; ++i) {
            auto v = std::make_shared<TGlobalVar>();
            v->Name = QStringLiteral("Limit %1").arg(i + 1);
            v->ShortName = serviceName(v->Name);
            v->Value = QString::number(50 + i);
            v->DataType = QStringLiteral("Number");
            v->Description = QStringLiteral("Alarm threshold");
            kb_->Vars->Add(v);
        }
    }

    void tasks()
    {
        for (int i = 0; i < p_.tasks; ++i) {
            auto t = New<TTask>();
            t->ID = id('P', i + 1);
            t->Name = QStringLiteral("Inspection %1").arg(i + 1);
            t->Description = QStringLiteral("Periodic inspection of the equipment");
            t->Authors = QStringLiteral("Plant engineering team");
            t->Creation_date = QStringLiteral("01.03.2024");
            t->Modification_date = QStringLiteral("15.03.2024");
            t->task_Ver = QStringLiteral("1.0");
            t->Platfotm = QStringLiteral("CLIPS");
            t->F1 = factOn(i % p_.templates, p_.slotsPerTemplate, false);
            t->F1->ID = id('F', p_.facts + i + 1);
            t->K1 = kb_.get();
            t->CBRPResults->SetText(QStringLiteral("F001=0.93\r\nF002=0.71\r\n"));
            t->DSST = New<TMCTask>();
            t->DSST->A->SetText(QStringLiteral("repair\r\nreplace\r\n"));
            t->DSST->C->SetText(QStringLiteral("cost\r\ntime\r\n"));
            auto marks = std::make_shared<TLineList>();
            marks->SetText(QStringLiteral("cost=0.6\r\ntime=0.4\r\n"));
            t->DSST->S->AddObject(QStringLiteral("weights"), marks);
            kb_->Tasks->Add(t);
        }
    }

    const LargeBaseParams p_;
    Sequence seq_;
    std::unique_ptr<TKnowledgeBase> kb_;
    std::vector<TemplatePlan> plans_;
};

} // namespace

LargeBaseParams LargeBaseParams::Scaled(double factor)
{
    LargeBaseParams p;
    auto scale = [factor](int n) { return std::max(1, static_cast<int>(std::lround(n * factor))); };
    p.templates = scale(p.templates);
    p.facts = scale(p.facts);
    p.rules = scale(p.rules);
    p.ruleTemplates = scale(p.ruleTemplates);
    p.packagesPerList = std::max(4, scale(p.packagesPerList));
    p.functions = scale(p.functions);
    p.vars = scale(p.vars);
    p.tasks = scale(p.tasks);
    return p;
}

std::unique_ptr<TKnowledgeBase> MakeLargeBase(const LargeBaseParams& p)
{
    return Builder(p).Run();
}

int WriteLargeBase(const LargeBaseParams& p, const QString& path)
{
    auto kb = MakeLargeBase(p);
    return ProjectFile::WriteQuiet(*kb, path);
}
