// The reader's element rules: what is filled in, what is ignored, what accumulates.
#include "StorageTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

QByteArray doc(const char* inner, const char* kind = "0")
{
    return QByteArray("<Structure><KnowledgeBase><ID>7</ID><Name>n</Name><ShortName>s</ShortName><Kind>") + kind
         + "</Kind>" + inner + "</KnowledgeBase></Structure>";
}

std::unique_ptr<TKnowledgeBase> read(const QByteArray& bytes)
{
    auto kb = freshBase();
    EXPECT_EQ(ProjectFile::ReadBytes(bytes, *kb), 0);
    return kb;
}

TEST(ProjectFileReader, MissingBaseIdGetsMillisecondsOfTheYear)
{
    auto kb = read("<Structure><KnowledgeBase><Kind>1</Kind></KnowledgeBase></Structure>");
    ASSERT_FALSE(kb->ID.isEmpty());
    bool digits = false;
    kb->ID.toLongLong(&digits);
    EXPECT_TRUE(digits) << kb->ID.toStdString();
    EXPECT_EQ(kb->Kind, 1);
}

TEST(ProjectFileReader, BaseThatWasNeverInitialisedGetsItsLists)
{
    TKnowledgeBase kb;
    ASSERT_EQ(ProjectFile::ReadBytes(doc("<Templates><Template/></Templates>"), kb), 0);
    EXPECT_EQ(kb.Templates->Count(), 1);
    EXPECT_EQ(kb.ID, "7");
}

TEST(ProjectFileReader, DocumentElementNameAndMemberNamesAreNotChecked)
{
    auto kb = read("<Anything><KnowledgeBase><Kind> 1 </Kind><Templates><X><ShortName>a</ShortName></X>"
                   "<!-- a note --><Template><ShortName>b</ShortName></Template></Templates></KnowledgeBase></Anything>");
    ASSERT_EQ(kb->Templates->Count(), 2);
    EXPECT_EQ(kb->Templates->Items(0)->ShortName, "a");
    EXPECT_EQ(kb->Templates->Items(1)->ShortName, "b");
}

TEST(ProjectFileReader, FirstOfTwoEqualChildrenCounts)
{
    auto kb = read(doc("<Templates><Template><Name>first</Name><Name>second</Name></Template></Templates>"));
    EXPECT_EQ(kb->Templates->Items(0)->Name, "first");
}

TEST(ProjectFileReader, BlankOnlyTextIsKept)
{
    auto kb = read("<Structure><KnowledgeBase><Kind>0</Kind><Description>   </Description></KnowledgeBase></Structure>");
    EXPECT_EQ(kb->Description, "   ");
}

struct PriorityCase {
    const char* salience;
    const char* cf;
    const char* expectedSalience;
    const char* expectedCf;
};

class RulePriority : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(RulePriority, BlankBecomesOne)
{
    const QByteArray inner = QByteArray("<Rules><Rule>") + GetParam().salience + GetParam().cf + "</Rule></Rules>";
    auto kb = read(doc(inner.constData()));
    EXPECT_EQ(kb->Rules->Items(0)->Salience, QString::fromLatin1(GetParam().expectedSalience));
    EXPECT_EQ(kb->Rules->Items(0)->CF, QString::fromLatin1(GetParam().expectedCf));
}

INSTANTIATE_TEST_SUITE_P(Cases, RulePriority, ::testing::Values(
    PriorityCase{"<Salience>   </Salience>", "<CF>\t</CF>", "1", "1"},
    PriorityCase{"", "", "1", "1"},
    PriorityCase{"<Salience/>", "<CF></CF>", "1", "1"},
    PriorityCase{"<Salience> 5 </Salience>", "<CF>0.7</CF>", " 5 ", "0.7"}));

TEST(ProjectFileReader, ConditionNameIsNotReadAndMissingFactIsEmpty)
{
    auto kb = read(doc("<Rules><Rule><Conditions><Condition><Name>ignored</Name><Operator>or</Operator>"
                       "<Fact><Name>f</Name><ShortName>t</ShortName></Fact></Condition></Conditions>"
                       "<Actions><Action><Operator>add</Operator></Action></Actions></Rule></Rules>"));
    const TRule* r = kb->Rules->Items(0);
    EXPECT_EQ(r->Conditions->Items(0)->Operator, "or");
    EXPECT_EQ(r->Conditions->Items(0)->Fact->Name, "f");
    ASSERT_TRUE(r->Actions->Items(0)->Fact);
    EXPECT_TRUE(r->Actions->Items(0)->Fact->ShortName.isEmpty());
    ASSERT_TRUE(r->Actions->Items(0)->Fact->Slots); // created with Init
}

