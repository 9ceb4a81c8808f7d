// reverse, aggregate and `import sheaf`: the transformations of a base's rule set, and the
// canonical tables import that ends with one.
#include "Cli.h"

#include "exchange/sheaf/CanonicalTables.h"
#include "exchange/transfer/ElementSelection.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "ruleset/Aggregation.h"
#include "ruleset/Reversing.h"

#include <QFileInfo>
#include <QSet>

namespace {

const QString kAllStrategies = QStringLiteral("1,2,3,4,5,6,7");

// The strategy list of --strategies (all of them when not given); false after a usage error.
bool strategiesOption(QStringList& args, const Cli::Command& self, Cli::Context& ctx, QString& lines)
{
    QString value;
    bool given = false;
    if (!Cli::TakeOption(args, QStringLiteral("--strategies"), value, given)) {
        Cli::UsageError(self, ctx, QStringLiteral("--strategies needs a list of numbers"));
        return false;
    }
    QStringList list;
    QString bad;
    if (!Aggregation::StrategiesFromText(given ? value : kAllStrategies, list, &bad)) {
        Cli::UsageError(self, ctx, QStringLiteral("'%1' is no strategy (1 to 7)").arg(Cli::Shown(bad)));
        return false;
    }
    lines = list.join(QLatin1Char('\n'));
    return true;
}

QString componentNames(const TList<TTemplate>& list)
{
    QStringList names;
    for (const auto& t : list)
        names << (t ? t->ShortName : QStringLiteral("?"));
    return names.join(QLatin1Char(' '));
}

// What aggregation changed: the counts before and after, and the templates and rule
// templates that went or came.
class TChangeReport {
public:
    explicit TChangeReport(const TKnowledgeBase& kb)
        : before_(Aggregation::CountsOf(kb))
    {
        for (const auto& t : *kb.Templates)
            templates_.push_back(t);
        for (const auto& g : *kb.GRules)
            grules_.push_back(g);
    }

    void Print(const TKnowledgeBase& kb, QTextStream& out) const
    {
        const Aggregation::TAggregationCounts after = Aggregation::CountsOf(kb);
        out << "templates: " << before_.Templates << " -> " << after.Templates << "\n"
            << "slots: " << before_.Slots << " -> " << after.Slots << "\n"
            << "grules: " << before_.GRules << " -> " << after.GRules << "\n"
            << "rules: " << before_.Rules << " -> " << after.Rules << "\n";
        QSet<const TObject*> now;
        for (const auto& t : *kb.Templates)
            now.insert(t.get());
        for (const auto& g : *kb.GRules)
            now.insert(g.get());
        for (const auto& t : templates_)
            if (t && !now.contains(t.get()))
                out << "removed template: " << Cli::Shown(t->ID) << " " << Cli::Shown(t->Name) << "\n";
        QSet<const TObject*> was;
        for (const auto& g : grules_) {
            was.insert(g.get());
            if (g && !now.contains(g.get()))
                out << "removed grule: " << Cli::Shown(g->ID) << " " << Cli::Shown(g->Name) << "\n";
        }
        for (const auto& g : *kb.GRules)
            if (g && !was.contains(g.get()))
                out << "new grule: " << Cli::Shown(g->ID) << " " << Cli::Shown(g->Name) << " ("
                    << Cli::Shown(componentNames(*g->Conditions)) << " > " << Cli::Shown(componentNames(*g->Actions))
                    << ")\n";
    }

private:
    Aggregation::TAggregationCounts before_;
    std::vector<std::shared_ptr<TTemplate>> templates_;
    std::vector<std::shared_ptr<TGRule>> grules_;
};

} // namespace

