/*
 * Runs the `code` command. It checks the language's library, then reads the project into a fresh
 * knowledge base. It then either prints the program text the format makes, or, when a third
 * argument is given, writes that file with the format's writer.
 */
#include "Cli.h"

#include "exchange/Formats.h"
#include "model/KnowledgeBase.h"


int RunCode(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("code");
    QStringList rest = args;
    // The flag may stand anywhere; removing every copy first leaves only the positional arguments
    // to count.
    const bool ordered = rest.removeAll(QStringLiteral("--ordered")) > 0;
    if (rest.size() < 2 || rest.size() > 3)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a language and a project file"));
    // Any format of the table that makes program text is a language here.
    const TFormat* format = Formats::Find(rest.at(0));
    if (!format || !format->Text)
        return Cli::UsageError(self, ctx, QStringLiteral("unknown language '%1'").arg(Cli::Shown(rest.at(0))));
    if (!Cli::LibraryPresent(*format, "code", ctx))
        return Cli::Failure;
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(rest.at(1), kb, ctx) != 0)
        return Cli::Failure;
    // "0" asks for ordered facts and "1" for template facts; it is set before either Write or Text
    // reads the base.
    kb.FactOrderMark(ordered ? QStringLiteral("0") : QStringLiteral("1"));
    if (rest.size() == 3) {
        if (!format->CanWrite())
            return Cli::UsageError(self, ctx, QStringLiteral("'%1' is not written to files").arg(format->Key));
        const TFormatResult written = format->Write(kb, rest.at(2));
        if (!written) {
            ctx.err << "orvx-cli code: cannot write " << rest.at(2) << ": " << written.Failure << "\n";
            return Cli::Failure;
        }
        return Cli::Ok;
    }
    QString text;
    // Text fills text only on success; on failure nothing reaches stdout.
    if (const TFormatResult made = format->Text(kb, text); !made) {
        ctx.err << "orvx-cli code: " << made.Failure << "\n";
        return Cli::Failure;
    }
    ctx.out << text;
    return Cli::Ok;
}
