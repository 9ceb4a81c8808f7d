#include "Cli.h"

#include "exchange/Formats.h"
#include "model/KnowledgeBase.h"


int RunExport(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("export");
    if (args.size() != 3)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a format, a project file and an output file"));
    const TFormat* format = Formats::Find(args.at(0));
    if (!format || !format->CanWrite())
        return Cli::UsageError(self, ctx, QStringLiteral("unknown export format '%1'").arg(Cli::Shown(args.at(0))));
    if (!Cli::LibraryPresent(*format, "export", ctx))
        return Cli::Failure;
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(args.at(1), kb, ctx) != 0)
        return Cli::Failure;
    const TFormatResult written = format->Write(kb, args.at(2));
    for (const QString& note : written.Notes)
        ctx.err << "orvx-cli export: " << Cli::Shown(note) << "\n";
    if (!written) {
        ctx.err << "orvx-cli export: " << Cli::Shown(written.Failure) << "\n";
        return Cli::Failure;
    }
    return Cli::Ok;
}
