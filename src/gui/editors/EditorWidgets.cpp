/*
 * Two helpers the editor windows share: a bold label built from its own font, and a name box
 * rewritten to its cleaned text with the cursor kept.
 */
#include "gui/editors/EditorWidgets.h"

#include <QLabel>
#include <QLineEdit>

namespace EditorWidgets {

QLabel* BoldLabel(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void ShowCleanName(QLineEdit* edit, const QString& typed, const QString& clean)
{
    if (clean == typed)
        return;
    const int at = edit->cursorPosition();
    edit->setText(clean);
    edit->setCursorPosition(at);
}

} // namespace EditorWidgets
