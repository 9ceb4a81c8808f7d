#pragma once
// "Save the current element as .bmp": asks for a file and writes the visible part of the
// Loom surface to it.
#include <QString>
#include <functional>

class QWidget;
class TLoomView;

namespace LoomSaveCommand {

// Asks for a file name: (parent, caption, start folder, filter) -> name, empty when cancelled.
using AskFile = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

// ".bmp" appended when the name does not contain it.
QString WithBmpExtension(const QString& fileName);

// 0 when saved ("Loom-schema is saved" is shown), -1 on failure ("Sorry, an error
// occurred"), -2 when nothing is drawn or the dialog was cancelled.
int Execute(QWidget* parent, TLoomView* view, const AskFile& ask = {});

} // namespace LoomSaveCommand
