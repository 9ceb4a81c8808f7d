// The canonical tables import: entities, attributes and relationships from hand-made files,
// value lists, instances, and files it cannot read.
#include "exchange/sheaf/CanonicalTables.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/ProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own freshly initialised base and its own temporary folder, so files written
// by one test are never seen by another; the folder and everything in it are removed with the
// fixture.
class CanonicalTablesTest : public ::testing::Test {
protected:
    CanonicalTablesTest() { kb.Init(); }

    // Joins the lines with CRLF, ends the file with one more CRLF and writes UTF-8. For example,
    // {kHeader, "5;Car|Audi;Speed"} becomes "DATA;ROW;COLUMN\r\n5;Car|Audi;Speed\r\n". A failed
    // open is reported with EXPECT rather than ASSERT, so the helper still returns the path.
    QString write(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join("\r\n") + "\r\n").toUtf8());
        return path;
    }
    // Linear search by Name that returns the first match, or nullptr when none matches. The
    // pointer is borrowed from the base's list and stays valid only while kb keeps that template.
    const TTemplate* templateNamed(const QString& name) const
    {
        for (const auto& t : *kb.Templates)
            if (t->Name == name)
                return t.get();
        return nullptr;
    }
    static QString valueOf(const TTemplate& t, const QString& slot)
    {
        const int i = t.GetSlotByName(slot);
        return i < 0 ? QStringLiteral("<none>") : t.Slot(i)->Value;
    }

    QTemporaryDir dir;
    TKnowledgeBase kb;
};

// The header row most files start with; it adds no template by itself.
const QString kHeader = QStringLiteral("DATA;ROW;COLUMN");

} // namespace

// With instances requested and only a header, nothing is counted, the result is still Ok, and
// neither rules nor rule templates appear.
TEST_F(CanonicalTablesTest, AHeaderAloneCreatesNothing)
{
    const QString f = write("empty.csv", {kHeader});
    TFormatResult r;
    EXPECT_EQ(CanonicalTables::LoadFromCSVFile(kb, f, true, &r), 0);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(kb.GRules->Count(), 0);
    EXPECT_EQ(kb.Rules->Count(), 0);
}

// "5;Car|Audi;Speed" gives entity Car with name value Audi and attribute Speed valued 5.
// "2;Car|Audi;Owner|Age" gives a second template Owner with slot Age, linked to Car. The count is
// 2 because two templates are touched. Every value list ends with ';', and descriptions are the
// file name, "::" and the name.
TEST_F(CanonicalTablesTest, EntitiesAttributesAndRelationships)
{
    const QString f = write("cars.csv", {kHeader, "5;Car|Audi;Speed", "2;Car|Audi;Owner|Age"});
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, f, false), 2);
    const TTemplate* car = templateNamed("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Description, "cars.csv::Car");
    EXPECT_TRUE(car->ID.startsWith('T'));
    ASSERT_EQ(car->SlotCount(), 2);
    EXPECT_EQ(car->Slot(0)->Name, "Name");
    EXPECT_EQ(car->Slot(0)->Value, "Audi;");
    EXPECT_EQ(car->Slot(0)->DataType, "String");
    EXPECT_EQ(car->Slot(1)->Name, "Speed");
    EXPECT_EQ(car->Slot(1)->Value, "5;");
    EXPECT_EQ(car->Slot(1)->Description, "cars.csv::Speed");
    const TTemplate* owner = templateNamed("Owner");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(valueOf(*owner, "Age"), "2;");
    // Each relationship becomes one rule template, named "has_a_" plus its own ID. The entity is
    // its condition and the related template is its action.
    ASSERT_EQ(kb.GRules->Count(), 1);
    const TGRule& g = *(*kb.GRules)[0];
    EXPECT_EQ(g.Name, "has_a_" + g.ID);
    ASSERT_EQ(g.Conditions->Count(), 1);
    EXPECT_EQ((*g.Conditions)[0], car);
    ASSERT_EQ(g.Actions->Count(), 1);
    EXPECT_EQ((*g.Actions)[0], owner);
    EXPECT_EQ(kb.Rules->Count(), 0) << "no instances asked for";
}

