#include "Cli.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "reasoning/CaseRetrieval.h"
#include "storage/ProjectFile.h"

namespace {

// A slot of the query by its Name, else by its ShortName; -1 when neither.
int slotOf(const TFact& query, const QString& name)
{
    for (int i = 0; i < query.SlotCount(); ++i)
        if (query.Slot(i)->Name == name)
            return i;
    return query.GetSlotByName(name);
}

struct TWanted {
    QString slot;
    QString value;
    QString weight = QStringLiteral("1");
};

// SLOT=VALUE[:WEIGHT]. A value holding ":" itself takes an explicit weight ("T=10:30:1"):
// the part after the last ":" is a weight when it is all digits.
bool parseWanted(const QString& arg, TWanted& out, QString& why)
{
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    if (eq <= 0) {
        why = QStringLiteral("expected SLOT=VALUE[:WEIGHT], got '%1'").arg(Cli::Shown(arg));
        return false;
    }
    out.slot = arg.left(eq);
    out.value = arg.mid(eq + 1);
    const qsizetype colon = out.value.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const QString tail = out.value.mid(colon + 1);
    bool digits = !tail.isEmpty();
    for (const QChar c : tail)
        digits = digits && c.isDigit() && c.unicode() < 0x80;
    if (!digits)
        return true;
    if (tail.size() != 1 || tail.at(0) < QLatin1Char('1') || tail.at(0) > QLatin1Char('5')) {
        why = QStringLiteral("the weight of %1 must be 1 to 5").arg(Cli::Shown(out.slot));
        return false;
    }
    out.weight = tail;
    out.value.truncate(colon);
    return true;
}

} // namespace

int RunRetrieve(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("retrieve");
    QStringList rest = args;
    QString saveTo;
    const int saveAt = rest.indexOf(QStringLiteral("--save-task"));
    if (saveAt >= 0) {
        if (saveAt + 1 >= rest.size())
            return Cli::UsageError(self, ctx, QStringLiteral("--save-task takes an output project file"));
        saveTo = rest.at(saveAt + 1);
        rest.remove(saveAt, 2);
    }
    if (rest.size() < 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a project file and a template"));
    std::vector<TWanted> wanted;
    for (const QString& a : rest.mid(2)) {
        TWanted w;
        QString why;
        if (!parseWanted(a, w, why))
            return Cli::UsageError(self, ctx, why);
        wanted.push_back(w);
    }

    const QString file = rest.at(0);
    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(file, kb, ctx) != 0)
        return Cli::Failure;
    if (kb.Kind != 1) {
        ctx.err << "orvx-cli retrieve: " << file << " is not a case base\n";
        return Cli::Failure;
    }
    const int t = kb.IndexOfTemplateByShortName(rest.at(1), QString());
    if (t < 0) {
        ctx.err << "orvx-cli retrieve: " << file << " has no template " << Cli::Shown(rest.at(1)) << "\n";
        return Cli::Failure;
    }
    // Slots not named have no wanted value and the least weight.
    auto query = CaseRetrieval::NewQuery(*kb.Templates->Items(t));
    for (const auto& s : *query->Slots) {
        s->Value.clear();
        s->Constraint = QStringLiteral("1");
    }
    for (const TWanted& w : wanted) {
        const int i = slotOf(*query, w.slot);
        if (i < 0) {
            ctx.err << "orvx-cli retrieve: the template " << Cli::Shown(rest.at(1)) << " has no slot "
                    << Cli::Shown(w.slot) << "\n";
            return Cli::Failure;
        }
        query->Slot(i)->Value = w.value;
        query->Slot(i)->Constraint = w.weight;
    }

    auto task = CaseRetrieval::NewTask(kb, query);
    auto manager = std::make_shared<TCRPManager>();
    TCRPManager::Current() = manager;
    if (manager->CaseRetrieveProcedureV2(*task, kb) != 0) {
        ctx.err << "orvx-cli retrieve: the retrieval failed: the query matches nothing, not even itself"
                   " (are all its values empty?)\n";
        return Cli::Findings;
    }
    for (int i = 0; i < task->CBRPResults->Count(); ++i)
        ctx.out << Cli::Shown(task->CBRPResults->Strings(i)) << "\n";
    if (saveTo.isEmpty())
        return Cli::Ok;
    CaseRetrieval::StoreTask(kb, task);
    ProjectFile::Failure failure;
    if (ProjectFile::WriteQuiet(kb, saveTo, &failure) != 0) {
        ctx.err << failure.message << "\n";
        if (!failure.detail.isEmpty())
            ctx.err << "orvx-cli retrieve: " << saveTo << ": " << failure.detail << "\n";
        return Cli::Failure;
    }
    return Cli::Ok;
}
