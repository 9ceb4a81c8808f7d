#include "model/LineList.h"

#include <gtest/gtest.h>

namespace {

struct Payload : TObject {
    explicit Payload(int v) : value(v) {}
    int value;
};

TEST(LineList, TextHasCrLfAfterEveryLine)
{
    TLineList l;
    EXPECT_EQ(l.Text(), QString());
    l.Add("a");
    l.Add("");
    l.Add("b=c");
    EXPECT_EQ(l.Text(), QString("a\r\n\r\nb=c\r\n"));
}

struct SplitCase {
    const char* text;
    QStringList lines;
};

class LineListSetText : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineListSetText, SplitsAtCrLfLoneCrAndLoneLf)
{
    TLineList l;
    l.SetText(QString::fromUtf8(GetParam().text));
    QStringList got;
    for (int i = 0; i < l.Count(); ++i)
        got << l.Strings(i);
    EXPECT_EQ(got, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineListSetText,
    ::testing::Values(SplitCase{"", {}},
                      SplitCase{"a", {"a"}},
                      SplitCase{"a\r\n", {"a"}},
                      SplitCase{"a\r\nb", {"a", "b"}},
                      SplitCase{"a\rb\nc\r\n", {"a", "b", "c"}},
                      SplitCase{"\r\n", {""}},
                      SplitCase{"a\n\nb", {"a", "", "b"}},
                      SplitCase{"a\r\r\nb", {"a", "", "b"}}));

TEST(LineList, TextRoundTrips)
{
    TLineList l;
    l.SetText("x=1\r\n\r\ny\r\n");
    TLineList m;
    m.SetText(l.Text());
    EXPECT_EQ(m.Text(), l.Text());
    EXPECT_EQ(m.Count(), 3);
}

TEST(LineList, NameValueAccess)
{
    TLineList l;
    l.Add("T1=Packages of A");
    l.Add("plain");
    l.Add("k=v=w");
    EXPECT_EQ(l.Names(0), "T1");
    EXPECT_EQ(l.ValueFromIndex(0), "Packages of A");
    EXPECT_EQ(l.Names(1), "");
    EXPECT_EQ(l.ValueFromIndex(1), "");
    EXPECT_EQ(l.Values("k"), "v=w");
    EXPECT_EQ(l.Values("missing"), "");
    EXPECT_EQ(l.IndexOfName("k"), 2);
    EXPECT_EQ(l.IndexOfName("K"), -1) << "names are compared exactly";

    l.SetValue("k", "z");
    EXPECT_EQ(l.Strings(2), "k=z");
    l.SetValue("new", "1");
    EXPECT_EQ(l.Strings(3), "new=1");
    l.SetValue("new", "");
    EXPECT_EQ(l.IndexOfName("new"), -1) << "an empty value removes the line";
    l.SetValueFromIndex(0, "Renamed");
    EXPECT_EQ(l.Strings(0), "T1=Renamed");
}

TEST(LineList, ObjectsOwnedWatchedAndReferenced)
{
    auto watched = std::make_shared<Payload>(2);
    Payload plain(3);
    {
        TLineList l;
        l.AddObject("own", std::make_shared<Payload>(1));
        l.AddWeak("weak", watched);
        l.AddRef("ref", &plain);
        l.Add("none");
        EXPECT_EQ(l.ObjectAs<Payload>(0)->value, 1);
        EXPECT_EQ(l.ObjectAs<Payload>(1)->value, 2);
        EXPECT_EQ(l.ObjectAs<Payload>(2)->value, 3);
        EXPECT_EQ(l.Objects(3), nullptr);
        EXPECT_EQ(l.IndexOfObject(&plain), 2);
        watched.reset();
        EXPECT_EQ(l.Objects(1), nullptr) << "a watched object that is gone reads as null";
    }
}

TEST(LineList, CopyingSharesOwnedObjects)
{
    TLineList a;
    a.AddObject("x", std::make_shared<Payload>(7));
    TLineList b(a);
    EXPECT_EQ(a.Objects(0), b.Objects(0));
    a.Clear();
    EXPECT_EQ(b.ObjectAs<Payload>(0)->value, 7);
}

TEST(LineList, StableSortMovesObjectsWithLines)
{
    TLineList l;
    l.AddObject("2=B", std::make_shared<Payload>(2));
    l.AddObject("1=A", std::make_shared<Payload>(1));
    l.AddObject("3=B", std::make_shared<Payload>(3));
    l.StableSort([](const QString& a, const QString& b) { return a.mid(2) < b.mid(2); });
    EXPECT_EQ(l.Strings(0), "1=A");
    EXPECT_EQ(l.ObjectAs<Payload>(1)->value, 2);
    EXPECT_EQ(l.ObjectAs<Payload>(2)->value, 3);
}

TEST(LineList, OutOfRangeThrows)
{
    TLineList l;
    EXPECT_THROW(l.Strings(0), std::out_of_range);
    EXPECT_THROW(l.Delete(0), std::out_of_range);
    EXPECT_THROW(l.Insert(1, "x"), std::out_of_range);
}

} // namespace
