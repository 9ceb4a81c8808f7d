#include "Cli.h"

#include "exchange/Formats.h"
#include "exchange/transfer/ElementSelection.h"
#include "exchange/transfer/Transfer.h"
#include "model/ElementKind.h"
#include "model/KnowledgeBase.h"
#include "model/Translit.h"

#include <QFileInfo>

namespace {

const char* kindWord(TElementKind kind)
{
    switch (kind) {
    case TElementKind::Template: return "template";
    case TElementKind::Fact: return "fact";
    case TElementKind::Rule: return "rule";
    case TElementKind::GRule: return "grule";
    case TElementKind::Task: return "task";
    case TElementKind::Scale: return "scale";
    case TElementKind::Folder: return "folder";
    default: return "element";
    }
}

} // namespace

int RunImport(const QStringList& argsIn, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("import");
    if (!argsIn.isEmpty() && (argsIn.first() == QLatin1String("cases") || argsIn.first() == QLatin1String("rules")))
        return RunDataImport(argsIn, ctx);
    if (!argsIn.isEmpty() && argsIn.first() == QLatin1String("sheaf"))
        return RunSheafImport(argsIn, ctx);
    QStringList args = argsIn;
    QString intoFile;
    bool into = false;
    if (!Cli::TakeOption(args, QStringLiteral("--into"), intoFile, into))
        return Cli::UsageError(self, ctx, QStringLiteral("--into needs a project file"));
    if (args.size() != 3)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a format, an input file and an output project file"));
    const TFormat* format = Formats::Find(args.at(0));
    if (!format || !format->CanRead())
        return Cli::UsageError(self, ctx, QStringLiteral("unknown import format '%1'").arg(Cli::Shown(args.at(0))));
    if (!Cli::LibraryPresent(*format, "import", ctx))
        return Cli::Failure;
    const QString in = args.at(1), out = args.at(2);
    // The base that receives: an existing one (read before anything is imported, so that a
    // bad --into file stops the command early), or the imported base itself.
    TKnowledgeBase target;
    target.Init();
    if (into && Cli::ReadProject(intoFile, target, ctx) != 0)
        return Cli::Failure;
    auto read = std::make_shared<TKnowledgeBase>();
    read->Init();
    const TFormatResult result = format->Read(in, *read);
    if (!result) {
        ctx.err << "orvx-cli import: " << Cli::Shown(result.Failure) << "\n";
        return Cli::Failure;
    }
    std::vector<TCopySkip> present;
    TKnowledgeBase* written = read.get();
    if (into) {
        TElementSelection selection(read);
        selection.TickAll();
        if (Transfer::Into(target, selection, &present) != 0) {
            ctx.err << "orvx-cli import: the imported elements could not be copied into " << Cli::Shown(intoFile)
                    << "\n";
            return Cli::Failure;
        }
        written = &target;
    } else {
        if (read->Name.isEmpty())
            read->Name = QFileInfo(in).completeBaseName();
        if (read->ShortName.isEmpty())
            read->ShortName = TTranslit::ToLatin(read->Name);
    }
    if (Cli::WriteProject(*written, out, "import", ctx) != 0)
        return Cli::Failure;
    const TKnowledgeBase& kb = *written;
    ctx.out << "templates: " << kb.Templates->Count() << "\n"
            << "facts: " << kb.Facts->Count() << "\n"
            << "grules: " << kb.GRules->Count() << "\n"
            << "rules: " << kb.Rules->Count() << "\n"
            << "functions: " << kb.Functions->Count() << "\n"
            << "vars: " << kb.Vars->Count() << "\n"
            << "skipped: " << result.Skipped << "\n";
    for (const QString& why : result.SkippedWhat)
        ctx.out << "  " << Cli::Shown(why) << "\n";
    if (into) {
        ctx.out << "already present: " << present.size() << "\n";
        for (const TCopySkip& s : present)
            ctx.out << "  " << kindWord(s.Kind) << " " << Cli::Shown(s.ID) << " " << Cli::Shown(s.Name) << "\n";
    }
    return Cli::Ok;
}
