/*
 * Runs `export` and `subset`, both of which read a project into a shared knowledge base and may
 * narrow it with --select. select ticks the listed identifiers in a TElementSelection over that
 * base. export then writes either the whole base or the selection through the chosen format.
 * subset copies the selection into a new base and saves that as a project.
 */
#include "Cli.h"

#include "exchange/Formats.h"
#include "exchange/transfer/ElementSelection.h"
#include "exchange/transfer/Transfer.h"
#include "model/KnowledgeBase.h"

namespace {

// Ticks the chosen identifiers, with what they pull in; says which ones the base lacks.
bool select(TElementSelection& selection, const QString& value, const char* command, Cli::Context& ctx)
{
    // An empty list, such as a --select value of only commas or spaces, is refused before anything
    // is ticked.
    const QStringList ids = Cli::SelectedIDs(value);
    if (ids.isEmpty()) {
        ctx.err << "orvx-cli " << command << ": --select names no element\n";
        return false;
    }
    // Every unknown identifier is reported, not just the first, and any one of them makes the
    // whole selection fail.
    const QStringList unknown = selection.TickByIDs(ids);
    for (const QString& id : unknown)
        ctx.err << "orvx-cli " << command << ": no template, fact, rule template, rule, task or scale has the ID "
                << Cli::Shown(id) << "\n";
    return unknown.isEmpty();
}

} // namespace

int RunExport(const QStringList& argsIn, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("export");
    QStringList args = argsIn;
    QString chosen;
    bool selecting = false;
    // selecting tells whether --select was given at all; a false result is reported as a missing
    // list.
    if (!Cli::TakeOption(args, QStringLiteral("--select"), chosen, selecting))
        return Cli::UsageError(self, ctx, QStringLiteral("--select needs a list of identifiers"));
    if (args.size() != 3)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a format, a project file and an output file"));
    const TFormat* format = Formats::Find(args.at(0));
    // Only writable formats are accepted, so an import-only key gets the same message as an
    // unknown one.
    if (!format || !format->CanWrite())
        return Cli::UsageError(self, ctx, QStringLiteral("unknown export format '%1'").arg(Cli::Shown(args.at(0))));
    if (!Cli::LibraryPresent(*format, "export", ctx))
        return Cli::Failure;
    // Held by shared_ptr because TElementSelection is built from that pointer.
    auto kb = std::make_shared<TKnowledgeBase>();
    kb->Init();
    if (Cli::ReadProject(args.at(1), *kb, ctx) != 0)
        return Cli::Failure;
    TFormatResult written;
    if (selecting) {
        TElementSelection selection(kb);
        if (!select(selection, chosen, "export", ctx))
            return Cli::Failure;
        written = Transfer::Export(*format, selection, args.at(2));
    } else {
        written = format->Write(*kb, args.at(2));
    }
    // Notes go to stderr whether or not the write succeeded, ahead of any failure message.
    for (const QString& note : written.Notes)
        ctx.err << "orvx-cli export: " << Cli::Shown(note) << "\n";
    if (!written) {
        ctx.err << "orvx-cli export: " << Cli::Shown(written.Failure) << "\n";
        return Cli::Failure;
    }
    return Cli::Ok;
}

int RunSubset(const QStringList& argsIn, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("subset");
    QStringList args = argsIn;
    QString chosen;
    bool selecting = false;
    // Unlike export, subset requires --select.
    if (!Cli::TakeOption(args, QStringLiteral("--select"), chosen, selecting) || !selecting)
        return Cli::UsageError(self, ctx, QStringLiteral("--select needs a list of identifiers"));
    if (args.size() != 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected an input and an output project file"));
    auto kb = std::make_shared<TKnowledgeBase>();
    kb->Init();
    if (Cli::ReadProject(args.at(0), *kb, ctx) != 0)
        return Cli::Failure;
    TElementSelection selection(kb);
    if (!select(selection, chosen, "subset", ctx))
        return Cli::Failure;
    TKnowledgeBase subset;
    subset.Init();
    // A nonzero result means the copy failed, and the output is then not written.
    if (Transfer::Subset(selection, subset) != 0) {
        ctx.err << "orvx-cli subset: the chosen elements could not be copied\n";
        return Cli::Failure;
    }
    if (Cli::WriteProject(subset, args.at(1), "subset", ctx) != 0)
        return Cli::Failure;
    return Cli::Ok;
}
