// Descriptions of tasks: the retrieval results of a case base, the run results of a
// production base.
#include "gui/presentation/Descriptions.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Task.h"
#include "gui/presentation/ClickFilter.h"
#include "gui/presentation/ElementPanels.h"
#include "gui/presentation/ElementTables.h"
#include "gui/presentation/LabelColumn.h"
#include "gui/presentation/WaitingProgress.h"
#include "reasoning/SimilarityColour.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <memory>

namespace Descriptions {

namespace {

constexpr int kDarkGrey = 0x808080;
constexpr int kResultRowHeight = 22;

// One retrieved case: its number, identifier, name and similarity on its colour.
int resultRow(QWidget* WC, int top, int number, const QString& id, const QString& name, const QString& similarity,
              const std::function<void()>& open)
{
    const TInterfaceHelper h;
    TPanel* row = h.CreatePanel(top, 0, kResultRowHeight, 500, WC, number, TAlign::Top, TColors::Cream, 0, QString());
    if (!row)
        return top;
    h.CreateLabel(row, QString::number(number), 3, 5, 30, TColors::Black, TColors::None, 0);
    h.CreateLabel(row, QLatin1Char('[') + id + QLatin1Char(']'), 3, 40, 70, kDarkGrey, TColors::None, fsBold);
    const bool known = !name.isEmpty();
    h.CreateLabel(row, known ? name : LS(QStringLiteral("no data")), 3, 115, 250,
                  known ? TColors::Black : TColors::InactiveCaption, TColors::None, 0);
    h.CreateLabel(row, similarity, 3, 370, 80, TColors::Black,
                  GetColorForOutputResultsPublication(similarity, 1), fsBold);
    if (open)
        OnClick(row, open);
    return top + row->height();
}

} // namespace

int CaseTask(const TTask& Task, const TKnowledgeBase& K, QWidget* WC, int T, const std::function<void(int)>& openResult)
{
    TLabelColumn col(WC, T);
    try {
        col.Heading(LS(QStringLiteral("  Targerted properties/slots and their values:")), 5);
        if (Task.F1)
            col.Skip(ShowAsTable(*Task.F1, WC, col.Top(), 1) - col.Top());
        col.Skip(5);
        col.Heading(LS(QStringLiteral("  Results of case retrieval:")), 5);
        col.Skip(CaseResults(Task, K, WC, col.Top(), openResult) - col.Top());
    } catch (...) {
        // what was laid out stays
    }
    return col.Top();
}

int CaseResults(const TTask& Task, const TKnowledgeBase& K, QWidget* WC, int T,
                const std::function<void(int)>& openResult, const QString& waitPrefix)
{
    int top = T;
    try {
        const int count = Task.CBRPResults ? Task.CBRPResults->Count() : 0;
        std::unique_ptr<TWaitingProgress> wait;
        if (!waitPrefix.isEmpty())
            wait = std::make_unique<TWaitingProgress>(WC);
        for (int i = 0; i < count; ++i) {
            if (wait)
                wait->Step(waitPrefix, i, count);
            const QString id = Task.CBRPResults->Names(i);
            const int f = K.IndexOfFactByID(id);
            const QString name = f >= 0 ? (*K.Facts)[f]->Name : QString();
            top = resultRow(WC, top, i + 1, id, name, Task.CBRPResults->ValueFromIndex(i),
                            openResult ? std::function<void()>([openResult, i] { openResult(i); })
                                       : std::function<void()>());
        }
    } catch (...) {
        // the rows made so far stay
    }
    return top;
}

int RuleTask(const TKnowledgeBase& K, const std::vector<std::shared_ptr<TRule>>& fired, QWidget* WC, int T,
             const QStringList& said)
{
    TLabelColumn col(WC, T);
    try {
        col.Heading(QStringLiteral("  ") + LS(QStringLiteral("Initial facts")) + QLatin1Char(':'), 5);
        for (const auto& f : *K.Facts)
            col.Skip(ShowAsTable(*f, WC, col.Top(), 1) + 3 - col.Top());
        col.Skip(5);
        col.Heading(LS(QStringLiteral("Inference results:")), 5);
        for (const QString& text : said)
            col.Line(text, 5, 0, TColors::Red, fsBold);
        if (fired.empty())
            col.Line(LS(QStringLiteral("No new facts")), 5, 0, TColors::Red, fsBold);
        for (size_t i = 0; i < fired.size(); ++i) {
            if (!fired[i])
                continue;
            const TRule& r = *fired[i];
            col.Skip(ShowAsPanel(r, &K, WC, static_cast<int>(i) + 1, col.Top()) + 3 - col.Top());
            for (int a = 0; a < r.Actions->Count(); ++a)
                if (const TRAction* act = (*r.Actions)[a]; act->Fact)
                    col.Skip(ShowAsPanel(*act->Fact, act->Operator, WC, a + 1, col.Top()) + 3 - col.Top());
        }
    } catch (...) {
        // what was laid out stays
    }
    return col.Top();
}

} // namespace Descriptions
