// orvx-cli: orvx-cli [--lang en|ru] COMMAND [ARGS...]
#include "Cli.h"

#include "plugins/PluginHost.h"
#include "storage/LanguageFiles.h"
#include "util/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QStringConverter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void printOverview(QTextStream& s)
{
    s << "usage: orvx-cli [--lang en|ru] COMMAND [ARGS...]\n\n"
         "Commands:\n";
    for (const Cli::Command& c : Cli::Commands())
        s << "  " << QString::fromLatin1(c.name).leftJustified(10) << " " << c.usage << "\n"
          << "             " << c.summary << "\n";
    s << "\n`orvx-cli COMMAND --help` describes one command.\n"
         "Exit codes: 0 success, 1 findings (e.g. integrity problems), 2 failure.\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    Cli::Context ctx{out, err, QStringLiteral("en"), {}};

    // Global options come before the command.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--help")) {
            printOverview(out);
            return Cli::Ok;
        }
        if (opt == QLatin1String("--lang") && !args.isEmpty()) {
            ctx.lang = args.takeFirst();
            if (ctx.lang != QLatin1String("en") && ctx.lang != QLatin1String("ru")) {
                err << "orvx-cli: --lang takes en or ru\n";
                return Cli::Failure;
            }
            continue;
        }
        err << "orvx-cli: unknown option " << opt << "\n";
        printOverview(err);
        return Cli::Failure;
    }
    if (args.isEmpty()) {
        printOverview(err);
        return Cli::Failure;
    }

    // Messages of the core in the chosen language, from the program folder's language files.
    auto languages = std::make_shared<TLanguageFiles>(ProgramFolder::Path(QStringLiteral("Lang")));
    languages->SetLanguage(ctx.lang + QLatin1Char('/'));
    TLanguageFiles::Install(languages);

    // The plug-ins of the program folder add their formats to the table; the commands that
    // read and write nothing but project files have no use for them and do not load them.
    const QString name = args.takeFirst();
    const std::initializer_list<QLatin1String> withoutFormats = {
        QLatin1String("translit"), QLatin1String("info"), QLatin1String("save"), QLatin1String("check"),
        QLatin1String("run")};
    if (std::find(withoutFormats.begin(), withoutFormats.end(), name) == withoutFormats.end())
        Plugins::RegisterPluginFormats();
    for (const Cli::Command& c : Cli::Commands()) {
        if (name != QLatin1String(c.name))
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            out << "usage: orvx-cli " << c.name << " " << c.usage << "\n\n" << c.summary << "\n\n" << c.help << "\n";
            return Cli::Ok;
        }
        const int rc = c.run(args, ctx);
        out.flush();
        err.flush();
        if (!ctx.leftForExit.empty()) {
            // Once everything is written (the streams' files keep a buffer of their own),
            // what the command left is not freed piece by piece, and nothing else is torn
            // down either: no destructor of this program writes.
            for (QTextStream* s : {&out, &err})
                if (auto* file = qobject_cast<QFileDevice*>(s->device()))
                    file->flush();
            std::fflush(nullptr);
            std::_Exit(rc);
        }
        return rc;
    }
    err << "orvx-cli: unknown command '" << name << "'\n";
    printOverview(err);
    return Cli::Failure;
}
