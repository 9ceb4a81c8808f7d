#include "gui/presentation/Confirm.h"

#include "util/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Confirm {

namespace {
Asker& current()
{
    static Asker asker;
    return asker;
}
} // namespace

Asker SetAsker(Asker asker)
{
    Asker previous = std::move(current());
    current() = std::move(asker);
    return previous;
}

bool Ask(const QString& question)
{
    if (current())
        return current()(question);
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question);
    QPushButton* yes = box.addButton(LS(QStringLiteral("Yes")), QMessageBox::YesRole);
    box.addButton(LS(QStringLiteral("No")), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace Confirm
