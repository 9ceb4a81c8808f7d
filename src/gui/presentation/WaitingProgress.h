#pragma once
// The waiting panel of a long layout: "Templates (40%)" and the like, repainted as the
// percentage changes. Input stays queued meanwhile, so the layout cannot be pulled away
// from under itself.
#include <QPointer>
#include <QString>

class QWidget;
class TPanel;

class TWaitingProgress {
public:
    explicit TWaitingProgress(QWidget* within);
    ~TWaitingProgress();
    TWaitingProgress(const TWaitingProgress&) = delete;
    TWaitingProgress& operator=(const TWaitingProgress&) = delete;

    // Shows prefix + percentage of done out of total + "%)".
    void Step(const QString& prefix, int done, int total);
    // Shows a text made elsewhere ("Post processing 1 (40%)") when it differs from the last.
    void Show(const QString& text);

private:
    QPointer<TPanel> panel_;
    QString prefix_;
    QString text_;
    int percent_ = -1;
};
