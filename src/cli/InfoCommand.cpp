#include "Cli.h"

#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"

int RunInfo(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("info");
    if (args.size() != 1)
        return Cli::UsageError(self, ctx, QStringLiteral("expected one project file"));
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(args.at(0), kb, ctx) != 0)
        return Cli::Failure;
    ctx.out << "name: " << Cli::Shown(kb.Name) << "\n"
            << "shortname: " << Cli::Shown(kb.ShortName) << "\n"
            << "kind: " << kb.Kind << "\n"
            << "templates: " << kb.Templates->Count() << "\n"
            << "facts: " << kb.Facts->Count() << "\n"
            << "grules: " << kb.GRules->Count() << "\n"
            << "rules: " << kb.Rules->Count() << "\n"
            << "functions: " << kb.Functions->Count() << "\n"
            << "vars: " << kb.Vars->Count() << "\n"
            << "tasks: " << kb.Tasks->Count() << "\n"
            << "scales: " << kb.FScales->Count() << "\n";
    return Cli::Ok;
}