// Values are compared whole, not as substrings. "1" is kept after "21", and "2" is kept beside
// "21". The repeated "21" is listed only once, and first-seen order is kept: {"21","21","2"} gives
// "21;2;".
TEST_F(CanonicalTablesTest, AValueContainedInAnotherIsStillListed)
{
    struct Case {
        QStringList values;
        QString list;
    };
    for (const Case& c : {Case{{"1", "21"}, "1;21;"}, Case{{"21", "1"}, "21;1;"}, Case{{"21", "21", "2"}, "21;2;"}}) {
        TKnowledgeBase fresh;
        fresh.Init();
        QStringList lines{kHeader};
        for (const QString& v : c.values)
            lines << v + ";Car|Audi;Speed";
        ASSERT_EQ(CanonicalTables::LoadFromCSVFile(fresh, write("values.csv", lines), false), 1);
        EXPECT_EQ(valueOf(*(*fresh.Templates)[0], "Speed"), c.list);
    }
}

// Both files feed one base. b.csv returns 2 because the count includes Car, which the call extends
// rather than makes, as well as Owner.
TEST_F(CanonicalTablesTest, TwoFilesExtendTheSameTemplates)
{
    const QString a = write("a.csv", {kHeader, "5;Car|Audi;Speed"});
    const QString b = write("b.csv", {kHeader, "900;Car|Audi;Mass", "3;Car|Audi;Owner|Age"});
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, a, false), 1);
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, b, false), 2);
    const TTemplate* car = templateNamed("Car");
    ASSERT_NE(car, nullptr);
    // The description set by the first file that made Car is kept; b.csv does not overwrite it.
    EXPECT_EQ(car->Description, "a.csv::Car");
    EXPECT_EQ(valueOf(*car, "Mass"), "900;");
    // The relationship made by b.csv yields exactly one rule template with one action, not one per
    // file.
    EXPECT_EQ(kb.GRules->Count(), 1);
    EXPECT_EQ((*kb.GRules)[0]->Actions->Count(), 1);
}

// With instances requested, each entity instance (Audi, BMW) becomes a rule. Only Car is a
// template here, so the count is 1.
TEST_F(CanonicalTablesTest, InstancesBecomeRules)
{
    const QString f = write("cars.csv", {kHeader, "5;Car|Audi;Speed", "7;Car|BMW;Speed"});
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, f, true), 1);
    ASSERT_EQ(kb.Rules->Count(), 2);
    const TGRule& g = *(*kb.GRules)[0];
    const char* names[] = {"Audi", "BMW"};
    const char* speeds[] = {"5", "7"};
    for (int i = 0; i < 2; ++i) {
        const TRule& r = *(*kb.Rules)[i];
        // Rule names are the first rule template's name, a dash and the rule's own ID. The short
        // name equals the full name.
        EXPECT_EQ(r.Name, g.Name + "-" + r.ID);
        EXPECT_EQ(r.ShortName, r.Name);
        ASSERT_EQ(r.Conditions->Count(), 1);
        // The single condition's fact holds the instance name in slot 0 and that instance's value
        // in slot 1, without the trailing ';' that template value lists carry.
        const TFact& car = *(*r.Conditions)[0]->Fact;
        EXPECT_EQ(car.Slot(0)->Value, names[i]);
        EXPECT_EQ(car.Slot(1)->Value, speeds[i]);
    }
}

TEST_F(CanonicalTablesTest, UnmatchedInstancesAndEarlyAttributesAreSkippedAndCounted)
{
    // b.csv's Car keeps a.csv's description, so b.csv's instances match no relationship.
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, write("a.csv", {kHeader, "5;Car|Audi;Speed"}), false), 1);
    // Both lines of b.csv are skipped, so there are two entries, and no rules are made. The call
    // still succeeds and counts Car.
    TFormatResult r;
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, write("b.csv", {kHeader, "7;Car|BMW;Speed", "1;Car|BMW;Doors"}), true, &r), 1);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(kb.Rules->Count(), 0);
    EXPECT_EQ(r.Skipped, 2);
    ASSERT_EQ(r.SkippedWhat.size(), 2);
    EXPECT_TRUE(r.SkippedWhat[0].startsWith("line 2:")) << r.SkippedWhat[0].toStdString();

    // A two-field line before any template of the call has nothing to receive its slot.
    TKnowledgeBase other;
    other.Init();
    TFormatResult early;
    // This file has no header line. The test expects one skipped line, a count of 1, and Weight
    // values "7;8;" on the only template.
    EXPECT_EQ(CanonicalTables::LoadFromCSVFile(other, write("early.csv", {"7;Weight", "5;Car|Audi;Speed", "8;Weight"}), false, &early), 1);
    EXPECT_EQ(early.Skipped, 1);
    EXPECT_EQ(valueOf(*(*other.Templates)[0], "Weight"), "7;8;") << "the later line goes to the template made last";
}

