#include "util/Initials.h"
#include "util/LibraryProc.h"

#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace {

struct InitialsCase {
    const char* name;
    QString in;
    QString out;
};

class InitialsTest : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(InitialsTest, FirstCharacterOfEveryPart)
{
    EXPECT_EQ(Initials(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitialsTest,
    ::testing::Values(InitialsCase{"oneWord", "Pressure", "p"},
                      InitialsCase{"parts", "Blood-Pressure-Level", "bpl"},
                      InitialsCase{"blankParts", " Blood - -  pressure-", "bp"},
                      InitialsCase{"cyrillic", QString::fromUtf8("Давление-Крови"), QString::fromUtf8("дк")},
                      InitialsCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryProc, NullOrUnloadedLibraryIsADllLoadingError)
{
    QFunctionPointer proc = reinterpret_cast<QFunctionPointer>(1);
    QString error;
    EXPECT_EQ(GetLibraryProc(nullptr, "Execute", proc, &error), -1);
    EXPECT_EQ(proc, nullptr);
    EXPECT_EQ(error, "Dll Loading Error");

    QLibrary missing("/nonexistent/cs");
    EXPECT_FALSE(missing.load());
    error.clear();
    EXPECT_EQ(GetLibraryProc(&missing, "Execute", proc, &error), -1);
    EXPECT_EQ(error, "Dll Loading Error");
}

TEST(LibraryProc, FindsAnExportOfALoadedLibrary)
{
    QLibrary core("Qt6Core", 6);
    ASSERT_TRUE(core.load()) << core.errorString().toStdString();
    QFunctionPointer proc = nullptr;
    EXPECT_EQ(GetLibraryProc(&core, "qVersion", proc), 0);
    EXPECT_NE(proc, nullptr);
    QString error;
    EXPECT_EQ(GetLibraryProc(&core, "NoSuchProcedure", proc, &error), -1);
    EXPECT_EQ(proc, nullptr);
    EXPECT_TRUE(error.contains("NoSuchProcedure"));
}

} // namespace
