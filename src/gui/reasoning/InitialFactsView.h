#pragma once
// The initial facts of the expert-system page: one row per template of the base with a check
// box; a ticked row holds one fact input block per fact, and the blocks are read back as the
// facts RUN starts from.
#include "reasoning/RuleRun.h"

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QScrollArea;
class TKnowledgeBase;

class TInitialFactsView : public QWidget {
    Q_OBJECT
public:
    explicit TInitialFactsView(QWidget* parent = nullptr);

    // Lays out the rows for kb's templates; rows of templates with facts start ticked.
    void Build(const std::shared_ptr<TKnowledgeBase>& kb);
    std::shared_ptr<TKnowledgeBase> Base() const { return kb_.lock(); }
    bool IsBuilt() const { return built_; }

    // The check box of the template's row (null when there is none).
    QCheckBox* RowTick(int templateIndex) const;
    // The container of the template's row: the row first, then its blocks.
    QWidget* RowContainer(int templateIndex) const;
    bool AnyTicked() const;
    // Every block of every ticked row, in row and block order.
    std::vector<RuleRun::TInitialFact> Facts() const;
    // The check box texts after a language switch.
    void Retranslate();

Q_SIGNALS:
    // A row was ticked or unticked.
    void TicksChanged(bool anyTicked);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ticked(int templateIndex, bool on);
    void restack();

    std::weak_ptr<TKnowledgeBase> kb_;
    bool built_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    std::vector<QWidget*> containers_;
};