// The first data line has two fields and no entity yet, so a template called "new" is made for it.
// The quoted field keeps its ';' as part of the value. The count is 2: "new" and Car.
TEST_F(CanonicalTablesTest, QuotedFieldsAndTheNewTemplate)
{
    const QString f = write("q.csv", {kHeader, "\"1;5\";Weight", "\"a \"\"b\"\"\";Car|Audi;Colour"});
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, f, false), 2);
    const TTemplate* made = templateNamed("new");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Description, "q.csv::new");
    EXPECT_EQ(valueOf(*made, "Weight"), "1;5;");
    // Inside a quoted field a doubled quote reads as one quote: "a ""b""" becomes a "b".
    EXPECT_EQ(valueOf(*templateNamed("Car"), "Colour"), "a \"b\";");
}

// Failures return -1, clear Ok, give one exact message naming the file, and leave the saved bytes
// of the base identical.
TEST_F(CanonicalTablesTest, FilesItCannotReadAreToldAndChangeNothing)
{
    ASSERT_EQ(CanonicalTables::LoadFromCSVFile(kb, write("a.csv", {kHeader, "5;Car|Audi;Speed"}), true), 1);
    const QByteArray before = ProjectFile::ToBytes(kb);
    struct Case {
        QString file;
        QString message;
    };
    const QString missing = dir.filePath("missing.csv");
    const QString bad = write("bad.csv", {kHeader, "1;Truck|Volvo;Mass", "2;\"Truck|Volvo;Speed", "3;Bus|X;Seats"});
    // A missing path and a folder both get the same "locked" message; only a readable but
    // malformed file gets the line-level message.
    for (const Case& c : {Case{missing, "Error: The processed file (" + missing + ") is locked (or opened by another application)."},
                          Case{dir.path(), "Error: The processed file (" + dir.path() + ") is locked (or opened by another application)."},
                          Case{bad, "Error: The processed file (" + bad + ") has a malformed line 3: a quotation mark is not closed."}}) {
        TFormatResult r;
        EXPECT_EQ(CanonicalTables::LoadFromCSVFile(kb, c.file, true, &r), -1);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Failure, c.message);
        EXPECT_EQ(ProjectFile::ToBytes(kb), before);
    }
}

// Each file is reported through the first callback in the order given, even after a failure, and
// reading goes on with the next file.
TEST_F(CanonicalTablesTest, ImportFilesReadsWhatItCanThenAggregates)
{
    const QString a = write("a.csv", {kHeader, "5;Car|Audi;Speed", "2;Car|Audi;Owner|Age"});
    const QString missing = dir.filePath("missing.csv");
    QStringList told, progress;
    const int left = CanonicalTables::ImportFiles(
        kb, {missing, a}, "1\n4\n5\n6\n7\n0", false,
        [&](const QString& file, const TFormatResult& r) { told << QFileInfo(file).fileName() + (r.Ok ? " ok" : " failed"); },
        [&](const QString& text) { progress << text; });
    EXPECT_EQ(left, 2);
    EXPECT_EQ(told, (QStringList{"missing.csv failed", "a.csv ok"}));
    ASSERT_GE(progress.size(), 2);
    // Progress is announced before each file as its share of the list: 0% before the first of two
    // files and 50% before the second.
    EXPECT_EQ(progress[0], "Transforming (0%)");
    EXPECT_EQ(progress[1], "Transforming (50%)");
}
