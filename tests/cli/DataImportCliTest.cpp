// orvx-cli import cases|rules, cfm and dtable: the decision tables of a sample read back as
// cases and rules, failures that name their line, CFM files written and read, and the
// decision tables layout as text.
#include "CliTestSupport.h"
#include "ExportFixtures.h"
#include "ModelBuilders.h"
#include "model/Fact.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "storage/ProjectFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kCar = QStringLiteral(ORVX_PROGRAM_DIR "/Data/car_diagnosis_en.ekb");

void writeText(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString underscored(QString s)
{
    return s.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString valuesOf(const TFact* f)
{
    QStringList v;
    if (f)
        for (const auto& s : *f->Slots)
            v << underscored(s->Value);
    return v.join(QLatin1Char('|'));
}

// Facts and rules by content, in no particular order; blanks of values read back as "_".
QStringList factKeys(const TKnowledgeBase& kb)
{
    QStringList out;
    for (const auto& f : *kb.Facts)
        out << underscored(f->Name) + QLatin1Char('=') + valuesOf(f.get());
    out.sort();
    return out;
}

// A rule by its name and, per side, the sorted Template.slot=value of every slot that has
// a value. Decision tables carry no constraints, CF, priority or action operators, and one
// table cell per slot: two facts of one template on a side come back as one fact, and
// slots come back in their template's order.
QStringList ruleKeys(const TKnowledgeBase& kb)
{
    auto add = [](QStringList& out, const TFact* f) {
        for (const auto& s : *f->Slots)
            if (!s->Value.isEmpty())
                out << f->ShortName + QLatin1Char('.') + s->ShortName + QLatin1Char('=') + underscored(s->Value);
    };
    QStringList out;
    for (const auto& r : *kb.Rules) {
        QStringList conditions, actions;
        for (const auto& c : *r->Conditions)
            add(conditions, c->Fact.get());
        for (const auto& a : *r->Actions)
            add(actions, a->Fact.get());
        conditions.sort();
        actions.sort();
        out << underscored(r->Name) + QStringLiteral(" if ") + conditions.join(QLatin1Char(' ')) + QStringLiteral(" then ")
                   + actions.join(QLatin1Char(' '));
    }
    out.sort();
    return out;
}

int addedOf(const CliResult& r)
{
    const QString prefix = QStringLiteral("added: ");
    return r.out.startsWith(prefix) ? r.out.mid(prefix.size()).trimmed().toInt() : -1;
}

QStringList filesUnder(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

TEST(DataImportCli, DecisionTablesReadBackAsTheSameFactsAndRules)
{
    QTemporaryDir dir;
    auto original = exportfix::ReadSample(kCar);
    ASSERT_FALSE(original->Facts->IsEmpty());
    ASSERT_FALSE(original->Rules->IsEmpty());
    const CliResult exported = runCli({"export", "dtables", kCar, dir.filePath(QStringLiteral("car.csv"))});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();

    // The same base without facts and rules receives them back into its own templates.
    auto empty = exportfix::ReadSample(kCar);
    empty->Facts->Clear();
    empty->Rules->Clear();
    const QString base = dir.filePath(QStringLiteral("base.ekb"));
    ASSERT_EQ(ProjectFile::WriteQuiet(*empty, base), 0);

    const QStringList csv = QDir(dir.path()).entryList({QStringLiteral("car-*.csv")}, QDir::Files, QDir::Name);
    for (int pass = 0; pass < 2; ++pass) {
        int added = 0;
        for (const QString& file : csv) {
            const QString mode = file.startsWith(QLatin1String("car-facts")) ? QStringLiteral("cases") : QStringLiteral("rules");
            const CliResult r = runCli({"import", mode, dir.filePath(file), base, base, "--delim", ";", "--structure"});
            ASSERT_EQ(r.exitCode, 0) << file.toStdString() << ": " << r.err.toStdString();
            added += addedOf(r);
        }
        EXPECT_EQ(added, pass == 0 ? original->Facts->Count() + original->Rules->Count() : 0) << "pass " << pass;
    }
    auto back = exportfix::ReadSample(base);
    EXPECT_EQ(factKeys(*back), factKeys(*original));
    EXPECT_EQ(ruleKeys(*back), ruleKeys(*original));
    EXPECT_EQ(back->Templates->Count(), original->Templates->Count()) << "the base's own templates took the data";
}

TEST(DataImportCli, MappedColumnsAndFailures)
{
    QTemporaryDir dir;
    auto kb = exportfix::ReadSample(kCar);
    kb->Facts->Clear();
    kb->Kind = 1;
    const QString base = dir.filePath(QStringLiteral("base.ekb")), out = dir.filePath(QStringLiteral("out.ekb"));
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, base), 0);
    const QString battery = (*kb->Templates)[1]->ID;
    const QString data = dir.filePath(QStringLiteral("battery.txt"));
    writeText(data, "11.9 corroded\r\n12.7 clean\r\n12.7 clean\r\n");

    const CliResult ok = runCli({"import", "cases", data, base, out, "--target", battery, "--map", "name=auto",
                                 "Voltage=1", "Terminals=2"});
    ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, QStringLiteral("added: 2\n"));
    auto back = exportfix::ReadSample(out);
    ASSERT_EQ(back->Facts->Count(), 2);
    EXPECT_EQ((*back->Facts)[0]->Name, QStringLiteral("Battery-1"));
    EXPECT_EQ((*back->Facts)[1]->Slot(1)->Value, QStringLiteral("clean"));

    writeText(data, "11.9 corroded\r\n12.7 clean\r\n12.2\r\n12.8 loose\r\n");
    QFile::remove(out);
    const CliResult failed = runCli({"import", "cases", data, base, out, "--target", battery, "--map", "name=auto",
                                     "Voltage=1", "Terminals=2"});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("battery.txt, line 3"))) << failed.err.toStdString();
    EXPECT_FALSE(QFile::exists(out)) << "nothing is written after a failing line";

    const struct {
        const char* why;
        QStringList args;
        const char* message;
    } refused[] = {
        {"name only", {"--target", battery, "--map", "name=1"}, "Fact name must not be empty"},
        {"no name", {"--target", battery, "--map", "Voltage=1"}, "Fact name must not be empty"},
        {"unknown slot", {"--target", battery, "--map", "name=auto", "Colour=1"}, "no such slot"},
        {"column zero", {"--target", battery, "--map", "name=auto", "Voltage=0"}, "a number from 1"},
        {"unknown template", {"--target", "T999", "--map", "name=auto", "Voltage=1"}, "no template"},
        {"no template at all", {"--map", "name=auto", "Voltage=1"}, "--target or --structure"},
        {"rule key for cases", {"--target", battery, "--map", "name=auto", "C1.Voltage=1"}, "no such slot"},
    };
    for (const auto& c : refused) {
        const CliResult r = runCli(QStringList{"import", "cases", data, base, out} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.why;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.why << ": " << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(runCli({"import", "cases", dir.filePath(QStringLiteral("none.txt")), base, out, "--target", battery,
                      "--map", "name=auto", "Voltage=1"})
                  .exitCode,
              2);
}

TEST(DataImportCli, RulesByComponentKeys)
{
    QTemporaryDir dir;
    auto kb = fixture::base(QStringLiteral("Weather"));
    auto weather = fixture::templ(QStringLiteral("T001"), QStringLiteral("Weather"), {{"Sky", ""}, {"Wind", ""}});
    auto advice = fixture::templ(QStringLiteral("T002"), QStringLiteral("Advice"), {{"Take", ""}});
    kb->Templates->Add(weather);
    kb->Templates->Add(advice);
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"), {weather}, {advice}));
    const QString base = dir.filePath(QStringLiteral("base.ekb")), out = dir.filePath(QStringLiteral("out.ekb"));
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, base), 0);
    const QString data = dir.filePath(QStringLiteral("rules.csv"));
    writeText(data, "first;rain;umbrella\r\nsecond;sun;hat\r\nthird;snow;\r\n");
    const CliResult r = runCli({"import", "rules", data, base, out, "--delim", ";", "--target", "G001", "--map",
                                "name=1", "C1.Sky=2", "A1.Take=3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("added: 2\n")) << "a rule without an action value is dropped";
    auto back = exportfix::ReadSample(out);
    ASSERT_EQ(back->Rules->Count(), 2);
    const TRule* second = (*back->Rules)[1];
    EXPECT_EQ(second->Name, QStringLiteral("second"));
    EXPECT_EQ((*second->Conditions)[0]->Fact->Slot(0)->Value, QStringLiteral("sun"));
    EXPECT_EQ((*second->Actions)[0]->Fact->Slot(0)->Value, QStringLiteral("hat"));

    for (const char* key : {"C2.Sky=2", "A1.Sky=2", "X1.Sky=2"}) {
        const CliResult bad = runCli({"import", "rules", data, base, out, "--delim", ";", "--target", "G001", "--map",
                                      "name=1", QString::fromUtf8(key)});
        EXPECT_EQ(bad.exitCode, 2) << key;
        EXPECT_FALSE(bad.err.isEmpty()) << key;
    }
}

TEST(DataImportCli, ForeignFormatImportStillWorks)
{
    QTemporaryDir dir;
    const CliResult r = runCli({"import", "nosuchformat", kCar, dir.filePath(QStringLiteral("x.ekb"))});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("unknown import format"))) << r.err.toStdString();
}

