// PHP export in both dialects: the shape of the program, values that can neither end their
// string nor interpolate, names made valid, and php itself linting and running the result.
#include "ExportFixtures.h"
#include "exchange/php/PhpWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The base holds templates car-type and verdict, plus one rule whose first condition tests "red"
// and a single space, and whose second, joined by "or", has only an empty value; the two dialects
// treat these blank and empty values differently.
std::unique_ptr<TKnowledgeBase> carBase()
{
    auto kb = fixture::base();
    kb->ShortName = QStringLiteral("cars");
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("car-type"),
                                      {{QStringLiteral("colour"), QStringLiteral("red")}, {QStringLiteral("speed"), QString()}}));
    kb->Templates->Add(fixture::templ(QStringLiteral("T002"), QStringLiteral("verdict"), {}));
    kb->Rules->Add(fixture::rule(
        QStringLiteral("R001"), QStringLiteral("fast red"),
        {fixture::condition(fixture::fact(QStringLiteral("F1"), QStringLiteral("car-type"),
                                          {{QStringLiteral("colour"), QStringLiteral("red")}, {QStringLiteral("speed"), QStringLiteral(" ")}})),
         fixture::condition(fixture::fact(QStringLiteral("F2"), QStringLiteral("car-type"),
                                          {{QStringLiteral("colour"), QString()}}),
                            QStringLiteral("or"))},
        {fixture::action(fixture::fact(QStringLiteral("F3"), QStringLiteral("car-type"), {{QStringLiteral("speed"), QStringLiteral("high")}}))}));
    return kb;
}

TEST(PhpExport, ClassesObjectsAndRulesOfTheFirstDialect)
{
    // false selects the first dialect; the result is the program split into lines.
    const QStringList lines = PhpLines(*carBase(), false);
    EXPECT_EQ(lines.first(), QStringLiteral("<?php"));
    EXPECT_TRUE(lines.contains(QStringLiteral("// knowledge base:cars")));
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("class car_type{\n var $colour;\n var $speed;\n function Init(){\n"
                                             "  $this->colour = \"red\";\n  $this->speed = \"\";\n }\n}")));
    EXPECT_TRUE(text.contains(QStringLiteral("class verdict{\n function Init(){\n }\n}")))
        << "every object made calls Init, so every class has one";
    // Each template gets one object whose variable is the made-up identifier plus a trailing
    // underscore, and Init is called right after new.
    EXPECT_TRUE(text.contains(QStringLiteral("$car_type_ = new car_type;\n$car_type_->Init();")));
    // In the first dialect the " " speed is left untested and only colour is compared; the second
    // condition has only an empty value, so it becomes (true).
    EXPECT_TRUE(text.contains(QStringLiteral("//fast red\nif (\n(($car_type_->colour == \"red\"))\n or\n(true)\n){\n"
                                             " $car_type_->speed = \"high\";\n}")))
        << "blank values are not tested; a condition without tests is true, not \"()\"\n"
        << text.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("?>"));
}

TEST(PhpExport, TheSecondDialectTestsEverySlotForASubstring)
{
    const QStringList lines = PhpLines(*carBase(), true);
    EXPECT_TRUE(lines.contains(QStringLiteral("// knowledge base: cars")));
    // The second dialect tests the single-space value as well, by strpos, and compares its result
    // with !== false so that a match at position 0 still counts.
    EXPECT_TRUE(lines.contains(QStringLiteral("((strpos($car_type_->colour, \"red\") !== false) and "
                                              "(strpos($car_type_->speed, \" \") !== false))")));
}

TEST(PhpExport, NamesAndValuesAreMadeSafe)
{
    const struct {
        const char* name;
        const char* identifier;
    } names[] = {{"car-type", "car_type"}, {"2nd", "_2nd"}, {"a b\"c$", "a_b_c_"}, {"", "_"}, {"цвет", "цвет"}};
    for (const auto& n : names)
        EXPECT_EQ(PhpText::Identifier(QString::fromUtf8(n.name)), QString::fromUtf8(n.identifier)) << n.name;
    // The quote, the dollar and the backslash are escaped while the braces are kept, so "{$d}"
    // cannot interpolate because its $ is escaped.
    EXPECT_EQ(PhpText::Quoted(QStringLiteral("a\"b$c{$d}\\")), QStringLiteral("\"a\\\"b\\$c{\\$d}\\\\\""));
    // The newline turns into a space and "?>" is split into "? >", so a comment can neither end
    // its line nor close the PHP block.
    EXPECT_EQ(PhpText::Comment(QStringLiteral("x\n?>y")), QStringLiteral("x ? >y"));
}

// The parameter picks the writer: false uses SaveToPHP and true uses SaveToPHP_V2.
class PhpFiles : public ::testing::TestWithParam<bool> {};

TEST_P(PhpFiles, PhpLintsEveryFile)
{
    QTemporaryDir dir;
    std::vector<std::pair<QString, std::unique_ptr<TKnowledgeBase>>> bases;
    for (const QString& f : exportfix::SampleFiles())
        bases.emplace_back(f, exportfix::ReadSample(f));
    // Without any samples, only the hostile base would be linted, so the test stops here.
    ASSERT_FALSE(bases.empty());
    bases.emplace_back(QStringLiteral("hostile"), exportfix::HostileBase());
    int n = 0;
    for (const auto& [name, kb] : bases) {
        // The pre-increment names the files out1.php, out2.php and so on, so no run overwrites
        // another.
        const QString out = dir.filePath(QStringLiteral("out%1.php").arg(++n));
        ASSERT_TRUE(GetParam() ? SaveToPHP_V2(*kb, out) : SaveToPHP(*kb, out));
        EXPECT_TOOL_ACCEPTS(exportfix::RunTool(QStringLiteral("php"), {QStringLiteral("-l"), out}), name.toStdString());
    }
}

// Run, the program of the hostile base makes its objects and assignments and nothing else:
// no output, no file, no failure.
TEST_P(PhpFiles, TheHostileBaseRunsNothingButItsAssignments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("hostile.php"));
    ASSERT_TRUE(GetParam() ? SaveToPHP_V2(*exportfix::HostileBase(), out) : SaveToPHP(*exportfix::HostileBase(), out));
    // The working directory is the temporary one, so any file the program makes, such as the
    // "pwned" checked below, lands there; E_ALL sent to stderr turns any notice into output.
    const exportfix::ToolRun r = exportfix::RunTool(
        QStringLiteral("php"), {QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-d"),
                                QStringLiteral("display_errors=stderr"), out},
        dir.path());
    // When php cannot be started, the test is skipped rather than failed.
    if (!r.available)
        GTEST_SKIP() << "php missing";
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    // An empty output means no echo and not even a notice or a warning.
    EXPECT_EQ(r.output, QString()) << r.output.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

// Every TEST_P of PhpFiles runs twice, once for each dialect.
INSTANTIATE_TEST_SUITE_P(Dialects, PhpFiles, ::testing::Values(false, true));

} // namespace
