#pragma once
// The strategy dialog of aggregation (language file 021): which strategies aggregation
// uses, and whether the canonical tables import makes instances. "Ok" fills the caller's
// strategy list with the numbers ticked and a closing "0"; "Cancel" leaves it as it was.
#include "model/Object.h"
#include "model/Service.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QCheckBox;
class QPushButton;
class TLanguageFiles;

class TAggStrategesSelectForm : public QDialog {
    Q_OBJECT
public:
    TAggStrategesSelectForm(QStringList& strategies, const TLanguageFiles& language,
                            const TList<THelpMessage>& help, QWidget* parent = nullptr);

    // The box of strategy n (1 to 7).
    QCheckBox* Strategy(int n) const { return strategies_.at(static_cast<size_t>(n - 1)); }
    QCheckBox* InstancesBox() const { return instances_; }
    QPushButton* OkButton() const { return ok_; }

    // The strategy list as one text, one number per line (what Aggregate reads).
    static QString AsText(const QStringList& strategies);

private:
    void confirm();

    QStringList& list_;
    std::array<QCheckBox*, 7> strategies_{};
    QCheckBox* instances_ = nullptr;
    QPushButton* ok_ = nullptr;
};
