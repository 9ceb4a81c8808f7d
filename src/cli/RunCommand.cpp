#include "Cli.h"

#include "model/KnowledgeBase.h"
#include "reasoning/RRPManager.h"
#include "reasoning/RuleRun.h"

#include <QIODevice>
#include <QStringConverter>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

namespace {

// "--name VALUE" taken out of args as a positive number; 0 when absent, -1 when malformed.
qlonglong takeNumber(QStringList& args, const QString& name)
{
    const int at = args.indexOf(name);
    if (at < 0)
        return 0;
    bool ok = false;
    const qlonglong value = at + 1 < args.size() ? args.at(at + 1).toLongLong(&ok) : 0;
    args.remove(at, at + 1 < args.size() ? 2 : 1);
    return ok && value > 0 ? value : -1;
}

// Writes UTF-8 text to the stream, straight to its device where the stream writes UTF-8 to one.
void writeUtf8(QTextStream& out, const QByteArray& text)
{
    out.flush();
    if (QIODevice* device = out.device(); device && out.encoding() == QStringConverter::Utf8)
        device->write(text);
    else
        out << QString::fromUtf8(text);
}

} // namespace

int RunRun(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("run");
    QStringList rest = args;
    TRunLimits& limits = TRRPManager::Limits;
    const struct {
        const char* name;
        const char* why;
        std::function<void(qlonglong)> set;
    } numbers[] = {
        {"--limit", "--limit takes a positive number of firings", [&](qlonglong v) { limits.Firings = v; }},
        {"--seconds", "--seconds takes a positive number of seconds",
         [&](qlonglong v) { limits.CpuSeconds = limits.WallSeconds = int(std::min<qlonglong>(v, INT_MAX)); }},
        {"--memory", "--memory takes a positive number of megabytes",
         [&](qlonglong v) { limits.MemoryMB = int(std::min<qlonglong>(v, INT_MAX)); }},
    };
    for (const auto& n : numbers) {
        const qlonglong value = takeNumber(rest, QLatin1String(n.name));
        if (value < 0)
            return Cli::UsageError(self, ctx, QLatin1String(n.why));
        if (value > 0)
            n.set(value);
    }
    const bool force = rest.removeAll(QStringLiteral("--force")) > 0;
    if (rest.size() != 1)
        return Cli::UsageError(self, ctx, QStringLiteral("expected one project file"));

    // The base and the run's records are left for the program's end to free.
    auto base = std::make_shared<TKnowledgeBase>();
    ctx.leftForExit.push_back(base);
    TKnowledgeBase& kb = *base;
    kb.Init();
    if (Cli::ReadProject(rest.at(0), kb, ctx) != 0)
        return Cli::Failure;
    if (kb.Kind != 0) {
        ctx.err << "orvx-cli run: " << rest.at(0) << " is a case base; only production bases are run\n";
        return Cli::Failure;
    }
    // A base with integrity problems is not run (as in the window), unless asked to.
    if (kb.CheckForCErrors() > 0) {
        QTextStream& list = force ? ctx.err : ctx.out;
        for (const TCErrorItem& item : kb.CErrorItems())
            list << Cli::Shown(item.Caption) << "\n";
        if (!force) {
            ctx.err << "orvx-cli run: the base has integrity problems (listed above); --force runs it anyway\n";
            return Cli::Findings;
        }
    }
    const QString program = RuleRun::ProgramText(kb, RuleRun::LibraryFor(nullptr));
    if (program.isEmpty()) {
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
    ctx.leftForExit.push_back(manager);
    manager->Init();
    TRRPManager::Current() = manager;
    manager->Run(program, work.path());
    const TRRPKnowledgeBase& run = *manager->KB;
    for (const QString& failure : run.Failures)
        ctx.err << "orvx-cli run: " << failure << "\n";
    if (run.End == TRunEnd::NotStarted)
        return Cli::Failure;
    // The listing is made whole, in the UTF-8 the output is written in, and written at once;
    // a rule that fires again is shown once.
    QByteArray listing;
    qsizetype size = 0;
    for (const QString& fired : run.FiredRules)
        size += fired.size() + 8;
    for (const QString& fact : run.FinalFacts)
        size += fact.size() + 7;
    listing.reserve(size);
    QString name;
    QByteArray shown;
    bool named = false;
    for (const QString& fired : run.FiredRules) {
        if (!named || fired != name) {
            named = true;
            name = fired;
            shown.clear();
            Cli::AppendShown(shown, fired);
        }
        listing += "fired: ";
        listing += shown;
        listing += '\n';
    }
    for (const QString& fact : run.FinalFacts) {
        listing += "fact: ";
        Cli::AppendShown(listing, fact);
        listing += '\n';
    }
    writeUtf8(ctx.out, listing);
    if (run.End != TRunEnd::Finished) {
        ctx.out << "stopped: " << Cli::Shown(RuleRun::EndText(run)) << "\n";
        return Cli::Findings;
    }
    return Cli::Ok;
}
