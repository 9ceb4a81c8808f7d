#pragma once
// The one application object every widget test of this program shares.
#include <QApplication>

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "test-gui";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}
