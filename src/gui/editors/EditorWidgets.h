#pragma once
// Small pieces the editor windows share.
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace EditorWidgets {
// A label in the parent's font, bold.
QLabel* BoldLabel(QWidget* parent, const QString& text);
// A name box shows the cleaned name when it differs from what was typed, the cursor kept.
void ShowCleanName(QLineEdit* edit, const QString& typed, const QString& clean);
} // namespace EditorWidgets
