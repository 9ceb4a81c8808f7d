#include "Cli.h"

#include "model/Translit.h"

int RunTranslit(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("translit");
    if (args.size() != 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a direction and a text"));
    const TTranslit& tr = TTranslit::Instance();
    const QString dir = args.at(0).toLower();
    if (dir != QLatin1String("fl") && dir != QLatin1String("bl"))
        return Cli::UsageError(self, ctx, QStringLiteral("unknown direction '%1'").arg(args.at(0)));
    ctx.out << tr.Trans(args.at(1), dir == QLatin1String("fl") ? tr.FL : tr.BL) << "\n";
    return Cli::Ok;
}
