// Decoding never loses text without saying so: bytes that are UTF-8 but for a few read as
// UTF-8 with just those replaced, a declaration the bytes plainly contradict gives way to
// them, and every replaced character is counted and told.
#include "StorageTestSupport.h"
#include "storage/TextDecoder.h"
#include "storage/TextFile.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

const QString kName = QString::fromUtf8("Диагностика автомобиля ёЁ");
const QString kDescription = QString::fromUtf8("Неисправности двигателя и ходовой части");
const QByteArray kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const QByteArray kCp1251Declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

QByteArray document(const QByteArray& declaration, const QByteArray& name, const QByteArray& description)
{
    return declaration + "<Structure><KnowledgeBase><ID>1</ID><Name>" + name + "</Name><Kind>0</Kind><Description>"
        + description + "</Description></KnowledgeBase></Structure>";
}

QByteArray cp1251(const QString& text)
{
    QStringEncoder enc("windows-1251");
    EXPECT_TRUE(enc.isValid());
    return enc.encode(text);
}

QByteArray utf16le(const QString& text)
{
    QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return enc.encode(text);
}

QString withReplacement(QString text, qsizetype at)
{
    return text.insert(at, QChar(0xFFFD));
}

struct DecodingCase {
    const char* label;
    QByteArray bytes;
    QString name;
    QString description;
    int replaced;
};

std::vector<DecodingCase> decodingCases()
{
    const QByteArray name = kName.toUtf8();
    const QByteArray description = kDescription.toUtf8();
    QByteArray strayName = name;
    strayName.insert(4, '\xFF'); // after two letters
    QByteArray lonelySurrogate = utf16le(QString::fromUtf8("<Structure><KnowledgeBase><Name>ab"));
    lonelySurrogate += QByteArray("\x00\xD8", 2); // a high surrogate with no low one
    lonelySurrogate += utf16le(QStringLiteral("c</Name><Kind>0</Kind></KnowledgeBase></Structure>")).mid(2);
    return {
        {"CleanUtf8", document(kUtf8Declaration, name, description), kName, kDescription, 0},
        {"CleanUtf8Undeclared", document("", name, description), kName, kDescription, 0},
        {"Utf8WithOneStrayByte", document("", strayName, description), withReplacement(kName, 2), kDescription, 1},
        {"DeclaredUtf8WithOneStrayByte", document(kUtf8Declaration, strayName, description), withReplacement(kName, 2),
         kDescription, 1},
        {"Utf8BomWithOneStrayByte", "\xEF\xBB\xBF" + document("", strayName, description), withReplacement(kName, 2),
         kDescription, 1},
        {"Windows1251DeclaredAsUtf8", document(kUtf8Declaration, cp1251(kName), cp1251(kDescription)), kName, kDescription, 0},
        {"Windows1251Undeclared", document("", cp1251(kName), cp1251(kDescription)), kName, kDescription, 0},
        {"Windows1251Declared", document(kCp1251Declaration, cp1251(kName), cp1251(kDescription)), kName, kDescription, 0},
        {"Utf8DeclaredAsWindows1251", document(kCp1251Declaration, name, description), kName, kDescription, 0},
        // One byte of another code page in English text: not evidence enough to overrule the
        // declaration, so it is replaced and told.
        {"DeclaredUtf8WithALatin1Letter", document(kUtf8Declaration, "Caf\xE9 menu", "plain"),
         QString::fromUtf8("Caf\uFFFD menu"), QStringLiteral("plain"), 1},
        // A U+FFFD the file spells out itself was not replaced by the reader.
        {"Utf8ThatHoldsAReplacementCharacter", document("", "a\xEF\xBF\xBD" "b", "x"), QString::fromUtf8("a\uFFFDb"),
         QStringLiteral("x"), 0},
        {"Utf16WithALoneSurrogate", lonelySurrogate, QString::fromUtf8("ab\uFFFDc"), QString(), 1},
    };
}

