// The rule-template library: one line into one rule template, a whole file into a base,
// and the library shipped with the program.
#include "../storage/FileFixture.h"
#include "ModelBuilders.h"
#include "storage/TextFile.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using fixture::templ;

std::unique_ptr<TKnowledgeBase> baseWith(const QStringList& templates)
{
    auto kb = fixture::base();
    for (const QString& t : templates)
        kb->Templates->Add(templ(kb->NewID("T"), t, {{t.toLower() + "-slot", "a;b"}}));
    return kb;
}

QString components(const TList<TTemplate>& list)
{
    QStringList out;
    for (const auto& c : list)
        out << c->ShortName;
    return out.join(',');
}

struct LineCase {
    const char* line;
    int rc;
    const char* shortName;
    const char* name;
    const char* conditions;
    const char* actions;
};

class LoadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LoadLine, FillsTheRuleTemplate)
{
    const auto kb = baseWith({"client", "loan", "decision"});
    auto g = New<TGRule>();
    const LineCase& c = GetParam();
    EXPECT_EQ(g->Load(QString::fromUtf8(c.line), kb.get()), c.rc);
    EXPECT_EQ(g->ShortName, QString::fromUtf8(c.shortName));
    EXPECT_EQ(g->Name, QString::fromUtf8(c.name));
    EXPECT_EQ(components(*g->Conditions), c.conditions);
    EXPECT_EQ(components(*g->Actions), c.actions);
    EXPECT_EQ(g->Description, "");
    if (g->Conditions->Count() > 0) {
        EXPECT_EQ((*g->Conditions)[0]->ID, "") << "component identifiers are filled later";
        EXPECT_EQ((*g->Conditions)[0]->Slot(0)->Value, "a;b");
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LoadLine, ::testing::Values(
    LineCase{"risk=Risk rule:client,loan:decision", 0, "risk", "Risk_rule", "client,loan", "decision"},
    LineCase{"risk=Risk:client,absent,loan:absent", 0, "risk", "Risk", "client,loan", ""},
    LineCase{"risk=Risk:client, loan:decision", 0, "risk", "Risk", "client", "decision"},
    LineCase{"risk=a=b:client::extra", 0, "risk", "a=b", "client", ""},
    LineCase{"plain:loan:decision", 0, "plain", "plain", "loan", "decision"},
    LineCase{"\"q=Has: colon\":\"client\":decision", 0, "q", "Has:_colon", "client", "decision"},
    LineCase{"\"q=Say \"\"hi\"\"\":loan:decision", 0, "q", "Say_\"hi\"", "loan", "decision"},
    LineCase{"risk=Risk:client", -1, "[Error]", "Loading rule error", "", ""},
    LineCase{"no fields at all", -1, "[Error]", "Loading rule error", "", ""}));

class LibraryFile : public FileFixture {
protected:
    QString file(const QStringList& lines)
    {
        return write("rules.cfg", (lines.join("\r\n") + "\r\n").toUtf8());
    }
};

TEST_F(LibraryFile, PackagesCommentsAndRuleTemplates)
{
    auto kb = baseWith({"client", "loan", "decision"});
    kb->GRules->Add(fixture::grule("G004", {}, {}));
    const QString path = file({
        "; a comment:client:decision",  // 0
        "[section]:client:decision",    // 1
        "#Credit",                      // 2
        "good=Good:client:decision",    // 3
        "a line without fields",        // 4
        "##Sub #1",                     // 5
        "after=After sub:loan:decision  ", // 6
        "   ",                          // 7
        "#Other",                       // 8
        "lost=Lost:absent:decision",    // 9
        "half=Half:client:absent",      // 10
        "last=Last:loan:decision",      // 11
    });
    const qint64 before = TKnowledgeBase::SecondsOfYear();
    ASSERT_EQ(kb->LoadGRules(path), 0);
    const qint64 after = TKnowledgeBase::SecondsOfYear();

    ASSERT_EQ(kb->GRulePackageList->Count(), 3);
    const auto* credit = kb->GRulePackageList->ObjectAs<TTmObj>(0);
    const auto* sub = kb->GRulePackageList->ObjectAs<TTmObj>(1);
    const auto* other = kb->GRulePackageList->ObjectAs<TTmObj>(2);
    ASSERT_TRUE(credit && sub && other);
    const qint64 base = credit->ID.toLongLong() - 2;
    EXPECT_GE(base, before);
    EXPECT_LE(base, after);
    EXPECT_EQ(sub->ID.toLongLong(), base + 5) << "the identifier adds the line number";
    EXPECT_EQ(other->ID.toLongLong(), base + 8);
    EXPECT_EQ(kb->GRulePackageList->Strings(0), credit->ID + "=Credit");
    EXPECT_EQ(sub->Name, "Sub 1");
    EXPECT_EQ(sub->ID_Root, credit->ID);
    EXPECT_EQ(other->ID_Root, "");
    for (const auto* p : {credit, sub, other})
        EXPECT_EQ(p->ID2, 2);

    QStringList loaded;
    for (const auto& g : *kb->GRules)
        loaded << g->ID + " " + g->ShortName + " " + g->PackageName;
    EXPECT_EQ(loaded, QStringList({"G004 G004 ", "G005 good " + credit->ID, "G006 after " + credit->ID,
                                   "G007 last " + other->ID}))
        << "a malformed line and rule templates without conditions or actions are dropped; "
           "a sub-package line does not change the package of what follows";
}

TEST_F(LibraryFile, MissingFileLoadsNothing)
{
    auto kb = baseWith({"client"});
    EXPECT_EQ(kb->LoadGRules(path("absent.cfg")), -1);
    EXPECT_EQ(kb->GRules->Count(), 0);
    EXPECT_EQ(kb->GRulePackageList->Count(), 0);
}

TEST_F(LibraryFile, ByteOrderMarkAndWindows1251)
{
    auto kb = baseWith({"Klient", "Reshenie"});
    write("utf8.cfg", "\xEF\xBB\xBF#\xD0\x9A\xD1\x80\xD0\xB5\xD0\xB4\xD0\xB8\xD1\x82\r\nr=\xD0\x9F:Klient:Reshenie\r\n");
    ASSERT_EQ(kb->LoadGRules(path("utf8.cfg")), 0);
    write("cp1251.cfg", "#\xCA\xF0\xE5\xE4\xE8\xF2\r\nr=\xCF:Klient:Reshenie\r\n");
    ASSERT_EQ(kb->LoadGRules(path("cp1251.cfg")), 0);
    ASSERT_EQ(kb->GRules->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(kb->GRulePackageList->ValueFromIndex(i), QString::fromUtf8("Кредит"));
        EXPECT_EQ((*kb->GRules)[i]->Name, QString::fromUtf8("П"));
    }
}

// The library shipped in the program folder: every rule-template line loads in a base that
// has all the templates it names, and a base with some of them gets the fitting ones.
class ShippedLibrary : public ::testing::Test {
protected:
    const QString path = QStringLiteral(ORVX_SOURCE_DIR "/resources/Config/rules.cfg");
    QStringList ruleLines;
    QStringList names;

