#include "Cli.h"

#include "exchange/Formats.h"

namespace {

QString directionText(TFormatDirection d)
{
    switch (d) {
    case TFormatDirection::Export:
        return QStringLiteral("export");
    case TFormatDirection::Import:
        return QStringLiteral("import");
    case TFormatDirection::Both:
        return QStringLiteral("export, import");
    }
    return QString();
}

} // namespace

int RunFormats(const QStringList& args, Cli::Context& ctx)
{
    if (!args.isEmpty())
        return Cli::UsageError(Cli::Find("formats"), ctx, QStringLiteral("takes no arguments"));
    for (const TFormat& f : Formats::All()) {
        ctx.out << Cli::Shown(f.Key) << "\t" << Cli::Shown(f.Caption) << "\t"
                << (f.Extension.isEmpty() ? QStringLiteral("-") : QStringLiteral(".") + Cli::Shown(f.Extension)) << "\t"
                << directionText(f.Direction);
        if (!f.Library.isEmpty())
            ctx.out << "\tDll/" << Cli::Shown(f.Library);
        ctx.out << "\n";
    }
    return Cli::Ok;
}
