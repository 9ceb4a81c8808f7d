/*
 * Runs the delimited-data form of `import`: rows of a data file become cases of a template, or
 * rules of a rule template, in an existing base that is then written to a new project file. parse
 * gathers the four positional words and the options into TOptions. The target element comes from
 * --target, from what --structure builds out of the header line, or from both, with --target
 * winning. mappingOf or the header then decides which column feeds each slot, and DataImport does
 * the import; the output is written only when it reports no failure.
 */
#include "Cli.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "reasoning/DataImport.h"
#include "util/Messages.h"

#include <QRegularExpression>

namespace {

// Option values as parse found them. files holds the positional words in order: cases or rules,
// the data file, the input project and the output project.
struct TOptions {
    QStringList files;
    QString delimiter = QStringLiteral("spacing");
    // A start left at 0 is replaced later by 1 or 2, depending on --structure.
    int start = 0; // 0: not given
    bool structure = false;
    QString target;
    QStringList maps;
};

// Parses the options; an empty result is success, otherwise why it failed.
QString parse(const QStringList& args, TOptions& o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // also read the value as a positional word; it returns false when the option is the last
        // argument.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args.at(++i);
            return true;
        };
        if (a == QLatin1String("--delim")) {
            if (!value(o.delimiter))
                return QStringLiteral("--delim needs a value");
        } else if (a == QLatin1String("--start")) {
            QString n;
            bool ok = false;
            // ok stays false when the value is missing or not a number, so those cases, and a row
            // of 0 or below, all give the same message.
            if (value(n))
                o.start = n.toInt(&ok);
            if (!ok || o.start < 1)
                return QStringLiteral("--start needs a row number from 1");
        } else if (a == QLatin1String("--structure")) {
            o.structure = true;
        } else if (a == QLatin1String("--target")) {
            if (!value(o.target))
                return QStringLiteral("--target needs an identifier");
        } else if (a == QLatin1String("--map")) {
            // --map KEY=COL [KEY=COL ...]: every following argument up to the next option
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
                return QStringLiteral("--map needs KEY=COL");
            // Stops at the first argument starting with --, which the outer loop then handles as
            // an option; the check above makes an empty list an error.
            while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                o.maps << args.at(++i);
        } else if (a.startsWith(QLatin1String("--"))) {
            // Any other word starting with -- is rejected, so a misspelt option is never taken for
            // a file name.
            return QStringLiteral("unknown option %1").arg(Cli::Shown(a));
        } else {
            o.files << a;
        }
    }
    // Counted after every option is consumed, so positional words and options may come in any
    // order.
    if (o.files.size() != 4)
        return QStringLiteral("expected cases or rules, a data file, an input and an output project file");
    return QString();
}

// The zero-based column of COL; -1 for "auto" when allowed; -2 when COL is neither.
int columnOf(const QString& col, bool autoAllowed)
{
    // Example: "3" gives 2, "auto" gives -1 only for the name key, and "0", "-1" or "x" give -2.
    // The caller rejects -2 and stores -1 as the name column.
    if (autoAllowed && col == QLatin1String("auto"))
        return -1;
    bool ok = false;
    const int n = col.toInt(&ok);
    return ok && n >= 1 ? n - 1 : -2;
}

// Returns the index of the first slot whose Name equals name exactly; when none does, it returns
// whatever GetSlotByName gives, and the caller treats a negative result as no slot.
int slotOf(const TTemplate& t, const QString& name)
{
    for (int i = 0; i < t.SlotCount(); ++i)
        if (t.Slot(i)->Name == name)
            return i;
    return t.GetSlotByName(name);
}

// The mapping the --map arguments give; an empty result is success.
QString mappingOf(const QStringList& maps, const TTemplate* t, const TGRule* g, DataImport::TMapping& m)
{
    static const QRegularExpression componentKey(QStringLiteral("^([CA])(\\d+)\\.(.+)$"));
    for (const QString& pair : maps) {
        // The last '=' splits the pair, so the key keeps any earlier '='. eq <= 0 rejects a pair
        // with no '=' or an empty key. Example: C1.Colour=2 gives the key C1.Colour and column 1.
        const qsizetype eq = pair.lastIndexOf(QLatin1Char('='));
        if (eq <= 0)
            return QStringLiteral("--map takes KEY=COL, not %1").arg(Cli::Shown(pair));
        const QString key = pair.left(eq), col = pair.mid(eq + 1);
        const int column = columnOf(col, key == QLatin1String("name"));
        if (column == -2)
            return QStringLiteral("%1: the column is a number from 1%2")
                .arg(Cli::Shown(pair), key == QLatin1String("name") ? QStringLiteral(" or auto") : QString());
        // A later name pair overrides an earlier one, while repeated slot pairs are all kept.
        if (key == QLatin1String("name")) {
            m.HasName = true;
            m.NameColumn = column;
            continue;
        }
        DataImport::TSlotKey k;
        // A template means a case import; otherwise g is the rule template, which the caller
        // always sets when t is null.
        if (t) {
            k.Slot = slotOf(*t, key);
        } else {
            const auto match = componentKey.match(key);
            if (!match.hasMatch())
                return QStringLiteral("%1: a rule's key is C<i>.<slot> or A<i>.<slot>").arg(Cli::Shown(key));
            // C picks the conditions (Side 0) and A the actions (Side 1); the number counts from
            // 1, so C1 is Component 0.
            k.Side = match.captured(1) == QLatin1String("C") ? 0 : 1;
            k.Component = match.captured(2).toInt() - 1;
            const TList<TTemplate>& side = k.Side == 0 ? *g->Conditions : *g->Actions;
            // A component outside that side, such as A3 when the rule template has two actions, or
            // C0 (Component -1), gives slot -1 and so the "no such slot" message.
            k.Slot = k.Component >= 0 && k.Component < side.Count() ? slotOf(*side[k.Component], match.captured(3)) : -1;
        }
        if (k.Slot < 0)
            return QStringLiteral("%1: no such slot").arg(Cli::Shown(key));
        m.Slots.push_back({k, column});
    }
    return QString();
}

} // namespace

