/*
 * Builds a scrollable column with one row container per template. Each container holds a panel
 * with a check box and, while the box is ticked, the fact input blocks that ShowInputModule adds
 * below that panel. Build replaces the old containers and ticks the rows whose template already
 * has facts, and that tick makes ticked() fill the blocks. An event filter on each container
 * restacks the column whenever one resizes. Facts() reads the blocks back by widget tag. The base
 * is held weakly, so every reader locks it and does nothing once it is gone.
 */
#include "gui/reasoning/InitialFactsView.h"

#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Template.h"
#include "gui/presentation/InputModule.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kRowHeight = 22;
constexpr int kRowWidth = 600;
constexpr int kOperatorTag = 1000; // the comparison sign of slot i is tagged i + 1000
constexpr int kFactsWithSigns = 3;

// The wording names what ticking does from the current state: a ticked row offers removal, an
// unticked one offers description.
QString tickText(const TTemplate& t, bool on)
{
    return on ? LS(QStringLiteral("Remove facts based on the template:")) + t.Name
              : LS(QStringLiteral("Describe facts based on the template: ")) + t.Name;
}

// The blocks of a row container: its shown panels below the row, top to bottom.
QList<QWidget*> blocksOf(const QWidget* container)
{
    // Only direct visible children are taken, so blocks already hidden by an untick are never read
    // or counted while they wait for deleteLater.
    QList<QWidget*> out;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            out.append(w);
    std::stable_sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    // After sorting by y, the topmost child is the row panel itself, so it is dropped. A container
    // with no visible children returns an empty list.
    if (!out.isEmpty())
        out.removeFirst();
    return out;
}

// Any other widget type, or a null from inputOf, reads as an empty string.
QString inputText(const QWidget* w)
{
    if (const auto* box = qobject_cast<const QComboBox*>(w))
        return box->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    return QString();
}

// The value input (tag i) or the sign (tag i + 1000) of slot i in a block; the edit line
// inside a selector is not an input of its own.
const QWidget* inputOf(const QWidget* block, int tag)
{
    // findChildren searches all descendants, so the first tagged combo box or line edit found is
    // returned.
    for (const QWidget* w : block->findChildren<QWidget*>()) {
        if (TInterfaceHelper::Tag(w) != tag || qobject_cast<const QComboBox*>(w->parentWidget()))
            continue;
        if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w))
            return w;
    }
    return nullptr;
}

} // namespace

TInitialFactsView::TInitialFactsView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    content_ = new QWidget; // owned by the scroll area
    // The content starts 20 wider than a row, and restack later sets its height from the stacked
    // rows.
    content_->resize(kRowWidth + 20, 10);
    scroll_->setWidget(content_);
    layout->addWidget(scroll_);
}

void TInitialFactsView::Build(const std::shared_ptr<TKnowledgeBase>& kb)
{
    // Containers from an earlier Build are deleted before the new base is taken.
    for (QWidget* c : containers_)
        delete c;
    containers_.clear();
    kb_ = kb;
    built_ = kb != nullptr;
    // A null base leaves an empty column whose content is 10 high.
    if (!kb) {
        restack();
        return;
    }
    const TInterfaceHelper h;
    // Row index equals template index, and RowContainer, Facts and Retranslate all rely on that.
    for (int i = 0; i < kb->Templates->Count(); ++i) {
        const TTemplate& t = *(*kb->Templates)[i];
        auto* container = new QWidget(content_); // owned by the content
        container->resize(kRowWidth, kRowHeight + InputModule::Gap);
        // Adding or removing blocks resizes the container, and this filter makes that resize
        // restack the rows below.
        container->installEventFilter(this);
        TPanel* row = h.CreatePanel(2, 0, kRowHeight, kRowWidth, container, i, TAlign::None, TColors::None, 1, QString());
        auto* tick = new QCheckBox(tickText(t, false), row); // owned by the row
        tick->setObjectName(QStringLiteral("TemplateTick"));
        tick->move(5, 1);
        tick->resize(kRowWidth - 10, kRowHeight - 2);
        tick->show();
        // The lambda captures the template index, so each check box reports its own row.
        connect(tick, &QCheckBox::toggled, this, [this, i](bool on) { ticked(i, on); });
        // The container must be in containers_ before setChecked below, because the toggled signal
        // runs ticked(), which finds the row through RowContainer.
        containers_.push_back(container);
        container->show();
        bool hasFacts = false;
        for (const auto& f : *kb->Facts)
            hasFacts = hasFacts || kb->IndexOfTemplate(f.get()) == i;
        if (hasFacts)
            tick->setChecked(true);
    }
    restack();
    Q_EMIT TicksChanged(AnyTicked());
}

