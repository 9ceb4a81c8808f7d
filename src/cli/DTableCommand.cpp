/*
 * Runs the `dtable` command: it reads one project and prints, as text, the decision-table layout
 * that DecisionTables builds from its rules, horizontal unless --vertical is given.
 */
#include "Cli.h"

#include "model/KnowledgeBase.h"
#include "visual/DecisionTableLayout.h"

int RunDTable(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("dtable");
    QStringList files = args;
    // The flag may come before or after the file name.
    const bool vertical = files.removeAll(QStringLiteral("--vertical")) > 0;
    if (files.size() != 1)
        return Cli::UsageError(self, ctx, QStringLiteral("expected one project file"));
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(files.at(0), kb, ctx) != 0)
        return Cli::Failure;
    using namespace DecisionTables;
    ctx.out << LayoutText(ShowRulesAsTable(kb, vertical ? TOrientation::Vertical : TOrientation::Horizontal));
    return Cli::Ok;
}
