#pragma once
// The one application object every widget test of this program shares.
#include "GuiTestApp.h"

inline QApplication& app()
{
    return guiTestApp();
}