int RunDataImport(const QStringList& args, Cli::Context& ctx)
{
    // Errors print the usage of the `import` entry, which lists every form of the command.
    const Cli::Command& self = Cli::Find("import");
    TOptions o;
    const QString why = parse(args, o);
    if (!why.isEmpty())
        return Cli::UsageError(self, ctx, why);
    // "cases" picks the case import; any other first word takes the rule path.
    const bool cases = o.files.at(0) == QLatin1String("cases");
    const QString data = o.files.at(1), in = o.files.at(2), out = o.files.at(3);

    QStringList lines;
    QString failure;
    // The data file is read before the project, so an unreadable data file fails without touching
    // the base.
    if (DataImport::ReadLines(data, lines, &failure) != 0) {
        ctx.err << "orvx-cli import: " << Cli::Shown(data) << ": " << Cli::Shown(failure) << "\n";
        return Cli::Failure;
    }
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(in, kb, ctx) != 0)
        return Cli::Failure;

    const QChar delimiter = DataImport::Delimiter(o.delimiter);
    // Split even without --structure; an empty data file yields an empty header.
    const QStringList header = lines.isEmpty() ? QStringList() : DataImport::SplitLine(lines.first(), delimiter);
    const TTemplate* t = nullptr;
    const TGRule* g = nullptr;
    // The structure is taken even with --target, as the dialog adds it before the mapping.
    if (o.structure && cases)
        t = DataImport::CaseStructure(kb, header);
    else if (o.structure)
        g = DataImport::RuleStructure(kb, header);
    // A --target found in the base replaces whatever --structure made; one not found is a usage
    // error even when --structure found an element.
    if (!o.target.isEmpty()) {
        const int at = cases ? kb.IndexOfTemplateByID(o.target) : kb.IndexOfGRuleByID(o.target);
        if (at < 0)
            return Cli::UsageError(self, ctx, QStringLiteral("the base has no %1 %2")
                                                  .arg(cases ? QStringLiteral("template") : QStringLiteral("rule template"),
                                                       Cli::Shown(o.target)));
        if (cases)
            t = (*kb.Templates)[at];
        else
            g = (*kb.GRules)[at];
    }
    // Here neither source gave an element. With --structure for rules, this means RuleStructure
    // found no rule template in the header.
    if (cases ? !t : !g)
        return Cli::UsageError(self, ctx, o.structure && !cases
                                              ? QStringLiteral("the first line makes no rule template in this base")
                                              : QStringLiteral("give --target or --structure"));

    DataImport::TMapping mapping;
    // Explicit --map pairs win over header mapping; --structure alone maps by header; having
    // neither is an error.
    if (!o.maps.isEmpty()) {
        const QString bad = mappingOf(o.maps, t, g, mapping);
        if (!bad.isEmpty())
            return Cli::UsageError(self, ctx, bad);
    } else if (o.structure) {
        mapping = cases ? DataImport::MappingByHeader(header, *t) : DataImport::MappingByHeader(header, *g);
    } else {
        return Cli::UsageError(self, ctx, QStringLiteral("give --map or --structure"));
    }

    // Example: with no --start, --structure begins at row 2, skipping the header line, and plain
    // import at row 1; --start 5 gives 5 either way.
    const int start = o.start > 0 ? o.start : o.structure ? 2 : 1;
    const DataImport::TResult r = cases ? DataImport::ImportCases(kb, *t, lines, delimiter, start, mapping)
                                        : DataImport::ImportRules(kb, *g, lines, delimiter, start, mapping);
    // On failure nothing is written, so the output file stays as it was.
    if (r.Failed) {
        ctx.err << "orvx-cli import: " << Cli::Shown(DataImport::FailureText(data, r)) << "\n";
        return Cli::Failure;
    }
    if (Cli::WriteProject(kb, out, "import", ctx) != 0)
        return Cli::Failure;
    // Printed only after the project was written.
    ctx.out << "added: " << r.Added << "\n";
    return Cli::Ok;
}
