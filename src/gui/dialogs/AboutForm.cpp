/*
 * Builds the about box as a scrolling list of rows, each a name label and a value label taken from
 * the module list, with a support button and an OK button below it. The constructor lays out the
 * window and fills the rows once. Each showing fills them again, so the rows and the translated
 * texts match the module list as it stands when the box appears. The support button only emits
 * SupportRequested; opening the support dialog is left to whatever listens to that signal.
 */
#include "gui/dialogs/AboutForm.h"

#include "plugins/PluginHost.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kNameWidth = 230;
constexpr int kValueWidth = 138;
// The value column starts 10 pixels past the name column, at 230 + 10 = 240. The list is 240 + 138
// + 10 = 388 pixels wide and the dialog is 60 pixels wider than that.
constexpr int kValueLeft = kNameWidth + 10;
} // namespace

TAboutForm::TAboutForm(const TModuleList& modules, QWidget* parent)
    : QDialog(parent)
    , modules_(modules)
{
    setObjectName(QStringLiteral("AboutForm"));
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    list_ = new QWidget; // owned by the scroll area
    list_->setObjectName(QStringLiteral("ModuleList"));
    list_->resize(kValueLeft + kValueWidth + 10, 10);
    scroll->setWidget(list_);
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* support = new QPushButton(this);
    support->setObjectName(QStringLiteral("SupportButton"));
    support_ = support;
    auto* close = new QPushButton(QStringLiteral("OK"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(support);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(kValueLeft + kValueWidth + 60, 480);
    connect(support, &QPushButton::clicked, this, &TAboutForm::SupportRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    ShowDllInfo();
}

void TAboutForm::showEvent(QShowEvent* e)
{
    // The rows are refilled before the base class shows the window, so they are already in place
    // when it appears.
    ShowDllInfo();
    QDialog::showEvent(e);
}

void TAboutForm::ShowDllInfo()
{
    // Clears the labels from the previous filling; without this, each showing would stack a second
    // set of rows on top of the first.
    TInterfaceHelper::FreeChildren(list_);
    const TInterfaceHelper h;
    int top = 5;
    for (int i = 0; i < modules_.Lines.Count(); ++i) {
        // The row is as tall as the wrapped name.
        const int bottom = h.CreateLabel(list_, modules_.Lines.Names(i), top, 5, kNameWidth, TColors::Black,
                                         TColors::None, 0);
        h.CreateLabel(list_, modules_.Lines.ValueFromIndex(i), top, kValueLeft, kValueWidth, TColors::Black,
                      TColors::None, fsBold);
        // The next row starts at the bottom the name label returned; the height of the value label
        // plays no part.
        top = bottom;
    }
    // The list height fits the rows plus a 5-pixel margin below, matching the 5 at the top. With
    // no modules the height is 10.
    list_->resize(list_->width(), top + 5);
    setWindowTitle(Translation::Get(14, QStringLiteral("Caption")));
    support_->setText(Translation::Get(14, QStringLiteral("Запрос службе поддержки")));
}
