/*
 * Lays out rule-run results into the content widget of a scroll area, tracking a running top
 * coordinate. Each layout function takes the y to start at and returns the y below what it placed.
 * Fit resizes the content to that bottom so the scroll area can scroll it.
 */
#include "gui/reasoning/RunResults.h"

#include "model/Rule.h"
#include "gui/presentation/ElementPanels.h"
#include "gui/presentation/WaitingProgress.h"
#include "gui/visual/InterfaceHelper.h"
#include "util/Messages.h"

#include <QScrollArea>
#include <algorithm>

namespace RunResults {

namespace {
constexpr int kGap = 3;
}

QWidget* NewArea(QWidget* parent, QScrollArea** scroll)
{
    auto* s = new QScrollArea(parent); // owned by parent
    auto* content = new QWidget;       // owned by the scroll area
    content->resize(600, 10);
    s->setWidget(content);
    // The content is not resizable, so it keeps the size Fit sets instead of being stretched to
    // the viewport.
    s->setWidgetResizable(false);
    if (scroll)
        *scroll = s;
    return content;
}

void Clear(QWidget* area)
{
    TInterfaceHelper::FreeChildren(area);
    Fit(area, 0);
}

void Fit(QWidget* area, int bottom)
{
    if (!area)
        return;
    const QWidget* viewport = area->parentWidget();
    // The width is the viewport's but never below 600. Content without a parent keeps its own
    // width.
    const int width = viewport ? std::max(viewport->width(), 600) : area->width();
    // The height is bottom plus 10 with a floor of 10, so Clear's Fit(area, 0) leaves a 10-high
    // area.
    area->resize(width, std::max(bottom + 10, 10));
}

int Nothing(QWidget* area, int top, const QString& text)
{
    const int bottom = TInterfaceHelper().CreateLabel(area, text, top, 5, 400, TColors::Red, TColors::None, fsBold);
    Fit(area, bottom);
    return bottom;
}

// Every line of every text gets the "255=" prefix, and the lines are joined with CRLF. For
// example, {"a\nb"} gives "255=a\r\n255=b".
QString MessageLines(const QStringList& texts)
{
    QStringList lines;
    for (const QString& t : texts)
        for (const QString& line : t.split(QLatin1Char('\n')))
            lines << QStringLiteral("255=") + line;
    return lines.join(QStringLiteral("\r\n"));
}

int More(QWidget* area, int top, size_t more)
{
    // A count of zero places no label and returns top unchanged.
    if (more == 0)
        return top;
    return TInterfaceHelper().CreateLabel(area, LS(QStringLiteral("... and %1 more")).arg(more), top, 5, 400,
                                          TColors::Black, TColors::None, fsBold) + kGap;
}

int Show(const TKnowledgeBase& kb, const std::vector<std::shared_ptr<TRule>>& fired, QWidget* area, int top,
         TWhat what, const QString& waitPrefix, int* factPanels)
{
    TWaitingProgress wait(area);
    // Rule panels and fact panels share one running number, so they are numbered consecutively.
    int number = 0;
    int facts = 0;
    const size_t shown = std::min(fired.size(), kShownFirings);
    for (size_t i = 0; i < fired.size(); ++i) {
        // Rules past the first kShownFirings get no panels, but their actions' facts still add to
        // the fact count.
        if (i >= shown) { // counted, not laid out
            for (const auto& act : *fired[i]->Actions)
                facts += act->Fact ? 1 : 0;
            continue;
        }
        wait.Step(waitPrefix, static_cast<int>(i), static_cast<int>(shown));
        const TRule& r = *fired[i];
        if (what.Rules)
            top = ShowAsPanel(r, &kb, area, ++number, top) + kGap;
        if (!what.Facts)
            continue;
        for (const auto& act : *r.Actions) {
            if (!act->Fact)
                continue;
            top = ShowAsPanel(*act->Fact, act->Operator, area, ++number, top) + kGap;
            ++facts;
        }
    }
    // The count of rules not laid out is fired.size() minus shown, which is zero when every rule
    // fit.
    top = More(area, top, fired.size() - shown);
    if (factPanels)
        *factPanels = facts;
    Fit(area, top);
    return top;
}

} // namespace RunResults
