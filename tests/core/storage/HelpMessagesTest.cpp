#include "FileFixture.h"
#include "storage/HelpMessages.h"

namespace {

using HelpMessagesTest = FileFixture;

TEST_F(HelpMessagesTest, SevenLinesGiveTwoMessages)
{
    write("011.lan", "81\r\nStep 1\r\nName the template.\r\n"
                     "82\r\nStep 2\r\nAdd the slots.\r\n"
                     "83\r\n");
    TList<THelpMessage> hml;
    EXPECT_EQ(LoadHelpMessages(hml, path("011.lan")), 2);
    ASSERT_EQ(hml.Count(), 2);
    EXPECT_EQ(hml[0]->ID, 81);
    EXPECT_EQ(hml[0]->Title, "Step 1");
    EXPECT_EQ(hml[0]->Body, "Name the template.");
    EXPECT_EQ(hml[1]->ID, 82);
    EXPECT_EQ(GetHelpMessages(hml, 82), hml[1]);
    EXPECT_EQ(GetHelpMessages(hml, 83), nullptr);
}

TEST_F(HelpMessagesTest, ReloadReplacesAndBadIdentifiersAreSkipped)
{
    TList<THelpMessage> hml;
    write("a.lan", "1\r\nA\r\nBody A\r\n");
    ASSERT_EQ(LoadHelpMessages(hml, path("a.lan")), 1);
    write("b.lan", "x\r\nBad\r\nBody\r\n 2 \r\nB\r\n\r\n");
    EXPECT_EQ(LoadHelpMessages(hml, path("b.lan")), 1);
    ASSERT_EQ(hml.Count(), 1);
    EXPECT_EQ(hml[0]->ID, 2);
    EXPECT_EQ(hml[0]->Body, "");
}

TEST_F(HelpMessagesTest, MissingFileGivesAnEmptyList)
{
    TList<THelpMessage> hml;
    write("a.lan", "1\r\nA\r\nBody A\r\n");
    LoadHelpMessages(hml, path("a.lan"));
    EXPECT_EQ(LoadHelpMessages(hml, path("none.lan")), -1);
    EXPECT_TRUE(hml.IsEmpty());
}

} // namespace
