// Files in any encoding a byte-order mark, the byte pattern or the declaration names.
#include "StorageTestSupport.h"
#include "storage/XmlEncoding.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

const QString kName = QString::fromUtf8("Диагностика автомобиля ёЁ");

QString document(const QString& declaration)
{
    return declaration + QStringLiteral("<Structure><KnowledgeBase><ID>1</ID><Name>") + kName
         + QStringLiteral("</Name><Kind>0</Kind></KnowledgeBase></Structure>");
}

QByteArray encode(const QString& text, const char* encoding, bool bom)
{
    QStringEncoder enc(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    EXPECT_TRUE(enc.isValid()) << encoding;
    return enc.encode(text);
}

struct EncodingCase {
    const char* label;
    const char* declaration; // written at the start of the text, before encoding
    const char* encoding;
    bool bom;
};

class ReaderEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ReaderEncoding, DecodesTheName)
{
    const EncodingCase& c = GetParam();
    const QByteArray bytes = encode(document(QString::fromLatin1(c.declaration)), c.encoding, c.bom);
    auto kb = freshBase();
    ProjectFile::Failure failure;
    ASSERT_EQ(ProjectFile::ReadBytes(bytes, *kb, QString(), &failure), 0) << failure.detail.toStdString();
    EXPECT_EQ(kb->Name, kName);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderEncoding, ::testing::Values(
    EncodingCase{"Utf8Bare", "", "UTF-8", false},
    EncodingCase{"Utf8Bom", "", "UTF-8", true},
    EncodingCase{"Utf8Declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "UTF-8", false},
    EncodingCase{"DeclarationWithoutEncoding", "<?xml version=\"1.0\" standalone='yes'?>\n", "UTF-8", false},
    EncodingCase{"Utf16LeBom", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "UTF-16LE", true},
    EncodingCase{"Utf16BeBom", "", "UTF-16BE", true},
    EncodingCase{"Utf16LeNoBom", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "UTF-16LE", false},
    EncodingCase{"Utf16BeNoBom", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "UTF-16BE", false},
    EncodingCase{"Utf32LeBom", "", "UTF-32LE", true},
    EncodingCase{"Windows1251Declared", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "windows-1251", false},
    EncodingCase{"Windows1251SingleQuotes", "<?xml version='1.0' encoding = 'Windows-1251' ?>\r\n", "windows-1251", false},
    EncodingCase{"Windows1251Undeclared", "", "windows-1251", false},
    EncodingCase{"Koi8rDeclared", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>", "KOI8-R", false},
    EncodingCase{"Iso88595Declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-5\"?>", "ISO-8859-5", false},
    // A byte-order mark outweighs a declaration that contradicts it.
    EncodingCase{"BomBeatsDeclaration", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "UTF-8", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReaderEncoding, UnknownDeclaredEncodingFailsWithTheReadersMessage)
{
    MessageLog log;
    auto kb = freshBase();
    ProjectFile::Failure failure;
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"x-no-such-charset\"?><Structure/>";
    EXPECT_EQ(ProjectFile::ReadBytes(bytes, *kb, QString(), &failure), -1);
    EXPECT_EQ(failure.message, QString::fromUtf8("Выбран неверный файл"));
    EXPECT_TRUE(failure.detail.contains("x-no-such-charset"));
    EXPECT_TRUE(log.shown.empty()); // the quiet form shows nothing
}

TEST(XmlEncodingValidity, RejectsMalformedUtf8)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain ascii text, long enough for the fast path", true},
        {"\xD0\x94\xD0\xB0", true},
        {"\xF0\x9F\x98\x80", true},               // outside the BMP
        {"\xC0\xAF", false},                      // overlong
        {"\xE0\x80\xAF", false},                  // overlong
        {"\xED\xA0\x80", false},                  // surrogate
        {"\xF4\x90\x80\x80", false},              // above U+10FFFF
        {"abc\xD0", false},                       // truncated
        {"\xC4\xE8\xE0\xE3\xED\xEE\xF1", false},  // windows-1251
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlEncoding::IsValidUtf8(c.bytes.constData(), c.bytes.size()), c.valid) << c.bytes.toHex().constData();
}

} // namespace
