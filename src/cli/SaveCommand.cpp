#include "Cli.h"

#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"

int RunSave(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("save");
    if (args.size() != 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected an input and an output project file"));
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(args.at(0), kb, ctx) != 0)
        return Cli::Failure;
    ProjectFile::Failure failure;
    if (ProjectFile::WriteQuiet(kb, args.at(1), &failure) != 0) {
        ctx.err << failure.message << "\n";
        if (!failure.detail.isEmpty())
            ctx.err << "orvx-cli save: " << args.at(1) << ": " << failure.detail << "\n";
        return Cli::Failure;
    }
    return Cli::Ok;
}