class ReadingBytes : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(ReadingBytes, GiveTheTextAndCountWhatWasReplaced)
{
    const DecodingCase& c = GetParam();
    MessageLog log;
    auto kb = freshBase();
    ProjectFile::Failure failure;
    ProjectFile::Warning warning;
    ASSERT_EQ(ProjectFile::ReadBytes(c.bytes, *kb, QString(), &failure, &warning), 0) << failure.detail.toStdString();
    EXPECT_EQ(kb->Name, c.name);
    EXPECT_EQ(kb->Description, c.description);
    EXPECT_EQ(warning.replaced, c.replaced);
    EXPECT_EQ(warning.message.isEmpty(), c.replaced == 0);
    if (c.replaced > 0)
        EXPECT_TRUE(warning.message.endsWith(QString::number(c.replaced))) << warning.message.toStdString();
    EXPECT_TRUE(log.shown.empty()) << "the quiet reader shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadingBytes, ::testing::ValuesIn(decodingCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ReadingBytes, ManyCyrillicLettersOfWindows1251DeclaredAsUtf8LoseNone)
{
    // A whole base of Russian texts in windows-1251 with a UTF-8 declaration: before, every
    // one of its letters became U+FFFD and the read said nothing.
    QString names;
    for (int i = 0; i < 500; ++i)
        names += QStringLiteral("<Template><Name>") + kDescription + QStringLiteral(" %1</Name></Template>").arg(i);
    const QByteArray bytes = kUtf8Declaration + "<Structure><KnowledgeBase><Name>" + cp1251(kName) + "</Name><Kind>0</Kind>"
        + "<Templates>" + cp1251(names) + "</Templates></KnowledgeBase></Structure>";
    auto kb = freshBase();
    ProjectFile::Warning warning;
    ASSERT_EQ(ProjectFile::ReadBytes(bytes, *kb, QString(), nullptr, &warning), 0);
    EXPECT_EQ(warning.replaced, 0);
    ASSERT_EQ(kb->Templates->Count(), 500);
    EXPECT_EQ((*kb->Templates)[499]->Name, kDescription + QStringLiteral(" 499"));
}

TEST(ReadingBytes, TheShowingReaderWarnsAndStillSucceeds)
{
    QByteArray name = kName.toUtf8();
    name.insert(4, '\xFF');
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stray.ekb"));
    ASSERT_TRUE(writeAll(file, document("", name, "x")));
    MessageLog log;
    auto kb = freshBase();
    ProjectFile::Warning warning;
    ASSERT_EQ(ProjectFile::Read(file, *kb, &warning), 0);
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].first, TMessageKind::Warning);
    EXPECT_EQ(log.shown[0].second, ProjectFile::ReplacementWarningText(1));
    EXPECT_EQ(warning.replaced, 1);
}

TEST(ReadingBytes, AFifoOrAFolderIsRefusedWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.ekb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path()}) {
        auto kb = freshBase();
        ProjectFile::Failure failure;
        EXPECT_EQ(ProjectFile::ReadQuiet(path, *kb, &failure), -1);
        EXPECT_EQ(failure.message, ProjectFile::ReadFailureText());
        EXPECT_FALSE(failure.detail.isEmpty());
    }
}

struct TextCase {
    const char* label;
    QByteArray bytes;
    QString text;
    int replaced;
};

class TextFileReplacements : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFileReplacements, AreCounted)
{
    int replaced = -1;
    EXPECT_EQ(TextFile::Decode(GetParam().bytes, &replaced), GetParam().text);
    EXPECT_EQ(replaced, GetParam().replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileReplacements,
    ::testing::Values(TextCase{"Utf8", "\xD0\x9F\xD1\x80\xD0\xB8", QString::fromUtf8("При"), 0},
                      TextCase{"Utf8WithAStrayByte", "\xD0\x9F\xD1\x80\x80\xD0\xB8=\xD0\xB4", QString::fromUtf8("Пр\uFFFDи=д"), 1},
                      TextCase{"Windows1251", "\xCF\xF0\xE8\xE2\xE5\xF2", QString::fromUtf8("Привет"), 0},
                      TextCase{"Windows1251UnassignedByte", "\xCF\xF0\x98", QString::fromUtf8("Пр\uFFFD"), 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8Evidence, CountsWellFormedSequencesBadBytesAndWindows1251Words)
{
    const TextDecoder::TUtf8Evidence utf8 = TextDecoder::Utf8Evidence(kName.toUtf8());
    EXPECT_EQ(utf8.valid, kName.size() - 2); // every letter; two blanks
    EXPECT_EQ(utf8.invalid, 0);
    const TextDecoder::TUtf8Evidence legacy = TextDecoder::Utf8Evidence(cp1251(QString::fromUtf8("в дом")));
    EXPECT_EQ(legacy.valid, 0);
    EXPECT_EQ(legacy.invalid, 4);
    EXPECT_EQ(legacy.cyrillic, 3) << "the one-letter word is no evidence of a word";
}

} // namespace
