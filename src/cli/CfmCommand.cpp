#include "Cli.h"

#include "exchange/cfm/Cfm.h"
#include "model/KnowledgeBase.h"
#include "model/Translit.h"

#include <QFileInfo>

namespace {

int write(const QStringList& args, Cli::Context& ctx)
{
    if (args.size() != 2)
        return Cli::UsageError(Cli::Find("cfm"), ctx, QStringLiteral("cfm write takes a project file and a folder"));
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(args.at(0), kb, ctx) != 0)
        return Cli::Failure;
    QString failure;
    if (Cfm::CreateCFM(kb, args.at(1), &failure) != 1) {
        ctx.err << "orvx-cli cfm: " << Cli::Shown(failure) << "\n";
        return Cli::Failure;
    }
    ctx.out << "folder: " << Cli::Shown(Cfm::FolderOf(kb, args.at(1))) << "\n";
    return Cli::Ok;
}

int read(const QStringList& args, Cli::Context& ctx)
{
    if (args.size() < 2)
        return Cli::UsageError(Cli::Find("cfm"), ctx, QStringLiteral("cfm read takes CFM files and a project file"));
    const QString out = args.last();
    TKnowledgeBase kb;
    kb.Init();
    kb.Name = QFileInfo(out).completeBaseName();
    kb.ShortName = TTranslit::ToLatin(kb.Name);
    int skipped = 0;
    for (int i = 0; i + 1 < args.size(); ++i) {
        QString failure;
        if (Cfm::LoadCFM(kb, args.at(i), &failure) != 0) {
            ctx.err << "orvx-cli cfm: " << Cli::Shown(failure) << "\n";
            ++skipped;
        }
    }
    if (Cli::WriteProject(kb, out, "cfm", ctx) != 0)
        return Cli::Failure;
    ctx.out << "templates: " << kb.Templates->Count() << "\n"
            << "skipped: " << skipped << "\n";
    return skipped ? Cli::Findings : Cli::Ok;
}

} // namespace

int RunCfm(const QStringList& args, Cli::Context& ctx)
{
    if (!args.isEmpty() && args.first() == QLatin1String("write"))
        return write(args.mid(1), ctx);
    if (!args.isEmpty() && args.first() == QLatin1String("read"))
        return read(args.mid(1), ctx);
    return Cli::UsageError(Cli::Find("cfm"), ctx, QStringLiteral("expected write or read"));
}
