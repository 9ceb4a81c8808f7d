#include "Cli.h"

#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"

int RunSave(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("save");
    QStringList files = args;
    const bool force = files.removeAll(QStringLiteral("--force")) > 0;
    if (files.size() != 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected an input and an output project file"));
    TKnowledgeBase kb;
    kb.Init();
    ProjectFile::Warning warning;
    if (Cli::ReadProject(files.at(0), kb, ctx, &warning) != 0)
        return Cli::Failure;
    // Writing would make the replacements the file's content for good.
    if (warning.replaced > 0 && !force) {
        ctx.err << "orvx-cli save: " << Cli::Shown(files.at(1))
                << " is not written: it would keep the replaced characters; --force writes it all the same\n";
        return Cli::Failure;
    }
    ProjectFile::Failure failure;
    if (ProjectFile::WriteQuiet(kb, files.at(1), &failure) != 0) {
        ctx.err << Cli::Shown(failure.message) << "\n";
        if (!failure.detail.isEmpty())
            ctx.err << "orvx-cli save: " << Cli::Shown(files.at(1)) << ": " << Cli::Shown(failure.detail) << "\n";
        return Cli::Failure;
    }
    return Cli::Ok;
}
