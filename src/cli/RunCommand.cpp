#include "Cli.h"

#include "exchange/LanguageLibrary.h"
#include "model/KnowledgeBase.h"
#include "reasoning/RRPManager.h"

#include <QTemporaryDir>

int RunRun(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("run");
    QStringList rest = args;
    const int limitAt = rest.indexOf(QStringLiteral("--limit"));
    if (limitAt >= 0) {
        bool ok = false;
        const qlonglong limit = limitAt + 1 < rest.size() ? rest.at(limitAt + 1).toLongLong(&ok) : 0;
        if (!ok || limit <= 0)
            return Cli::UsageError(self, ctx, QStringLiteral("--limit takes a positive number of firings"));
        TRRPManager::FiringLimit = limit;
        rest.remove(limitAt, 2);
    }
    if (rest.size() != 1)
        return Cli::UsageError(self, ctx, QStringLiteral("expected one project file"));

    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(rest.at(0), kb, ctx) != 0)
        return Cli::Failure;
    if (kb.Kind != 0) {
        ctx.err << "orvx-cli run: " << rest.at(0) << " is a case base; only production bases are run\n";
        return Cli::Failure;
    }
    QString program;
    if (LanguageLibrary::KnowledgeBaseText(LanguageLibrary::Path(QStringLiteral("cs")), kb, program) != 0) {
        ctx.err << "orvx-cli run: the CLIPS support library could not make the program text\n";
        return Cli::Failure;
    }
    // The run's files go to a folder of their own, not into the program folder.
    QTemporaryDir work;
    if (!work.isValid()) {
        ctx.err << "orvx-cli run: cannot make a temporary folder\n";
        return Cli::Failure;
    }
    auto manager = std::make_shared<TRRPManager>();
    manager->Init();
    TRRPManager::Current() = manager;
    if (manager->Run(program, work.path()) < 0)
        return Cli::Failure;
    for (const QString& name : manager->KB->FiredRules)
        ctx.out << "fired: " << name << "\n";
    for (const QString& fact : manager->KB->FinalFacts)
        ctx.out << "fact: " << fact << "\n";
    return Cli::Ok;
}