TEST(CfmCli, WrittenAndReadBack)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Data/CFM"));
    ASSERT_TRUE(QDir().mkpath(root));
    const CliResult written = runCli({"cfm", "write", kCar, root});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    auto car = exportfix::ReadSample(kCar);
    const QString folder = root + QStringLiteral("/") + car->Name;
    EXPECT_EQ(written.out, QStringLiteral("folder: ") + folder + QLatin1Char('\n'));

    QStringList args{"cfm", "read"};
    for (const QString& f : QDir(folder).entryList({QStringLiteral("*.cfm")}, QDir::Files, QDir::Name))
        args << QDir(folder).filePath(f);
    ASSERT_EQ(args.size() - 2, car->Templates->Count());
    const QString out = dir.filePath(QStringLiteral("back.ekb"));
    const CliResult read = runCli(args + QStringList{dir.filePath(QStringLiteral("missing.cfm")), out});
    EXPECT_EQ(read.exitCode, 1) << "a file that cannot be read is skipped and told";
    EXPECT_TRUE(read.err.contains(QStringLiteral("missing.cfm"))) << read.err.toStdString();
    auto back = exportfix::ReadSample(out);
    QStringList slotsBefore, slotsAfter;
    for (const auto& t : *car->Templates)
        for (const auto& s : *t->Slots)
            slotsBefore << t->ShortName + QLatin1Char('.') + s->ShortName + QLatin1Char('=') + s->Name;
    for (const auto& t : *back->Templates)
        for (const auto& s : *t->Slots)
            slotsAfter << t->ShortName + QLatin1Char('.') + s->ShortName + QLatin1Char('=') + s->Name;
    slotsBefore.sort();
    slotsAfter.sort();
    EXPECT_EQ(slotsAfter, slotsBefore);
}

