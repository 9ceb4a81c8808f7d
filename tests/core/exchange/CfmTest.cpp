// CFM template specifications: the text written per template and per base, reading a
// file back, and file names that stay inside the folder they are written to.
#include "ModelBuilders.h"
#include "exchange/cfm/Cfm.h"
#include "storage/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT inside a void helper returns only from the helper, not from the calling test, so the
// caller carries on even if the file was not written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Four slots cover the cases the writer treats differently. Two slots share one value up to letter
// case and spacing, one slot is typed Number and one is empty. The first slot's Name is changed
// after building so that it differs from its ShortName.
std::shared_ptr<TTemplate> car()
{
    auto t = fixture::templ(QStringLiteral("T001"), QStringLiteral("Car"),
                            {{"Colour", "red car"}, {"Paint", "Red Car"}, {"Doors", "", "Number"}, {"Note", ""}},
                            QStringLiteral("Passenger car"));
    t->Slot(0)->Name = QStringLiteral("Body colour");
    return t;
}

} // namespace

// "red car" and "Red Car" share the single value key val0:1, stored as RED_CAR. Doors writes its
// type, the empty untyped Note writes "string", and [Captions] carries each slot's Name keyed by
// its ShortName. The template description becomes a ';' comment line.
TEST(Cfm, TemplateSpecification)
{
    const QStringList expected{"[Metadata]",
                               ";Passenger car",
                               "tempale_name=Car",
                               "edited_by_user=Yes",
                               "",
                               "[Fields]",
                               "Colour=val0:1",
                               "Paint=val0:1",
                               "Doors=Number",
                               "Note=string",
                               "",
                               "[Captions]",
                               "Colour=Body colour",
                               "Paint=Paint",
                               "Doors=Doors",
                               "Note=Note",
                               "",
                               "[Values]",
                               "val0:1=RED_CAR"};
    EXPECT_EQ(Cfm::CreateCFM(*car()), expected);
}

// A value holding line breaks and a section header must not add a section: "[Fields]" occurs once,
// and no output line contains a newline.
TEST(Cfm, AValueCannotStartALineOfItsOwn)
{
    auto t = fixture::templ(QStringLiteral("T001"), QStringLiteral("X"), {{"a", "one\n[Fields]\nevil=1"}});
    const QStringList lines = Cfm::CreateCFM(*t);
    EXPECT_EQ(lines.count(QStringLiteral("[Fields]")), 1);
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(QLatin1Char('\n')));
}

// The list holds a section line, then '#' and the base name, then one line per rule template. Each
// line reads ShortName=Description:conditions:actions, with template names joined by commas.
TEST(Cfm, RuleTemplateList)
{
    auto kb = fixture::base(QStringLiteral("Garage"));
    auto a = fixture::templ(QStringLiteral("T001"), QStringLiteral("Car"));
    auto b = fixture::templ(QStringLiteral("T002"), QStringLiteral("Engine"));
    auto c = fixture::templ(QStringLiteral("T003"), QStringLiteral("Repair"));
    auto g = fixture::grule(QStringLiteral("G001"), {a, b}, {c});
    g->ShortName = QStringLiteral("Fix");
    g->Description = QStringLiteral("How to fix");
    kb->GRules->Add(g);
    EXPECT_EQ(Cfm::RuleListCFM(*kb), (QStringList{"[Generalize rules]", "#Garage", "Fix=How to fix:Car,Engine:Repair"}));
}

// Writing fills an empty ShortName from the base name "Garage" first. It then makes a folder of
// that name holding one file per template, named base_template.cfm.
TEST(Cfm, WrittenAndReadBack)
{
    QTemporaryDir root;
    auto kb = fixture::base(QStringLiteral("Garage"));
    kb->ShortName.clear();
    kb->Templates->Add(car());
    kb->Templates->Add(fixture::templ(QStringLiteral("T002"), QStringLiteral("Engine"), {{"Power", ""}}));
    ASSERT_EQ(Cfm::CreateCFM(*kb, root.path()), 1);
    EXPECT_EQ(kb->ShortName, QStringLiteral("Garage")) << "an empty service name is made first";
    const QDir folder(root.filePath(QStringLiteral("Garage")));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), (QStringList{"Garage_Car.cfm", "Garage_Engine.cfm"}))
        << "no rule-template list for a base without rule templates";

    // Reading a file back keeps the template ID and short name. Name and Description come back
    // empty, and every slot is String, including Doors, which was written as Number.
    auto back = fixture::base(QStringLiteral("Back"));
    ASSERT_EQ(Cfm::LoadCFM(*back, folder.filePath(QStringLiteral("Garage_Car.cfm"))), 0);
    ASSERT_EQ(back->Templates->Count(), 1);
    const TTemplate* t = (*back->Templates)[0];
    EXPECT_EQ(t->ID, QStringLiteral("T001"));
    EXPECT_EQ(t->ShortName, QStringLiteral("Car"));
    EXPECT_EQ(t->Name, QString()) << "the writer gives no form key";
    EXPECT_EQ(t->Description, QString());
    ASSERT_EQ(t->SlotCount(), 4);
    // Stored values come back with underscores turned into spaces but still upper case, so "red
    // car" reads back as "RED CAR".
    const struct {
        const char* shortName;
        const char* name;
        const char* value;
    } slots[] = {{"Colour", "Body colour", "RED CAR"}, {"Paint", "Paint", "RED CAR"}, {"Doors", "Doors", ""},
                 {"Note", "Note", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t->Slot(i)->ShortName, QString::fromUtf8(slots[i].shortName));
        EXPECT_EQ(t->Slot(i)->Name, QString::fromUtf8(slots[i].name));
        EXPECT_EQ(t->Slot(i)->Value, QString::fromUtf8(slots[i].value)) << slots[i].shortName;
        EXPECT_EQ(t->Slot(i)->DataType, QStringLiteral("String"));
    }
}