TEST(ProjectFileReader, RuleTemplateDropsComponentsWithoutTemplateSilently)
{
    MessageLog log;
    auto kb = read(doc("<Templates><Template><Name>Engine</Name><ShortName>engine</ShortName><Slots><Slot>"
                       "<ShortName>t</ShortName></Slot></Slots></Template></Templates>"
                       "<GRules><GRule><Conditions><C0>engine</C0><C1>missing</C1></Conditions>"
                       "<Actions><A0>later</A0></Actions></GRule></GRules>"));
    const TGRule* g = kb->GRules->Items(0);
    ASSERT_EQ(g->Conditions->Count(), 1);
    EXPECT_EQ(g->Conditions->Items(0)->ShortName, "engine");
    EXPECT_EQ(g->Conditions->Items(0)->Name, "Engine");
    EXPECT_EQ(g->Conditions->Items(0)->Slot(0)->ShortName, "t");
    EXPECT_TRUE(g->Conditions->Items(0)->ID.isEmpty());
    EXPECT_EQ(g->Actions->Count(), 0);
    EXPECT_TRUE(log.shown.empty());
}

TEST(ProjectFileReader, ScaleAndTermLengthsComeFromWhatWasRead)
{
    auto kb = read(doc("<FScales><FScale><ID>  S004 </ID><Len>9</Len><Terms>"
                       "<FVar><ID> V001</ID><Name>a</Name><Len>7</Len><ListOfValues>0=1\r\n1=0\r\n2=0</ListOfValues></FVar>"
                       "<FVar><Name>b</Name></FVar><FVar><Name>c</Name></FVar></Terms></FScale></FScales>"));
    const TFScale* s = kb->FScales->Items(0);
    EXPECT_EQ(s->ID, "S004");
    EXPECT_EQ(s->Len, 3);
    ASSERT_EQ(s->TermCount(), 3);
    EXPECT_EQ(s->ListOfValues->Strings(1), "b");
    EXPECT_EQ(s->Term(0)->ID, "V001");
    EXPECT_EQ(s->Term(0)->Len, 3);
    EXPECT_EQ(s->Term(1)->Len, 0);
}

TEST(ProjectFileReader, LineListsSplitAtCrLfLoneCrAndLoneLf)
{
    auto kb = read(doc("<Templates><Template><DrawParams>a=1&#13;\nb=2&#13;c=3\nd=4</DrawParams></Template></Templates>"));
    const TLineList& l = *kb->Templates->Items(0)->DrawParams;
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Values("c"), "3");
    EXPECT_EQ(l.Values("d"), "4");
}

TEST(ProjectFileReader, GlobalVariableIdIsNotStoredAndStandAloneFuzzyVariablesAreNotWritten)
{
    auto kb = fixture::base();
    auto v = std::make_shared<TGlobalVar>();
    v->ID = QStringLiteral("X1");
    v->Name = QStringLiteral("g");
    kb->Vars->Add(v);
    auto fv = New<TFVar>();
    fv->Name = QStringLiteral("loose");
    kb->FVars->Add(fv);
    auto back = read(ProjectFile::ToBytes(*kb));
    EXPECT_TRUE(back->Vars->Items(0)->ID.isEmpty());
    EXPECT_EQ(back->FVars->Count(), 0);
}

TEST(ProjectFileReader, StandAloneFuzzyVariablesAreReadWhenPresent)
{
    auto kb = read(doc("<FVars><FVar><ID> V9 </ID><Name>x</Name><ListOfValues>1=0</ListOfValues></FVar></FVars>"));
    ASSERT_EQ(kb->FVars->Count(), 1);
    EXPECT_EQ(kb->FVars->Items(0)->ID, "V9");
    EXPECT_EQ(kb->FVars->Items(0)->Len, 1);
}

TEST(ProjectFileReader, TaskAlwaysGetsAQueryCaseAndADecisionTable)
{
    auto kb = read(doc("<Tasks><Task><ID>P001</ID><K1>somewhere-else</K1><K2>dump</K2></Task>"
                       "<Task><ID>P002</ID><DSP><A>x&#13;\ny&#13;\n</A><Marks><Node><Name>m</Name>"
                       "<Content>k=1</Content></Node></Marks></DSP></Task></Tasks>"));
    const TTask* a = kb->Tasks->Items(0);
    ASSERT_TRUE(a->F1);
    EXPECT_TRUE(a->F1->ShortName.isEmpty());
    EXPECT_EQ(a->K1, kb.get()); // whatever ID was stored
    EXPECT_FALSE(a->K2);
    ASSERT_TRUE(a->DSST);
    EXPECT_EQ(a->DSST->A->Count(), 0);
    const TTask* b = kb->Tasks->Items(1);
    EXPECT_EQ(b->K1, nullptr);
    EXPECT_EQ(b->DSST->A->Count(), 2);
    ASSERT_EQ(b->DSST->Marks->Count(), 1);
    EXPECT_EQ(b->DSST->Marks->Strings(0), "m");
    EXPECT_EQ(b->DSST->Marks->ObjectAs<TLineList>(0)->Values("k"), "1");
}

