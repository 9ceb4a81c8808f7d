#pragma once
// Pictures named by a project file (a task's logo). The path is hostile: the file is read
// only when it is a regular file of at most 16 MB (BoundedFile), and reading and decoding
// happen off the window's thread, so a slow disk or a picture bomb never freezes it.
#include <QString>

class QLabel;

namespace PictureFile {

// Empties label, then shows the picture of the file at path scaled to height once it is
// read. A later call for the same label supersedes one still under way; a path that names
// no readable picture leaves the label empty.
void ShowLater(QLabel* label, const QString& path, int height);

} // namespace PictureFile
