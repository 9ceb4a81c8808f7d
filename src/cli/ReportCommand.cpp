#include "Cli.h"

#include "exchange/report/EntityReport.h"
#include "model/KnowledgeBase.h"

int RunReport(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("report");
    if (args.size() != 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a project file and an output .docx file"));
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(args.at(0), kb, ctx) != 0)
        return Cli::Failure;
    const TFormatResult written = EntityReport::Write(kb, args.at(1));
    if (!written) {
        ctx.err << "orvx-cli report: " << Cli::Shown(written.Failure) << "\n";
        return Cli::Failure;
    }
    return Cli::Ok;
}