    void SetUp() override
    {
        QStringList lines;
        ASSERT_EQ(TextFile::ReadLines(path, lines), 0);
        for (const QString& l : lines) {
            if (l.trimmed().isEmpty() || QString(";[#").contains(l.at(0)))
                continue;
            ruleLines << l;
            const QStringList fields = l.split(':');
            ASSERT_EQ(fields.size(), 3) << l.toStdString();
            names << fields[1].split(',') << fields[2].split(',');
        }
        names.removeDuplicates();
    }
};

TEST_F(ShippedLibrary, EveryLineLoadsWhenItsTemplatesExist)
{
    auto kb = baseWith(names);
    ASSERT_EQ(kb->LoadGRules(path), 0);
    ASSERT_EQ(kb->GRules->Count(), ruleLines.size());
    EXPECT_GE(kb->GRulePackageList->Count(), 3);
    for (const auto& g : *kb->GRules) {
        EXPECT_FALSE(g->PackageName.isEmpty()) << g->ShortName.toStdString();
        EXPECT_EQ(kb->IndexOfGRuleByName(g->ShortName), kb->GRules->IndexOf(g.get())) << "service names are unique";
    }
}

TEST_F(ShippedLibrary, EnglishAndRussianBasesGetTheFittingRuleTemplates)
{
    auto english = baseWith({"Patient", "Symptom", "Diagnosis", "Treatment"});
    ASSERT_EQ(english->LoadGRules(path), 0);
    QStringList shapes;
    for (const auto& g : *english->GRules)
        shapes << g->GetRUID();
    EXPECT_EQ(shapes, QStringList({"Patient+Symptom>Diagnosis", "Patient+Diagnosis>Treatment"}));

    auto russian = baseWith({"Neispravnost", "Prichina", "Remont"});
    ASSERT_EQ(russian->LoadGRules(path), 0);
    shapes.clear();
    for (const auto& g : *russian->GRules)
        shapes << g->GetRUID();
    EXPECT_EQ(shapes, QStringList({"Neispravnost>Prichina", "Neispravnost+Prichina>Remont"}));
}

} // namespace