QWidget* TInitialFactsView::RowContainer(int templateIndex) const
{
    return templateIndex >= 0 && templateIndex < static_cast<int>(containers_.size())
             ? containers_[static_cast<size_t>(templateIndex)]
             : nullptr;
}

QCheckBox* TInitialFactsView::RowTick(int templateIndex) const
{
    const QWidget* c = RowContainer(templateIndex);
    return c ? c->findChild<QCheckBox*>(QStringLiteral("TemplateTick")) : nullptr;
}

bool TInitialFactsView::AnyTicked() const
{
    for (int i = 0; i < static_cast<int>(containers_.size()); ++i)
        if (const QCheckBox* t = RowTick(i); t && t->isChecked())
            return true;
    return false;
}

void TInitialFactsView::ticked(int templateIndex, bool on)
{
    const auto kb = kb_.lock();
    QWidget* container = RowContainer(templateIndex);
    // The index is checked against the current template count as well, since the base may have
    // lost templates since Build.
    if (!kb || !container || templateIndex >= kb->Templates->Count())
        return;
    const TTemplate& t = *(*kb->Templates)[templateIndex];
    RowTick(templateIndex)->setText(tickText(t, on));
    if (on) {
        // Only facts for which ShowInputModule returns 0 are counted. If none are counted, one
        // block with a null fact is shown so a new fact can be described.
        int added = 0;
        for (const auto& f : *kb->Facts)
            if (kb->IndexOfTemplate(f.get()) == templateIndex && ShowInputModule(t, container, kFactsWithSigns, f.get(), kb.get()) == 0)
                ++added;
        if (added == 0)
            ShowInputModule(t, container, kFactsWithSigns, nullptr, kb.get());
    } else {
        // Each block is hidden before deleteLater so blocksOf stops seeing it at once.
        // FitContainer then shrinks the container, and the resize triggers a restack.
        for (QWidget* block : blocksOf(container)) {
            block->hide();
            block->deleteLater();
        }
        InputModule::FitContainer(container);
    }
    restack();
    Q_EMIT TicksChanged(AnyTicked());
}

bool TInitialFactsView::eventFilter(QObject* watched, QEvent* e)
{
    // A block added or removed inside a row resizes its container: the rows below follow.
    if (e->type() == QEvent::Resize && std::find(containers_.begin(), containers_.end(), watched) != containers_.end())
        restack();
    return QWidget::eventFilter(watched, e);
}

void TInitialFactsView::restack()
{
    int top = 0;
    for (QWidget* c : containers_) {
        c->move(0, top);
        // A container shorter than kRowHeight + Gap still takes that much height, so rows never
        // overlap or collapse.
        top += std::max(c->height(), kRowHeight + InputModule::Gap);
    }
    content_->resize(std::max(content_->width(), kRowWidth + 20), std::max(top, 10));
}

std::vector<RuleRun::TInitialFact> TInitialFactsView::Facts() const
{
    std::vector<RuleRun::TInitialFact> out;
    const auto kb = kb_.lock();
    if (!kb)
        return out;
    // Both counts bound the loop, so a base that changed since Build is never indexed past its
    // templates.
    for (int i = 0; i < static_cast<int>(containers_.size()) && i < kb->Templates->Count(); ++i) {
        const QCheckBox* tick = RowTick(i);
        if (!tick || !tick->isChecked())
            continue;
        const TTemplate* t = (*kb->Templates)[i];
        for (const QWidget* block : blocksOf(containers_[static_cast<size_t>(i)])) {
            RuleRun::TInitialFact f;
            f.Template = t;
            // Both lists get exactly SlotCount entries in slot order, because a missing input adds
            // an empty string rather than skipping the slot.
            for (int s = 0; s < t->SlotCount(); ++s) {
                f.Values << inputText(inputOf(block, s));
                f.Operators << inputText(inputOf(block, s + kOperatorTag));
            }
            out.push_back(std::move(f));
        }
    }
    return out;
}

void TInitialFactsView::Retranslate()
{
    const auto kb = kb_.lock();
    // Only the texts are rewritten, and each keeps the wording that matches its tick state.
    for (int i = 0; kb && i < static_cast<int>(containers_.size()) && i < kb->Templates->Count(); ++i)
        if (QCheckBox* tick = RowTick(i))
            tick->setText(tickText(*(*kb->Templates)[i], tick->isChecked()));
}
