/*
 * Builds the aggregation strategy dialog: a help panel, one instances box and seven strategy
 * boxes, all ticked at the start. The boxes are kept in an array indexed by strategy number minus
 * one, which Strategy(n) reads. Only confirm writes anything back: it rewrites the caller's list
 * from the ticked boxes and sets the global instances flag. Cancel therefore leaves both
 * untouched.
 */
#include "gui/dialogs/AggStrategesSelectForm.h"

#include "gui/dialogs/TranslateWindow.h"
#include "gui/shell/HelpPane.h"
#include "ruleset/Aggregation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The captions of strategies 1 to 7; the second and third have no effect and stay ticked.
constexpr const char* kCaptions[] = {
    "Merging entities with equal or similar names (the Levenshtein distance is used) ",
    "Merging entities with the same structure (with the equal sets of properties)",
    "Making the relationships in the case of existence of homonymous properties and entities",
    "Remove the duplicates of relationships",
    "Merging properties with equal or similar names (the Levenshtein distance is used)",
    "Remove entities without properties",
    "Merging classes with equal names",
};

} // namespace

TAggStrategesSelectForm::TAggStrategesSelectForm(QStringList& strategies, const TLanguageFiles& language,
                                                 const TList<THelpMessage>& help, QWidget* parent)
    : QDialog(parent)
    , list_(strategies)
{
    setObjectName(QStringLiteral("AggStrategesSelectForm"));
    setWindowTitle(QStringLiteral(" Aggregation strategies"));
    auto* layout = new QVBoxLayout(this);
    auto* helpPane = new QWidget(this);
    helpPane->setObjectName(QStringLiteral("HelpPanel"));
    helpPane->setMinimumHeight(70);
    layout->addWidget(helpPane);

    auto* instancesGroup = new QGroupBox(QStringLiteral(" Instances support: "), this);
    instancesGroup->setObjectName(QStringLiteral("InstancesGroup"));
    auto* instancesLayout = new QVBoxLayout(instancesGroup);
    instances_ = new QCheckBox(QStringLiteral("Creating instances of entities and relationships"), instancesGroup);
    instances_->setObjectName(QStringLiteral("InstancesCheck"));
    instances_->setChecked(true);
    instancesLayout->addWidget(instances_);
    layout->addWidget(instancesGroup);

    auto* strategiesGroup =
        new QGroupBox(QStringLiteral(" Strategies for aggregation of entities and relationships: "), this);
    strategiesGroup->setObjectName(QStringLiteral("StrategiesGroup"));
    auto* strategiesLayout = new QVBoxLayout(strategiesGroup);
    for (int n = 1; n <= 7; ++n) {
        auto* box = new QCheckBox(QLatin1String(kCaptions[n - 1]), strategiesGroup);
        box->setObjectName(QStringLiteral("Strategy%1Check").arg(n));
        box->setChecked(true);
        // Boxes whose number equals AggStrategy::MergeEqualStructure or
        // AggStrategy::HomonymousRelationships are greyed out but stay ticked. The user cannot
        // untick them, so confirm always lists them.
        box->setEnabled(n != AggStrategy::MergeEqualStructure && n != AggStrategy::HomonymousRelationships);
        strategiesLayout->addWidget(box);
        // at() throws instead of writing past the end if the loop bound and the array size of 7
        // ever disagree.
        strategies_.at(static_cast<size_t>(n - 1)) = box;
    }
    layout->addWidget(strategiesGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("OkButton"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TAggStrategesSelectForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The help pane gets help message 301 and the window is translated from language file 21 only
    // once every control above exists.
    ReloadHelpMessage(helpPane, 301, help);
    TranslateWindow(this, 21, language);
}

void TAggStrategesSelectForm::confirm()
{
    // The caller's list is rebuilt rather than appended to, so numbers from an earlier run do not
    // survive.
    list_.clear();
    for (int n = 1; n <= 7; ++n)
        if (Strategy(n)->isChecked())
            list_ << QString::number(n);
    // A closing "0" ends the list. For example, ticking everything except 4 and 6 gives 1, 2, 3,
    // 5, 7, 0.
    list_ << QStringLiteral("0");
    // The instances choice goes into Aggregation's global setting, not into the list, and it is
    // set only on Ok.
    Aggregation::SetCreateInstances(instances_->isChecked());
    accept();
}

QString TAggStrategesSelectForm::AsText(const QStringList& strategies)
{
    // The numbers are joined with CR LF, so {"1","2","0"} becomes "1\r\n2\r\n0", with no line
    // break after the last one.
    return strategies.join(QStringLiteral("\r\n"));
}
