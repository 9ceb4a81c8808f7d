#include "gui/visual/Colors.h"

namespace TColors {

QColor ToQColor(int colour)
{
    const auto c = static_cast<quint32>(colour);
    if ((c & 0xFF000000u) == 0xFF000000u) {
        // The few system colours the views use, in their classic look.
        switch (c & 0xFFu) {
        case 3: return QColor(191, 205, 219);  // inactive caption
        case 5: return QColor(255, 255, 255);  // window
        case 8: return QColor(0, 0, 0);        // window text
        case 15: return QColor(240, 240, 240); // button face
        case 19: return QColor(67, 78, 84);    // inactive caption text
        default: return QColor(128, 128, 128);
        }
    }
    return QColor(int(c & 0xFFu), int((c >> 8) & 0xFFu), int((c >> 16) & 0xFFu));
}

} // namespace TColors
