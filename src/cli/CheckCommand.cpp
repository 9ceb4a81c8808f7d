#include "Cli.h"

#include "model/KnowledgeBase.h"

int RunCheck(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("check");
    if (args.size() != 1)
        return Cli::UsageError(self, ctx, QStringLiteral("expected one project file"));
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(args.at(0), kb, ctx) != 0)
        return Cli::Failure;
    const int problems = kb.CheckForCErrors();
    for (const TCErrorItem& item : kb.CErrorItems())
        ctx.out << Cli::Shown(item.Caption) << "\n";
    return problems == 0 ? Cli::Ok : Cli::Findings;
}
