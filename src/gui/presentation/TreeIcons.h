#pragma once
// The pictures of the trees' image list and of the views' small image lists. Only their
// numbers are fixed; the pictures are drawn here so that nodes of one kind share one.
#include <QIcon>
#include <QList>
#include <QPixmap>

namespace TreeIcons {
// Picture `index` of the tree image list (null icon for a negative index).
QIcon Icon(int index);
} // namespace TreeIcons

namespace ViewPictures {
inline constexpr int Unfolded = 0; // of the rule panel's fold picture
inline constexpr int Folded = 1;
inline constexpr int Delete = 5;
inline constexpr int Add = 20;
inline constexpr int AddTemplate = 22;
// The image list of the views (panels, edit rows, input blocks).
const QList<QPixmap>& List();
} // namespace ViewPictures