// Keys match whatever their letter case: FORM gives Name, Description gives Description, and
// Tempale_Name gives ShortName. The bare ";" line adds no slot.
TEST(Cfm, KeysOfTheReaderIgnoreLetterCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.cfm"));
    writeFile(path, "FORM=Client card\r\nDescription=Who buys\r\nTempale_Name=Client\r\n[Fields]\r\nage=val0:1\r\n"
                    ";\r\n[Captions]\r\nage=Age\r\n[Values]\r\nval0:1=OVER_30\r\n");
    auto kb = fixture::base();
    ASSERT_EQ(Cfm::LoadCFM(*kb, path), 0);
    const TTemplate* t = (*kb->Templates)[0];
    EXPECT_EQ(t->Name, QStringLiteral("Client card"));
    EXPECT_EQ(t->ShortName, QStringLiteral("Client"));
    EXPECT_EQ(t->Description, QStringLiteral("Who buys"));
    ASSERT_EQ(t->SlotCount(), 1);
    EXPECT_EQ(t->Slot(0)->Value, QStringLiteral("OVER 30"));
}

// Path separators, colons and line breaks become '_'. A leading dot becomes '_', and "." and ""
// become "_". In "../.." only the first two dots and the slash change, giving "___..". Cyrillic
// letters are kept.
TEST(Cfm, FolderNamesFromHostileBaseNames)
{
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {{"../..", "___.."}, {"..", "__"}, {".", "_"}, {"", "_"}, {".hidden", "_hidden"}, {"a.b", "a.b"},
                 {"a/b\\c:d", "a_b_c_d"},
                 {"line\nbreak", "line_break"}, {"Гараж", "Гараж"}};
    for (const auto& c : cases)
        EXPECT_EQ(Cfm::SafeFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;

    QTemporaryDir outer;
    const QString root = outer.filePath(QStringLiteral("Data/CFM"));
    ASSERT_TRUE(QDir().mkpath(root));
    auto kb = fixture::base(QStringLiteral("../.."));
    kb->ShortName = QStringLiteral("../../../x");
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("../../y")));
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"), {}, {}));
    ASSERT_EQ(Cfm::CreateCFM(*kb, root), 1);
    QStringList written;
    // Hidden files are searched too, so a name turned into a dot file would still be counted.
    // Exactly two files are expected: the template file and the rule-template list.
    QDirIterator it(outer.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QDir(outer.path()).relativeFilePath(it.next());
    written.sort();
    ASSERT_EQ(written.size(), 2);
    // Every written file must sit in the folder "___.." directly under the root; nothing escapes
    // it through the hostile names.
    for (const QString& w : written)
        EXPECT_TRUE(w.startsWith(QStringLiteral("Data/CFM/___../"))) << w.toStdString();
}

// The .cfm extension is matched whatever its case, .txt files and folders are ignored, and files
// are read in name order. A dangling link is reported in failures and does not stop the rest.
TEST(Cfm, FolderReadInNameOrderSkippingWhatCannotBeRead)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("b.CFM")), "tempale_name=B\r\n");
    writeFile(dir.filePath(QStringLiteral("a.cfm")), "tempale_name=A\r\n");
    writeFile(dir.filePath(QStringLiteral("c.txt")), "tempale_name=C\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.cfm"))); // a folder, not a file
    // A link to a file that is not there: listed, but it cannot be read.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("e.cfm"))));
    writeFile(dir.filePath(QStringLiteral("f.cfm")), "tempale_name=F\r\n");

    auto kb = fixture::base();
    QStringList failures;
    // The return value counts the templates read: A, B and F.
    EXPECT_EQ(Cfm::LoadTemplatesFromCFM(*kb, dir.path(), &failures), 3);
    QStringList got;
    for (const auto& t : *kb->Templates)
        got << t->ShortName;
    EXPECT_EQ(got, (QStringList{"A", "B", "F"}));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("e.cfm")));
}
