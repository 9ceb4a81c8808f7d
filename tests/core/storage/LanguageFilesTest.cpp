#include "FileFixture.h"
#include "storage/LanguageFiles.h"
#include "util/Messages.h"

namespace {

class LanguageFilesTest : public FileFixture {
protected:
    void SetUp() override
    {
        write("Lang/ru/012.lan", "The knowledge base is already open=\xD0\x91\xD0\xB0\xD0\xB7\xD0\xB0 "
                                 "\xD1\x83\xD0\xB6\xD0\xB5 \xD0\xBE\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD0\xB0\r\n"
                                 "Empty=\r\n"
                                 "a=b=c\r\n"
                                 "Twice=first\r\n"
                                 "Twice=second\r\n"
                                 "The knowledge base: =KB: \r\n"
                                 "no separator line\r\n");
        write("Lang/en/012.lan", "Twice=english\r\n");
        write("Lang/ru/013.lan", "Button1c=Open\r\n"
                                 "Button1h=Opens a file\r\n"
                                 "Button2cr=Shared caption\r\n"
                                 "Button2hr=Shared hint\r\n"
                                 "Shared caption=Common\r\n"
                                 "Shared hint=Common hint\r\n"
                                 "Button3c=\r\n"
                                 "Button4c=Direct\r\n"
                                 "Button4cr=Shared caption\r\n"
                                 "Button5cr=Missing target\r\n");
        // A file made on Windows in its Cyrillic code page.
        write("Lang/ru/005.lan", "Create=\xD1\xEE\xE7\xE4\xE0\xF2\xFC\r\n");
        files = std::make_shared<TLanguageFiles>(path("Lang/"));
        files->SetLanguage("ru/");
    }
    std::shared_ptr<TLanguageFiles> files;
};

struct MessageCase {
    const char* name;
    int file;
    QString key;
    QString shown;
};

class LanguageMessages : public LanguageFilesTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(LanguageMessages, ValueOrTheEnglishText)
{
    EXPECT_EQ(files->Message(GetParam().file, GetParam().key), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageMessages,
    ::testing::Values(MessageCase{"translated", 12, "The knowledge base is already open", QString::fromUtf8("База уже открыта")},
                      MessageCase{"missingKey", 12, "Not in the file", "Not in the file"},
                      MessageCase{"emptyValue", 12, "Empty", "Empty"},
                      MessageCase{"firstEqualsSeparates", 12, "a", "b=c"},
                      MessageCase{"keyWithEquals", 12, "a=b", "a=b"},
                      MessageCase{"firstLineWins", 12, "Twice", "first"},
                      MessageCase{"trailingBlanksKept", 12, "The knowledge base: ", "KB: "},
                      MessageCase{"missingFile", 14, "Open", "Open"},
                      MessageCase{"windows1251File", 5, "Create", QString::fromUtf8("Создать")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageFilesTest, SwitchingLanguageReadsTheOtherFolder)
{
    EXPECT_EQ(files->Message(12, "Twice"), "first");
    files->SetLanguage("en/");
    EXPECT_EQ(files->Message(12, "Twice"), "english");
    EXPECT_EQ(files->Message(12, "The knowledge base is already open"), "The knowledge base is already open");
    EXPECT_TRUE(files->FilePath(11).endsWith("Lang/en/011.lan"));
}

TEST_F(LanguageFilesTest, FilesAreReadOnce)
{
    EXPECT_EQ(files->Message(12, "Twice"), "first");
    write("Lang/ru/012.lan", "Twice=changed\r\n");
    EXPECT_EQ(files->Message(12, "Twice"), "first");
}

struct ControlCase {
    const char* name;
    std::optional<QString> caption;
    std::optional<QString> hint;
};

class LanguageControls : public LanguageFilesTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(LanguageControls, CaptionAndHintKeys)
{
    const TControlTexts t = files->ControlTexts(13, GetParam().name);
    EXPECT_EQ(t.Caption, GetParam().caption);
    EXPECT_EQ(t.Hint, GetParam().hint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageControls,
    ::testing::Values(ControlCase{"Button1", QString("Open"), QString("Opens a file")},
                      ControlCase{"Button2", QString("Common"), QString("Common hint")},
                      ControlCase{"Button3", std::nullopt, std::nullopt},
                      ControlCase{"Button4", QString("Direct"), std::nullopt},
                      ControlCase{"Button5", std::nullopt, std::nullopt},
                      ControlCase{"Unknown", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageFilesTest, InstalledFilesAnswerLS)
{
    auto previous = Translation::SetLookup({});
    TLanguageFiles::Install(files);
    EXPECT_EQ(LS("The knowledge base is already open"), QString::fromUtf8("База уже открыта"));
    EXPECT_EQ(LS("Empty"), "Empty");
    EXPECT_EQ(Translation::Get(5, "Create"), QString::fromUtf8("Создать"));
    EXPECT_EQ(Translation::Get(13, "Button1c"), "Open");
    files->SetLanguage("en/");
    EXPECT_EQ(LS("Twice"), "english");
    Translation::SetLookup(previous);
}

} // namespace