TEST(ProjectFileReader, SecondReadReplacesElementsButAccumulatesTheRest)
{
    auto kb = freshBase();
    const QByteArray bytes = ProjectFile::ToBytes(*richBase());
    ASSERT_EQ(ProjectFile::ReadBytes(bytes, *kb), 0);
    ASSERT_EQ(ProjectFile::ReadBytes(bytes, *kb), 0);
    EXPECT_EQ(kb->Templates->Count(), 2);
    EXPECT_EQ(kb->Facts->Count(), 1);
    EXPECT_EQ(kb->Rules->Count(), 1);
    EXPECT_EQ(kb->Vars->Count(), 1);
    EXPECT_EQ(kb->GRules->Count(), 2);
    EXPECT_EQ(kb->Functions->Count(), 2);
    EXPECT_EQ(kb->Tasks->Count(), 2);
    EXPECT_EQ(kb->FScales->Count(), 2);
    EXPECT_EQ(kb->TempPackageList->Count(), 2);
}

// --- filling an empty data type, on reading and on writing, in the user's locale

struct DataTypeCase {
    const char* locale;
    const char* value;
    const char* expected;
};

class EmptyDataType : public ::testing::TestWithParam<DataTypeCase> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale))); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_P(EmptyDataType, IsFilledOnWritingInMemoryToo)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ("T001", "t", {{"s", QString::fromUtf8(GetParam().value)}}));
    const QByteArray xml = ProjectFile::ToBytes(*kb);
    const QString expected = QString::fromLatin1(GetParam().expected);
    EXPECT_EQ(kb->Templates->Items(0)->Slot(0)->DataType, expected);
    EXPECT_TRUE(xml.contains("<DataType>" + expected.toLatin1() + "</DataType>"));
}

TEST_P(EmptyDataType, IsFilledOnReading)
{
    const QByteArray inner = QByteArray("<Facts><Fact><Slots><Slot><Value>") + GetParam().value
                           + "</Value><DataType/></Slot></Slots></Fact></Facts>";
    auto kb = read(doc(inner.constData()));
    EXPECT_EQ(kb->Facts->Items(0)->Slot(0)->DataType, QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Locales, EmptyDataType, ::testing::Values(
    DataTypeCase{"ru_RU", "12,5", "Number"},
    DataTypeCase{"en_US", "12,5", "String"},
    DataTypeCase{"en_US", "12.5", "Number"},
    DataTypeCase{"de_DE", "12.5", "String"},
    DataTypeCase{"en_US", "1,234", "String"},
    DataTypeCase{"en_US", " -3e2 ", "Number"},
    DataTypeCase{"en_US", "", "String"},
    DataTypeCase{"en_US", "nan", "String"},
    DataTypeCase{"en_US", "ok;fault", "String"}));

TEST(ProjectFileWriter, ArgumentsAreWrittenAsTheyAre)
{
    auto kb = fixture::base();
    auto fn = New<TFunct>();
    auto arg = std::make_shared<TArgument>();
    arg->Value = QStringLiteral("5");
    fn->Args->Add(arg);
    kb->Functions->Add(fn);
    const QByteArray xml = ProjectFile::ToBytes(*kb);
    EXPECT_TRUE(xml.contains("<Value>5</Value><DataType/>"));
    EXPECT_TRUE(read(xml)->Functions->Items(0)->Args->Items(0)->DataType.isEmpty());
}

TEST(ProjectFileWriter, ScaleWithoutIdGetsOneInMemoryToo)
{
    auto kb = fixture::base();
    kb->FScales->Add(fixture::scale("S002", "a", {}));
    kb->FScales->Add(fixture::scale("", "b", {}));
    const QByteArray xml = ProjectFile::ToBytes(*kb);
    EXPECT_EQ(kb->FScales->Items(1)->ID, "S003");
    EXPECT_TRUE(xml.contains("<ID>S003</ID>"));
}

TEST(ProjectFileWriter, PackageNameComesFromItsLine)
{
    auto kb = fixture::base();
    auto p = package("11", "Old name", "", 0);
    kb->TempPackageList->AddObject(QStringLiteral("11=Renamed"), p);
    kb->RulePackageList->Add(QStringLiteral("12=Without object"));
    const QByteArray xml = ProjectFile::ToBytes(*kb);
    EXPECT_EQ(p->Name, "Renamed");
    EXPECT_TRUE(xml.contains("<Package><ID>11</ID><Name>Renamed</Name><ID_Root/><ID2>0</ID2></Package>"));
    EXPECT_TRUE(xml.contains("<Package><ID>12</ID><Name>Without object</Name><ID_Root/><ID2>3</ID2></Package>"));
}

TEST(ProjectFileWriter, TaskWritesOptionalPartsOnlyWhenSet)
{
    auto kb = fixture::base();
    kb->Tasks->Add(New<TTask>());
    QByteArray xml = ProjectFile::ToBytes(*kb);
    EXPECT_TRUE(xml.contains("<Platfotm/><CBRPResults/></Task>"));
    TTask* t = kb->Tasks->Items(0);
    t->K2 = std::make_shared<TObject>();
    t->K1 = kb.get();
    kb->ID = QStringLiteral("99");
    xml = ProjectFile::ToBytes(*kb);
    EXPECT_TRUE(xml.contains("<Platfotm/><K1>99</K1><K2>dump</K2><CBRPResults/></Task>"));
}

} // namespace
