#include "gui/editors/WizardFrame.h"

#include "gui/shell/HelpPane.h"
#include "gui/visual/InterfaceHelper.h"
#include "util/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kStepsTop = 80;
constexpr int kStepLeft = 8;
constexpr int kStepWidth = 110;

} // namespace

TWizardFrame::TWizardFrame(int languageFile, QWidget* parent)
    : QDialog(parent)
    , file_(languageFile)
{
    auto* layout = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    layout->addLayout(middle, 1);
    stepColumn_ = new QWidget(this);
    stepColumn_->setObjectName(QStringLiteral("StepColumn"));
    stepColumn_->setFixedWidth(kStepLeft * 2 + kStepWidth);
    middle->addWidget(stepColumn_);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    middle->addWidget(pages_, 1);

    helpStrip_ = new TPanel(this);
    helpStrip_->setObjectName(QStringLiteral("HelpStrip"));
    helpStrip_->setMinimumHeight(60);
    helpStrip_->hide();
    layout->addWidget(helpStrip_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(Translation::Get(file_, QStringLiteral("Cancel")), this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    back_ = new QPushButton(Translation::Get(file_, QStringLiteral("<< Back")), this);
    back_->setObjectName(QStringLiteral("BackButton"));
    forward_ = new QPushButton(this);
    forward_->setObjectName(QStringLiteral("ForwardButton"));
    forward_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, [this] { Back(); });
    connect(forward_, &QPushButton::clicked, this, [this] { Forward(); });
}

void TWizardFrame::SetSteps(const std::vector<TWizardStep>& steps)
{
    qDeleteAll(steps_);
    steps_.clear();
    const TInterfaceHelper h;
    int top = kStepsTop;
    for (const TWizardStep& s : steps) {
        TPanel* p = h.CreatePanel(top, kStepLeft, 0, kStepWidth, stepColumn_, s.Page, TAlign::None, TColors::White, 0,
                                  s.Text, true);
        if (!p)
            continue;
        p->setObjectName(QStringLiteral("Step%1").arg(s.Page));
        p->setContentsMargins(4, 3, 4, 3);
        p->resize(kStepWidth, p->height() + 25);
        steps_.insert(s.Page, p);
        top += p->height() + 3;
    }
}

void TWizardFrame::SetHelp(const TList<THelpMessage>* help)
{
    help_ = help;
    helpStrip_->setVisible(help_ != nullptr);
}

QWidget* TWizardFrame::AddPage()
{
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("Page%1").arg(pages_->count()));
    pages_->addWidget(page);
    return page;
}

int TWizardFrame::Page() const
{
    return pages_->currentIndex();
}

void TWizardFrame::ShowPage(int page, int firstPage, int helpMessage)
{
    pages_->setCurrentIndex(page);
    // every step thin and white, the current one in a thick teal frame
    for (auto it = steps_.cbegin(); it != steps_.cend(); ++it)
        it.value()->setStyleSheet(it.key() == page ? QStringLiteral("QLabel { background: white; border: 3px solid teal; }")
                                                   : QStringLiteral("QLabel { background: white; border: 1px solid gray; }"));
    back_->setEnabled(page > firstPage);
    if (help_)
        ReloadHelpMessage(helpStrip_, helpMessage, *help_);
}
