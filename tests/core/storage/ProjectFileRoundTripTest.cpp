// The writer's document (element names, order, encodings) and write -> read -> write.
#include "LargeBase.h"
#include "StorageTestSupport.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

// For every element path, the names of the child elements of its first occurrence.
QMap<QString, QStringList> childOrder(const QByteArray& xml)
{
    QMap<QString, QStringList> out;
    QXmlStreamReader r(xml);
    QStringList path;
    std::vector<bool> recording;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString parentKey = path.join('/');
            if (!recording.empty() && recording.back())
                out[parentKey].append(r.name().toString());
            path.append(r.name().toString());
            const QString key = path.join('/');
            const bool first = !out.contains(key);
            if (first)
                out[key] = {};
            recording.push_back(first);
        } else if (r.isEndElement()) {
            path.removeLast();
            recording.pop_back();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

struct OrderCase {
    const char* path;
    const char* children;
};

class WriterElementOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(WriterElementOrder, ChildrenComeInTheFixedOrder)
{
    auto kb = richBase();
    kb->Tasks->Items(0)->K2 = std::make_shared<TObject>(); // so that K2 is written too
    static const QMap<QString, QStringList> order = childOrder(ProjectFile::ToBytes(*kb));
    const QString sub = QString::fromLatin1(GetParam().path);
    const QString path = QStringLiteral("Structure/KnowledgeBase") + (sub.isEmpty() ? QString() : '/' + sub);
    ASSERT_TRUE(order.contains(path)) << GetParam().path;
    EXPECT_EQ(order.value(path).join(' '), QString::fromLatin1(GetParam().children));
}

INSTANTIATE_TEST_SUITE_P(Elements, WriterElementOrder, ::testing::Values(
    OrderCase{"Vars/GlobalVar", "Name ShortName Description Value DataType"},
    OrderCase{"Templates/Template", "ID Name ShortName Description PackageName RootPackageName DrawParams Slots"},
    OrderCase{"Templates/Template/Slots/Slot", "Name ShortName Description Value DataType Constraint"},
    OrderCase{"Facts/Fact", "ID Name ShortName Mode Description PackageName RootPackageName DrawParams Slots"},
    OrderCase{"GRules/GRule", "ID Name ShortName Description PackageName RootPackageName DrawParams Conditions Actions"},
    OrderCase{"GRules/GRule/Conditions", "C0"},
    OrderCase{"GRules/GRule/Actions", "A0"},
    OrderCase{"Rules/Rule", "ID Name ShortName Description Salience CF PackageName RootPackageName DrawParams Conditions Actions"},
    OrderCase{"Rules/Rule/Conditions", "Condition Condition"},
    OrderCase{"Rules/Rule/Conditions/Condition", "Name Operator Fact"},
    OrderCase{"Rules/Rule/Actions/Action", "Name Operator Fact"},
    OrderCase{"Rules/Rule/Actions/Action/Fact", "ID Name ShortName Mode Description PackageName RootPackageName DrawParams Slots"},
    OrderCase{"Functions/Function", "ID Name ShortName Description DataType Body Arguments"},
    OrderCase{"Functions/Function/Arguments/Argument", "Name ShortName Description Value DataType Constraint"},
    OrderCase{"Tasks/Task", "ID Name Description PackageName RootPackageName Authors Creation_date Modification_date "
                            "Logo_file task_Ver Platfotm Fact K1 K2 CBRPResults DSP"},
    OrderCase{"Tasks/Task/DSP", "A C E Scales Marks Results"},
    OrderCase{"Tasks/Task/DSP/Scales/Node", "Name Content"},
    OrderCase{"FScales/FScale", "ID Name Description Min Max Len FType UnitsName DrawParams Terms"},
    OrderCase{"FScales/FScale/Terms", "FVar FVar"},
    OrderCase{"FScales/FScale/Terms/FVar", "ID Name Description ListOfValues FScaleName UnitsName FType DrawParams Len"},
    OrderCase{"TempPackageList/Package", "ID Name ID_Root ID2"},
    OrderCase{"", "ID Name ShortName Kind Description Vars Templates Facts GRules Rules Functions Tasks FScales "
                  "TempPackageList FactPackageList RulePackageList GRulePackageList"}));

TEST(ProjectFileWriter, EmptyBaseIsTheBareStructure)
{
    auto kb = freshBase();
    kb->ID = QStringLiteral("42");
    kb->Name = QStringLiteral("Empty");
    EXPECT_EQ(ProjectFile::ToBytes(*kb),
              QByteArray("<Structure><KnowledgeBase><ID>42</ID><Name>Empty</Name><ShortName/><Kind>0</Kind>"
                         "<Description/><Vars/><Templates/><Facts/><GRules/><Rules/><Functions/><Tasks/><FScales/>"
                         "<TempPackageList/><FactPackageList/><RulePackageList/><GRulePackageList/>"
                         "</KnowledgeBase></Structure>"));
}

TEST(ProjectFileWriter, EmptyBaseReadsBackWithItsOwnFieldsAndNoElements)
{
    auto kb = freshBase();
    kb->ID = QStringLiteral("777");
    kb->Name = QStringLiteral("N");
    kb->ShortName = QStringLiteral("SN");
    kb->Kind = 1;
    kb->Description = QStringLiteral("D");
    auto back = freshBase();
    ASSERT_EQ(ProjectFile::ReadBytes(ProjectFile::ToBytes(*kb), *back), 0);
    EXPECT_EQ(back->ID, "777");
    EXPECT_EQ(back->Name, "N");
    EXPECT_EQ(back->ShortName, "SN");
    EXPECT_EQ(back->Kind, 1);
    EXPECT_EQ(back->Description, "D");
    EXPECT_EQ(back->Templates->Count() + back->Facts->Count() + back->Rules->Count() + back->GRules->Count()
                  + back->Vars->Count() + back->Functions->Count() + back->Tasks->Count() + back->FScales->Count()
                  + back->TempPackageList->Count() + back->RulePackageList->Count(),
              0);
}

TEST(ProjectFileWriter, EscapesMarkupAndKeepsCarriageReturnsAsReferences)
{
    auto kb = richBase();
    const QByteArray xml = ProjectFile::ToBytes(*kb);
    EXPECT_TRUE(xml.contains("<Name>\xD0\x94\xD0\xB8\xD0\xB0\xD0\xB3\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8\xD0\xBA\xD0\xB0 "
                             "&lt;\xD0\xB0\xD0\xB2\xD1\x82\xD0\xBE&gt; &amp; Co</Name>"));
    // Line lists: every line followed by CR LF.
    EXPECT_TRUE(xml.contains("<DrawParams>X=10&#13;\nY=20&#13;\n</DrawParams>"));
    EXPECT_TRUE(xml.contains("<ListOfValues>0=1&#13;\n50=0&#13;\n</ListOfValues>"));
    EXPECT_FALSE(xml.startsWith("<?xml"));
    EXPECT_FALSE(xml.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(xml.contains('\r'));
}

TEST(ProjectFileRoundTrip, RichBaseGivesIdenticalBytesAndEqualContent)
{
    auto kb = richBase();
    const QByteArray first = ProjectFile::ToBytes(*kb);
    auto back = freshBase();
    ASSERT_EQ(ProjectFile::ReadBytes(first, *back, QStringLiteral("x.ekb")), 0);
    EXPECT_EQ(ProjectFile::ToBytes(*back), first);

    EXPECT_EQ(back->FileName, "x.ekb");
    EXPECT_EQ(back->Description, kb->Description); // CR, LF, CR LF and tab survive
    const TTask* task = back->Tasks->Items(0);
    EXPECT_EQ(task->K1, back.get());
    ASSERT_TRUE(task->DSST);
    ASSERT_EQ(task->DSST->S->Count(), 1);
    EXPECT_EQ(task->DSST->S->ObjectAs<TLineList>(0)->Values("y"), "2");
    const TGRule* g = back->GRules->Items(0);
    ASSERT_EQ(g->Conditions->Count(), 1);
    EXPECT_EQ(g->Conditions->Items(0)->SlotCount(), 2); // a copy of the base template
    EXPECT_EQ(g->Conditions->Items(0)->Name, QString::fromUtf8("Двигатель"));
    EXPECT_NE(g->Conditions->Items(0), back->Templates->Items(0));
    const TTmObj* pkg = back->FactPackageList->ObjectAs<TTmObj>(0);
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(back->FactPackageList->Strings(0), "200=Readings");
    EXPECT_EQ(pkg->ID_Root, "199");
    EXPECT_EQ(pkg->ID2, 11);
    EXPECT_EQ(back->FScales->Items(0)->Term(0)->Len, 2);
    EXPECT_EQ(back->Rules->Items(0)->Conditions->Items(1)->Operator, "or");
    EXPECT_EQ(back->Rules->Items(0)->Conditions->Items(0)->Fact->Slot(0)->Constraint, ">");
}

TEST(ProjectFileRoundTrip, GeneratedBaseThroughFilesGivesIdenticalBytes)
{
    QTemporaryDir dir;
    auto kb = MakeLargeBase(LargeBaseParams::Scaled(0.01));
    const QString a = dir.filePath("a.ekb");
    const QString b = dir.filePath("b.ekb");
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, a), 0);
    auto back = freshBase();
    ASSERT_EQ(ProjectFile::ReadQuiet(a, *back), 0);
    EXPECT_EQ(back->Facts->Count(), kb->Facts->Count());
    EXPECT_EQ(back->Rules->Count(), kb->Rules->Count());
    ASSERT_EQ(ProjectFile::WriteQuiet(*back, b), 0);
    EXPECT_TRUE(readAll(a) == readAll(b));
}

