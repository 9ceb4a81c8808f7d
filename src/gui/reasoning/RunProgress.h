#pragma once
// The line a running test run shows where its results will appear: "Please,wait ...", the
// rules fired so far, and a Cancel button. The run goes on in orvx-engine; the window stays
// free meanwhile.
#include <QWidget>

class QLabel;
class QPushButton;
class TRuleRunner;

class TRunProgress : public QWidget {
    Q_OBJECT
public:
    TRunProgress(TRuleRunner& runner, QWidget* parent);
    QPushButton* CancelButton() const { return cancel_; }

private:
    void showFired(qint64 fired);

    QLabel* text_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
