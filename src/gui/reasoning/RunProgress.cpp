/*
 * Shows a rule run's progress as a label with the rules fired so far and a Cancel button wired
 * straight to the runner's Cancel. Each Progress signal from the runner rewrites the label.
 */
#include "gui/reasoning/RunProgress.h"

#include "reasoning/RuleRunner.h"
#include "util/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TRunProgress::TRunProgress(TRuleRunner& runner, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RunProgress"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("RunProgressText"));
    cancel_ = new QPushButton(LS(QStringLiteral("Cancel")), this);
    cancel_->setObjectName(QStringLiteral("CancelRunButton"));
    layout->addWidget(text_);
    layout->addWidget(cancel_);
    layout->addStretch();
    connect(cancel_, &QPushButton::clicked, &runner, &TRuleRunner::Cancel);
    connect(&runner, &TRuleRunner::Progress, this, &TRunProgress::showFired);
    // The label is filled once from the runner's current count so it is not empty before the first
    // Progress signal arrives.
    showFired(runner.Fired());
    adjustSize();
}

void TRunProgress::showFired(qint64 fired)
{
    text_->setText(LS(QStringLiteral("Please,wait")) + QStringLiteral(" ... ") + LS(QStringLiteral("Rules fired:"))
                   + QLatin1Char(' ') + QString::number(fired));
}
