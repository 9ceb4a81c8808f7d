#include "Cli.h"

namespace Cli {

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {"translit", "fl|bl TEXT", "transliterate TEXT Russian-to-Latin (fl) or Latin-to-Russian (bl)",
         "Applies the substitution table FL (Russian to Latin, as service names are made)\n"
         "or BL (Latin to Russian) to TEXT and prints the result.",
         &RunTranslit},
    };
    return commands;
}

const Command& Find(const char* name)
{
    for (const Command& c : Commands())
        if (qstrcmp(c.name, name) == 0)
            return c;
    qFatal("orvx-cli: no command %s in the table", name);
}

int UsageError(const Command& cmd, Context& ctx, const QString& why)
{
    if (!why.isEmpty())
        ctx.err << "orvx-cli " << cmd.name << ": " << why << "\n";
    ctx.err << "usage: orvx-cli " << cmd.name << " " << cmd.usage << "\n";
    ctx.err.flush();
    return Failure;
}

} // namespace Cli
