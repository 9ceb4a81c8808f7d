#include "Cli.h"

#include "exchange/LanguageLibrary.h"
#include "model/KnowledgeBase.h"

#include <QFileInfo>

int RunCode(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("code");
    QStringList rest = args;
    const bool ordered = rest.removeAll(QStringLiteral("--ordered")) > 0;
    if (rest.size() < 2 || rest.size() > 3)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a language and a project file"));
    const QString language = rest.at(0).toLower();
    QString library;
    if (language == QLatin1String("clips"))
        library = QStringLiteral("cs");
    else if (language == QLatin1String("drools"))
        library = QStringLiteral("drls");
    else if (language == QLatin1String("fuzzyclips"))
        library = QStringLiteral("fzcs");
    else
        return Cli::UsageError(self, ctx, QStringLiteral("unknown language '%1'").arg(rest.at(0)));
    const QString path = LanguageLibrary::Path(library);
    if (!QFileInfo::exists(path)) {
        ctx.err << "orvx-cli code: the language library " << path << " is missing\n";
        return Cli::Failure;
    }
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(rest.at(1), kb, ctx) != 0)
        return Cli::Failure;
    kb.FactOrderMark(ordered ? QStringLiteral("0") : QStringLiteral("1"));
    if (rest.size() == 3) {
        if (kb.SaveAs(path, rest.at(2)) != 0) {
            ctx.err << "orvx-cli code: cannot write " << rest.at(2) << "\n";
            return Cli::Failure;
        }
        return Cli::Ok;
    }
    QString text;
    if (LanguageLibrary::KnowledgeBaseText(path, kb, text) != 0) {
        ctx.err << "orvx-cli code: the language library failed\n";
        return Cli::Failure;
    }
    ctx.out << text;
    return Cli::Ok;
}
