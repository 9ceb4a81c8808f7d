#include "gui/visual/LoomSaveCommand.h"

#include "util/Messages.h"
#include "util/ProgramFolder.h"
#include "gui/visual/LoomView.h"

#include <QApplication>
#include <QFileDialog>

namespace LoomSaveCommand {

QString WithBmpExtension(const QString& fileName)
{
    return fileName.contains(QLatin1String(".bmp")) ? fileName : fileName + QLatin1String(".bmp");
}

int Execute(QWidget* parent, TLoomView* view, const AskFile& ask)
{
    if (!view || !view->Element())
        return -2;
    const QString caption = QApplication::applicationDisplayName() + QStringLiteral(": Saving Loom-schema");
    const QString filter = QStringLiteral("BMP files (*.bmp);;") + LS(QStringLiteral("All")) + QStringLiteral(" (*.*)");
    const QString start = ProgramFolder::Path(QStringLiteral("Data"));
    const QString chosen = ask ? ask(parent, caption, start, filter)
                               : QFileDialog::getSaveFileName(parent, caption, start, filter);
    if (chosen.isEmpty())
        return -2;
    if (view->SaveVisibleAsBmp(WithBmpExtension(chosen)) != 0) {
        Messages::Show(TMessageKind::Error, LS(QStringLiteral("Sorry, an error occurred")));
        return -1;
    }
    Messages::Show(TMessageKind::Information, LS(QStringLiteral("Loom-schema is saved")));
    return 0;
}

} // namespace LoomSaveCommand