TEST(ProjectFileRoundTrip, WriteShowsSuccessWithTheBaseName)
{
    MessageLog log;
    QTemporaryDir dir;
    auto kb = fixture::base(QStringLiteral("Cars"));
    ASSERT_EQ(ProjectFile::Write(*kb, dir.filePath("cars.ekb")), 0);
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0].first, TMessageKind::Information);
    EXPECT_EQ(log.shown[0].second, "The knowledge base: Carsis successfully saved");
    EXPECT_EQ(kb->FileName, QString()); // the save commands keep FileName, not the writer
}

TEST(ProjectFileMessages, AreLookedUpInLanguageFile012)
{
    const auto previous = Translation::SetLookup([](int file, const QString& key) {
        return file == 12 ? QStringLiteral("<%1>").arg(key) : QString();
    });
    MessageLog log;
    QTemporaryDir dir;
    auto kb = fixture::base(QStringLiteral("B"));
    EXPECT_EQ(ProjectFile::Write(*kb, dir.filePath("b.ekb")), 0);
    EXPECT_EQ(ProjectFile::Write(*kb, dir.path()), -1);
    EXPECT_EQ(ProjectFile::Read(dir.filePath("none.ekb"), *kb), -1);
    Translation::SetLookup(previous);
    ASSERT_EQ(log.shown.size(), 3u);
    EXPECT_EQ(log.shown[0].second, "<The knowledge base: >B<is successfully saved>");
    EXPECT_TRUE(log.shown[1].second.startsWith("<Sorry, there was an error while saving the knowledge base (project)>\n<File>: " +
                                                 dir.path() + "\n<Reason>: "))
        << log.shown[1].second.toStdString();
    EXPECT_TRUE(log.shown[2].second.startsWith(QString::fromUtf8("<Выбран неверный файл>\n<File>: ") +
                                                 dir.filePath("none.ekb") + "\n<Reason>: "))
        << log.shown[2].second.toStdString();
}

} // namespace
