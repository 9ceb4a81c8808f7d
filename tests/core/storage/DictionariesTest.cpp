#include "FileFixture.h"
#include "storage/Dictionaries.h"

namespace {

using DictionaryFile = FileFixture;

std::shared_ptr<TCDictionary> dictionary(const QString& name, QStringList names, QStringList values)
{
    auto d = New<TCDictionary>();
    d->Name = name;
    d->Description = "About " + name;
    for (const QString& n : names)
        d->Names->Add(n);
    for (const QString& v : values)
        d->Values->Add(v);
    return d;
}

TEST_F(DictionaryFile, SaveWritesTheSectionsAndLoadReadsThemBack)
{
    const auto d = dictionary(QString::fromUtf8("Органы"), {"Heart", QString::fromUtf8("Печень")}, {"h", "l"});
    ASSERT_EQ(d->Save(path("organs.dic")), 0);
    EXPECT_EQ(QString::fromUtf8(read("organs.dic")),
              QString::fromUtf8("[name]\r\nОрганы\r\n[description]\r\nAbout Органы\r\n[names]\r\nHeart\r\nПечень\r\n"
                                "[values]\r\nh\r\nl\r\n"));

    auto back = New<TCDictionary>();
    ASSERT_EQ(back->Load(path("organs.dic")), 0);
    EXPECT_EQ(back->FName, path("organs.dic"));
    EXPECT_EQ(back->Name, d->Name);
    EXPECT_EQ(back->Description, d->Description);
    EXPECT_EQ(back->Names->Text(), d->Names->Text());
    EXPECT_EQ(back->Values->Text(), d->Values->Text());
}

struct LoadCase {
    const char* name;
    QByteArray file;
    QString dicName;
    QString description;
    QStringList names;
    QStringList values;
};

class DictionaryLoad : public FileFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(DictionaryLoad, ScansTheSections)
{
    const LoadCase& c = GetParam();
    write("d.dic", c.file);
    auto d = New<TCDictionary>();
    ASSERT_EQ(d->Load(path("d.dic")), 0);
    EXPECT_EQ(d->Name, c.dicName);
    EXPECT_EQ(d->Description, c.description);
    EXPECT_EQ(TLineList::SplitLines(d->Names->Text()), c.names);
    EXPECT_EQ(TLineList::SplitLines(d->Values->Text()), c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryLoad,
    ::testing::Values(
        LoadCase{"emptyNameAndDescription", "[name]\n[description]\n[names]\na\n[values]\n1\n", "", "", {"a"}, {"1"}},
        LoadCase{"descriptionNotASection", "[name]\nN\n[description]\n[values]\n1\n", "N", "", {}, {"1"}},
        LoadCase{"blankNameLine", "[name]\n\n[description]\nD\n[names]\n", "", "D", {}, {}},
        LoadCase{"namesUpToValues", "[names]\na\n\nb\n[values]\n1\n2\n3\n", "", "", {"a", "", "b"}, {"1", "2", "3"}},
        LoadCase{"textBeforeSectionsIgnored", "junk\n[name]\nN\n", "N", "", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DictionaryFile, MissingFileFailsButRemembersThePath)
{
    auto d = New<TCDictionary>();
    EXPECT_EQ(d->Load(path("none.dic")), -1);
    EXPECT_EQ(d->FName, path("none.dic"));
    write("file", "x");
    EXPECT_EQ(d->Save(path("file/x.dic")), -1);
}

TEST_F(DictionaryFile, LoadDictionariesReadsEveryDicFileOfTheFolder)
{
    dictionary("B", {"x"}, {"1"})->Save(path("Dic/b.dic"));
    dictionary("A", {"y"}, {"2"})->Save(path("Dic/a.dic"));
    write("Dic/readme.txt", "[name]\nC\n");
    TList<TCDictionary> dl;
    TLineList sdl;
    EXPECT_EQ(LoadDictionaries(path("Dic"), dl, sdl), 2);
    ASSERT_EQ(dl.Count(), 2);
    EXPECT_EQ(dl[0]->Name, "A");
    EXPECT_EQ(sdl.Text(), "A=0\r\nB=1\r\n");
}

TEST(LoadCDic, SelectedDictionariesTrimmedLowerCasedOnce)
{
    TList<TCDictionary> dl;
    dl.Add(dictionary("Organs", {" Heart ", "LIVER", "heart"}, {"H1", "L1", "h1 "}));
    dl.Add(dictionary("Drugs", {"Aspirin"}, {"A"}));
    dl.Add(dictionary("Organs", {"Liver", "Lung"}, {"L2", "P"}));
    TLineList sdl;
    sdl.Add("Organs=0");
    EXPECT_EQ(LoadCDic(dl, sdl, 0), "heart\r\nliver\r\nlung");
    EXPECT_EQ(LoadCDic(dl, sdl, 1), "h1\r\nl1\r\nl2\r\np");
    sdl.Add("Drugs=1");
    EXPECT_EQ(LoadCDic(dl, sdl, 0), "heart\r\nliver\r\nlung\r\naspirin");
    EXPECT_EQ(LoadCDic(dl, TLineList(), 0), "");
}

} // namespace
