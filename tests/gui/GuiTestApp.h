#pragma once
// The one QApplication every widget test of this program shares (off screen under ctest).
// It ends when the tests end, not among the static objects at exit: by then Qt's own
// globals (the pointing devices of simulated mouse events) are already gone.
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<QApplication>& guiTestAppHolder()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

inline QApplication& guiTestApp()
{
    auto& app = guiTestAppHolder();
    if (!app) {
        static int argc = 1;
        static char name[] = "test-gui";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        struct EndApp : ::testing::Environment {
            void TearDown() override { guiTestAppHolder().reset(); }
        };
        ::testing::AddGlobalTestEnvironment(new EndApp); // GoogleTest owns its environments
    }
    return *app;
}
