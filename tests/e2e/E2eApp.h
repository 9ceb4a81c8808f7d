#pragma once
// The one QCoreApplication of the end-to-end test program, made on first use.
#include <QCoreApplication>

inline QCoreApplication& coreTestApp()
{
    static int argc = 1;
    static char name[] = "test-e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = QCoreApplication::instance() ? QCoreApplication::instance()
                                                              : new QCoreApplication(argc, argv);
    return *a;
}