TEST(CfmCli, AHostileBaseNameWritesInsideTheFolderOnly)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("prog/Data/CFM"));
    ASSERT_TRUE(QDir().mkpath(root));
    auto kb = exportfix::ReadSample(kCar);
    kb->Name = QStringLiteral("../..");
    kb->ShortName = QStringLiteral("../../..");
    const QString base = dir.filePath(QStringLiteral("hostile.ekb"));
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, base), 0);
    const CliResult r = runCli({"cfm", "write", base, root});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList files = filesUnder(dir.path());
    ASSERT_EQ(files.size(), kb->Templates->Count() + 2) << files.join(QLatin1Char(' ')).toStdString();
    for (const QString& f : files) {
        if (f != QLatin1String("hostile.ekb")) {
            EXPECT_TRUE(f.startsWith(QStringLiteral("prog/Data/CFM/___../"))) << f.toStdString();
        }
    }

    EXPECT_EQ(runCli({"cfm", "write", base, dir.filePath(QStringLiteral("absent"))}).exitCode, 2);
}

TEST(DTableCli, LayoutOfTheSample)
{
    auto car = exportfix::ReadSample(kCar);
    const CliResult h = runCli({"dtable", kCar});
    const CliResult v = runCli({"dtable", kCar, "--vertical"});
    ASSERT_EQ(h.exitCode, 0) << h.err.toStdString();
    ASSERT_EQ(v.exitCode, 0) << v.err.toStdString();
    EXPECT_TRUE(h.out.startsWith(QStringLiteral("extent "))) << h.out.left(80).toStdString();
    EXPECT_NE(h.out, v.out);
    for (const auto& rule : *car->Rules)
        EXPECT_TRUE(h.out.contains(QStringLiteral("bold \"") + rule->ID + QLatin1Char('"'))) << rule->ID.toStdString();
    EXPECT_TRUE(h.out.contains(QStringLiteral("\ntable Rules for Rule template: G")));
    EXPECT_EQ(runCli({"dtable"}).exitCode, 2);
}
