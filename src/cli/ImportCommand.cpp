#include "Cli.h"

#include "exchange/Formats.h"
#include "model/KnowledgeBase.h"
#include "model/Translit.h"
#include "storage/ProjectFile.h"

#include <QFileInfo>


int RunImport(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("import");
    if (!args.isEmpty() && (args.first() == QLatin1String("cases") || args.first() == QLatin1String("rules")))
        return RunDataImport(args, ctx);
    if (args.size() != 3)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a format, an input file and an output project file"));
    const TFormat* format = Formats::Find(args.at(0));
    if (!format || !format->CanRead())
        return Cli::UsageError(self, ctx, QStringLiteral("unknown import format '%1'").arg(Cli::Shown(args.at(0))));
    if (!Cli::LibraryPresent(*format, "import", ctx))
        return Cli::Failure;
    const QString in = args.at(1), out = args.at(2);
    TKnowledgeBase kb;
    kb.Init();
    const TFormatResult read = format->Read(in, kb);
    if (!read) {
        ctx.err << "orvx-cli import: " << Cli::Shown(read.Failure) << "\n";
        return Cli::Failure;
    }
    if (kb.Name.isEmpty())
        kb.Name = QFileInfo(in).completeBaseName();
    if (kb.ShortName.isEmpty())
        kb.ShortName = TTranslit::ToLatin(kb.Name);
    if (Cli::WriteProject(kb, out, "import", ctx) != 0)
        return Cli::Failure;
    ctx.out << "templates: " << kb.Templates->Count() << "\n"
            << "facts: " << kb.Facts->Count() << "\n"
            << "grules: " << kb.GRules->Count() << "\n"
            << "rules: " << kb.Rules->Count() << "\n"
            << "functions: " << kb.Functions->Count() << "\n"
            << "vars: " << kb.Vars->Count() << "\n"
            << "skipped: " << read.Skipped << "\n";
    for (const QString& why : read.SkippedWhat)
        ctx.out << "  " << Cli::Shown(why) << "\n";
    return Cli::Ok;
}
