#include "gui/dialogs/StartForm.h"

#include "gui/dialogs/TranslateWindow.h"
#include "util/Application.h"
#include "util/Messages.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the start dialog: three buttons bound to the NewBase, Open and Import callbacks, and a
// list of recent files that is hidden when empty. The callbacks are public members that the caller
// assigns after construction. The buttons read them through member pointers at click time, so
// assigning them late still works. A choice closes the dialog first and then runs its callback.
TStartForm::TStartForm(const QStringList& recent, const TLanguageFiles& language, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StartForm"));
    setWindowTitle(Application::Title());
    auto* layout = new QVBoxLayout(this);
    const auto addButton = [&](const char* name, const QString& caption, std::function<void()> TStartForm::*action) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // The lambda keeps a member pointer, not the function itself, so it uses the callback as
        // it is set at the moment of the click.
        connect(b, &QPushButton::clicked, this, [this, action] { choose(this->*action); });
        layout->addWidget(b);
        return b;
    };
    addButton("NewKBButton", QStringLiteral("Создать новую базу знаний (проект)"), &TStartForm::NewBase);
    addButton("OpenKBButton", QStringLiteral("Открыть базу знаний (проект)"), &TStartForm::Open);
    addButton("ImportKBButton", QStringLiteral("Импортировать базу знаний (проект)"), &TStartForm::Import);
    label_ = new QLabel(Translation::Get(10, QStringLiteral("Recent Files:")), this);
    label_->setObjectName(QStringLiteral("RecentLabel"));
    layout->addWidget(label_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("RecentList"));
    list_->addItems(recent);
    layout->addWidget(list_, 1);
    label_->setVisible(!recent.isEmpty());
    list_->setVisible(!recent.isEmpty());
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // An unset OpenRecent or a false return leaves the dialog open; only a true return closes
        // it.
        if (OpenRecent && OpenRecent(item->text()))
            accept();
    });
    TranslateWindow(this, 10, language);
    // The window height follows the number of recent files passed in.
    resize(420, HeightFor(static_cast<int>(recent.size())));
}

int TStartForm::HeightFor(int recentFiles)
{
    if (recentFiles <= 0)
        return 170;
    // For example, 2 files give 185 + 50 = 235, while 4 files would give 285 and are capped at
    // 270.
    return std::min(270, 185 + 25 * recentFiles);
}

void TStartForm::choose(const std::function<void()>& action)
{
    // The dialog is accepted before the action runs, so the action starts with the start dialog
    // already closed. An unset action just closes it.
    accept();
    if (action)
        action();
}
