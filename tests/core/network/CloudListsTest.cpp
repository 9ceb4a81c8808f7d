#include "network/CloudClient.h"
#include "network/CloudLists.h"
#include "network/SupportRequest.h"

#include <gtest/gtest.h>

namespace {

struct BaseCase {
    const char* name;
    const char* answer;
    int count;
    // the first record
    const char* firstName;
    int firstType;
    int firstStatus;
    const char* firstAuthor;
};

class BaseListAnswers : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseListAnswers, AreParsedInServerOrder)
{
    const BaseCase& c = GetParam();
    TTesselBases bases;
    CloudLists::ParseKnowledgeBases(QString::fromUtf8(c.answer), bases);
    ASSERT_EQ(static_cast<int>(bases.size()), c.count);
    if (c.count == 0)
        return;
    EXPECT_EQ(bases[0]->Name, QString::fromUtf8(c.firstName));
    EXPECT_EQ(bases[0]->kbType, c.firstType);
    EXPECT_EQ(bases[0]->kbStatus, c.firstStatus);
    EXPECT_EQ(bases[0]->author, QString::fromUtf8(c.firstAuthor));
}

INSTANTIATE_TEST_SUITE_P(
    Cloud, BaseListAnswers,
    ::testing::Values(
        BaseCase{"False", "false", 0, "", 0, 0, ""},
        BaseCase{"FalseWithBlanks", "  false\r\n", 0, "", 0, 0, ""},
        BaseCase{"Nothing", "", 0, "", 0, 0, ""},
        // A three-word name stays one name; blanks travel through the split.
        BaseCase{"BlanksInName", "id=7;name=Car fault diagnosis;type=3;status=1;author=Ann Lee", 1,
                 "Car fault diagnosis", 3, 1, "Ann Lee"},
        // A record without type gets 0, which is then the number of its download address.
        BaseCase{"MissingType", "id=1;name=Medicine;status=1~id=2;name=Cars;type=2", 2, "Medicine", 0, 1, ""},
        BaseCase{"EmptyRecordsSkipped", "~~ ~id=1;name=A;type=5~", 1, "A", 5, 0, ""},
        BaseCase{"QuotedField", "\"name=Semi;colon\";type=4", 1, "Semi;colon", 4, 0, ""},
        BaseCase{"NotANumber", "name=X;type=12abc;status=-3", 1, "X", 0, -3, ""},
        BaseCase{"KeysAnyCase", "NAME=Upper;Type=9", 1, "Upper", 9, 0, ""},
        BaseCase{"FirstKeyCounts", "name=One;name=Two", 1, "One", 0, 0, ""},
        BaseCase{"Cyrillic", "name=Диагностика автомобиля;type=1", 1, "Диагностика автомобиля", 1, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CloudLists, BoundedFieldsKeepAtMost255Characters)
{
    TTesselBases bases;
    CloudLists::ParseKnowledgeBases(QStringLiteral("name=") + QString(300, QLatin1Char('n')) +
                                        QStringLiteral(";description=") + QString(300, QLatin1Char('d')),
                                    bases);
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0]->Name.size(), 255);
    EXPECT_EQ(bases[0]->Description.size(), 300);
}

TEST(CloudLists, HostileListIsCappedInRecords)
{
    QString many;
    for (int i = 0; i < CloudLists::kMaxRecords + 50; ++i)
        many += QStringLiteral("name=b;type=%1~").arg(i);
    TTesselBases bases;
    CloudLists::ParseKnowledgeBases(many, bases);
    EXPECT_EQ(static_cast<int>(bases.size()), CloudLists::kMaxRecords);
}

TEST(CloudLists, ModulesKeepEveryStatus)
{
    TTesselModules modules;
    CloudLists::ParseModules(QStringLiteral("id=m1;name=Fuzzy sets;type=2;status=1~id=m2;name=Old one;status=0"),
                             modules);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0]->Name, "Fuzzy sets");
    EXPECT_EQ(modules[0]->mStatus, 1);
    EXPECT_EQ(modules[1]->ID, "m2");
    EXPECT_EQ(modules[1]->mStatus, 0);
}

TEST(CloudLists, OnlyListShapedAnswersCountAsLists)
{
    EXPECT_TRUE(CloudLists::IsListAnswer("false"));
    EXPECT_TRUE(CloudLists::IsListAnswer("name=A;type=1~id=2"));
    EXPECT_FALSE(CloudLists::IsListAnswer(""));
    EXPECT_FALSE(CloudLists::IsListAnswer("<html><body>502 Bad Gateway</body></html>"));
    EXPECT_FALSE(CloudLists::IsListAnswer("name=A~garbage"));
}

TEST(CloudClient, ServerSettingBecomesABaseAddress)
{
    EXPECT_EQ(CloudClient::ServerBase("tessel.example.org"), "http://tessel.example.org");
    EXPECT_EQ(CloudClient::ServerBase(" 127.0.0.1:8080/ "), "http://127.0.0.1:8080");
    EXPECT_EQ(CloudClient::ServerBase("https://tessel.example.org"), "https://tessel.example.org");
    EXPECT_EQ(CloudClient::ServerBase("HTTP://h:1//"), "http://h:1");
    EXPECT_EQ(CloudClient::ServerBase("ftp://h"), "");
    EXPECT_EQ(CloudClient::ServerBase("file:///etc/passwd"), "");
    EXPECT_EQ(CloudClient::ServerBase(""), "");
}

TEST(CloudClient, OnlyAGreaterVersionIsNewer)
{
    EXPECT_EQ(CloudClient::NewerVersionOf("0.2.0", "0.1.0"), "0.2.0");
    EXPECT_EQ(CloudClient::NewerVersionOf(" 1.0\n", "0.9.9"), "1.0");
    EXPECT_EQ(CloudClient::NewerVersionOf("0.1.0", "0.1.0"), "");
    EXPECT_EQ(CloudClient::NewerVersionOf("0.0.9", "0.1.0"), "");
    EXPECT_EQ(CloudClient::NewerVersionOf("", "0.1.0"), "");
    EXPECT_EQ(CloudClient::NewerVersionOf("<html>9.9</html>", "0.1.0"), "");
    EXPECT_EQ(CloudClient::NewerVersionOf("9.9; rm -rf /", "0.1.0"), "");
}

TEST(SupportRequest, MessageTravelsAsTyped)
{
    // Percent signs and quotes stay: the network library form-encodes the value.
    EXPECT_EQ(SupportRequest::Data("Wish", "  100% \"sure\" it's fine  "), "txt=Wish: 100% \"sure\" it's fine");
    // Line breaks stay inside the one field (only CR LF separates fields).
    EXPECT_EQ(SupportRequest::Data("Error", "line 1\r\nline 2\rline 3"), "txt=Error: line 1\nline 2\nline 3");
}

TEST(SupportRequest, OnlyATicketNumberIsSuccess)
{
    for (const char* yes : {"1", "42", " 00017 \r\n", "123456789012345678"})
        EXPECT_TRUE(SupportRequest::IsTicketNumber(yes)) << yes;
    for (const char* no : {"", "0", "000", "-1", "1.5", "12a", "<html>500</html>", "1234567890123456789", "ok"})
        EXPECT_FALSE(SupportRequest::IsTicketNumber(no)) << no;
}

TEST(SupportRequest, NoServerIsAFailure)
{
    QString ticket, failure;
    EXPECT_EQ(SupportRequest::Send("", "Wish", "hello", ticket, failure), -1);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(ticket.isEmpty());
}

} // namespace
