#include "FileFixture.h"
#include "storage/TextFile.h"

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class TextFileDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextFileDecode, Utf8ElseWindows1251)
{
    EXPECT_EQ(TextFile::Decode(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileDecode,
    ::testing::Values(DecodeCase{"ascii", "lang=ru", "lang=ru"},
                      DecodeCase{"utf8", "\xD0\x9F\xD1\x80\xD0\xB8", QString::fromUtf8("При")},
                      DecodeCase{"utf8Bom", "\xEF\xBB\xBFkey=v", "key=v"},
                      DecodeCase{"cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2", QString::fromUtf8("Привет")},
                      DecodeCase{"cp1251YoAndDash", "\xA8\xB8\x96", QString::fromUtf8("Ёё–")}),
    [](const auto& info) { return std::string(info.param.name); });

using TextFileLines = FileFixture;

TEST_F(TextFileLines, WritesCrLfAndReadsAnyLineEnd)
{
    ASSERT_EQ(TextFile::WriteLines(path("a.txt"), {"one", "", QString::fromUtf8("два")}), 0);
    EXPECT_EQ(read("a.txt"), QByteArray("one\r\n\r\n\xD0\xB4\xD0\xB2\xD0\xB0\r\n"));
    QStringList lines;
    ASSERT_EQ(TextFile::ReadLines(path("a.txt"), lines), 0);
    EXPECT_EQ(lines, QStringList({"one", "", QString::fromUtf8("два")}));

    write("b.txt", "x\ny\rz");
    ASSERT_EQ(TextFile::ReadLines(path("b.txt"), lines), 0);
    EXPECT_EQ(lines, QStringList({"x", "y", "z"}));
}

TEST_F(TextFileLines, MissingFileFailsWithNoLines)
{
    QStringList lines{"stale"};
    EXPECT_EQ(TextFile::ReadLines(path("none.txt"), lines), -1);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
