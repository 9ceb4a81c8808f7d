#pragma once
// The one QApplication every widget test of this program shares (off screen under ctest).
#include <QApplication>

inline QApplication& guiTestApp()
{
    static int argc = 1;
    static char name[] = "test-gui";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}