int RunReverse(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("reverse");
    if (args.size() < 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected an input and an output project file"));
    auto kb = std::make_shared<TKnowledgeBase>();
    kb->Init();
    if (Cli::ReadProject(args.at(0), *kb, ctx) != 0)
        return Cli::Failure;
    TElementSelection selection(kb, true);
    const QStringList ids = args.mid(2);
    if (ids.isEmpty()) {
        selection.TickAll();
    } else if (const QStringList unknown = selection.TickByIDs(ids); !unknown.isEmpty()) {
        ctx.err << "orvx-cli reverse: no rule or rule template " << Cli::Shown(unknown.join(QStringLiteral(", ")))
                << " in " << Cli::Shown(args.at(0)) << "\n";
        return Cli::Failure;
    }
    std::vector<std::shared_ptr<TObject>> reversed;
    if (ReversingRules(*kb, selection.CheckNodes(), &reversed) != 0) {
        ctx.err << "orvx-cli reverse: the rules could not be reversed; " << Cli::Shown(args.at(1))
                << " is not written\n";
        return Cli::Failure;
    }
    if (Cli::WriteProject(*kb, args.at(1), "reverse", ctx) != 0)
        return Cli::Failure;
    for (const auto& o : reversed) {
        if (const auto* r = As<TRule>(o.get()))
            ctx.out << "reversed rule: " << Cli::Shown(r->ID) << " " << Cli::Shown(r->Name) << "\n";
        else if (const auto* g = As<TGRule>(o.get()))
            ctx.out << "reversed grule: " << Cli::Shown(g->ID) << " " << Cli::Shown(g->Name) << "\n";
    }
    ctx.out << "reversed: " << reversed.size() << "\n";
    return Cli::Ok;
}

int RunAggregate(const QStringList& argsIn, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("aggregate");
    QStringList args = argsIn;
    QString strategies;
    if (!strategiesOption(args, self, ctx, strategies))
        return Cli::Failure;
    if (args.size() != 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected an input and an output project file"));
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(args.at(0), kb, ctx) != 0)
        return Cli::Failure;
    const TChangeReport report(kb);
    if (Aggregate(kb, strategies) < 0) {
        ctx.err << "orvx-cli aggregate: the base could not be aggregated; " << Cli::Shown(args.at(1))
                << " is not written\n";
        return Cli::Failure;
    }
    if (Cli::WriteProject(kb, args.at(1), "aggregate", ctx) != 0)
        return Cli::Failure;
    report.Print(kb, ctx.out);
    return Cli::Ok;
}

int RunSheafImport(const QStringList& argsIn, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("import");
    QStringList args = argsIn.mid(1); // after "sheaf"
    QString strategies;
    if (!strategiesOption(args, self, ctx, strategies))
        return Cli::Failure;
    const bool instances = args.removeAll(QStringLiteral("--no-instances")) == 0;
    if (args.size() < 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected one or more CSV files and an output project file"));
    const QString out = args.takeLast();
    TKnowledgeBase kb;
    kb.Init();
    bool failed = false;
    const auto told = [&](const QString& file, const TFormatResult& result) {
        if (!result) {
            failed = true;
            ctx.err << "orvx-cli import: " << Cli::Shown(result.Failure) << "\n";
            return;
        }
        ctx.out << "read: " << Cli::Shown(file) << " (skipped: " << result.Skipped << ")\n";
        for (const QString& why : result.SkippedWhat)
            ctx.out << "  " << Cli::Shown(why) << "\n";
    };
    if (CanonicalTables::ImportFiles(kb, args, strategies, instances, told) < 0) {
        ctx.err << "orvx-cli import: the imported elements could not be aggregated; " << Cli::Shown(out)
                << " is not written\n";
        return Cli::Failure;
    }
    kb.Name = QFileInfo(args.first()).completeBaseName();
    kb.ShortName = TTranslit::ToLatin(kb.Name);
    if (Cli::WriteProject(kb, out, "import", ctx) != 0)
        return Cli::Failure;
    const Aggregation::TAggregationCounts c = Aggregation::CountsOf(kb);
    ctx.out << "templates: " << c.Templates << "\n"
            << "slots: " << c.Slots << "\n"
            << "grules: " << c.GRules << "\n"
            << "rules: " << c.Rules << "\n";
    return failed ? Cli::Findings : Cli::Ok;
}
