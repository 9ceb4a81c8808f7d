// StarUML: projects (.mdj) read by the program, XMI 1.1 written by it and read back by the
// xmiin plug-in.
#include "ClassModels.h"
#include "ExportFixtures.h"
#include "ModelBuilders.h"
#include "exchange/Formats.h"
#include "exchange/staruml/MdjReader.h"
#include "exchange/staruml/StarUmlFiles.h"
#include "exchange/staruml/XmiWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using classmodel::Pairs;
using classmodel::RuleTemplateShapes;
using classmodel::TemplatesAndSlots;

// The bytes are read into a fresh base under the name "test.mdj", and the outcome is copied out
// only when asked for; the base is returned even after a failure, so callers can check that
// nothing was read.
std::unique_ptr<TKnowledgeBase> readMdj(const QByteArray& json, TFormatResult* result = nullptr)
{
    auto kb = fixture::base();
    const TFormatResult r = LoadFromMDJBytes(*kb, json, QStringLiteral("test.mdj"));
    if (result)
        *result = r;
    return kb;
}

// A StarUML project: classes (name, attributes, operations) and associations (end 1, end 2),
// single-line as StarUML 6 writes it.
QByteArray project(const QString& ownedElements)
{
    // The elements sit inside a UMLModel, which sits inside the Project, the nesting the reader
    // must walk to find classes.
    return QStringLiteral(R"({"_type":"Project","_id":"P","name":"p","ownedElements":[{"_type":"UMLModel","_id":"M","name":"Model","ownedElements":[%1]}]})")
        .arg(ownedElements)
        .toUtf8();
}

// The name is inserted as raw JSON text, so escapes the caller writes stay escapes for the reader
// to decode; the attributes and operations keys appear only when they are given.
QString cls(const char* id, const QString& name, const QString& attributes = QString(), const QString& operations = QString())
{
    QString s = QStringLiteral(R"({"_type":"UMLClass","_id":"%1","name":"%2")").arg(QLatin1String(id), name);
    if (!attributes.isEmpty())
        s += QStringLiteral(R"(,"attributes":[%1])").arg(attributes);
    if (!operations.isEmpty())
        s += QStringLiteral(R"(,"operations":[%1])").arg(operations);
    return s + QLatin1Char('}');
}

QString attr(const QString& name)
{
    // The id is "a" followed by the hash of the name, so two attributes with the same name share
    // an id; the name goes in as raw JSON text.
    return QStringLiteral(R"({"_type":"UMLAttribute","_id":"a%1","name":"%2"})").arg(qHash(name)).arg(name);
}

QString assoc(const char* end1, const char* end2)
{
    // The id joins both ends' ids, and each end refers to its class by "$ref", the form the reader
    // resolves.
    return QStringLiteral(R"({"_type":"UMLAssociation","_id":"x%1%2","end1":{"_type":"UMLAssociationEnd","reference":{"$ref":"%1"}},"end2":{"_type":"UMLAssociationEnd","reference":{"$ref":"%2"}}})")
        .arg(QLatin1String(end1), QLatin1String(end2));
}

// Three classes and two associations that both end at Invoice: the templates are numbered T0 to T2
// in class order, and both associations gather into the single rule template G0.
TEST(MdjImport, AssociationsSharingTheirSecondEndGatherInOneRuleTemplate)
{
    const auto kb = readMdj(project(cls("A", QStringLiteral("Client")) + QLatin1Char(',') + cls("B", QStringLiteral("Order")) + QLatin1Char(',') +
                                    cls("C", QStringLiteral("Invoice")) + QLatin1Char(',') + assoc("A", "C") + QLatin1Char(',') +
                                    assoc("B", "C")));
    ASSERT_EQ(kb->Templates->Count(), 3);
    EXPECT_EQ((*kb->Templates)[0]->ID, QStringLiteral("T0"));
    EXPECT_EQ((*kb->Templates)[2]->ID, QStringLiteral("T2"));
    EXPECT_EQ((*kb->Templates)[1]->ShortName, QStringLiteral("Order"));
    ASSERT_EQ(kb->GRules->Count(), 1);
    const TGRule& g = *(*kb->GRules)[0];
    EXPECT_EQ(g.ID, QStringLiteral("G0"));
    EXPECT_EQ(g.ShortName, QStringLiteral("G0"));
    EXPECT_EQ(RuleTemplateShapes(*kb), QStringList{QStringLiteral("Client+Order->Invoice")});
    // A rule template read from a project is named by its own GetRUID result.
    EXPECT_EQ(g.Name, g.GetRUID());
}

struct MdjCase {
    const char* what;
    QByteArray json;
    QStringList templates; // TemplatesAndSlots
    int skipped;
};

// gtest prints a failing case by its description instead of dumping the JSON bytes.
void PrintTo(const MdjCase& c, std::ostream* os)
{
    *os << c.what;
}

class MdjCases : public ::testing::TestWithParam<MdjCase> {};

TEST_P(MdjCases, ReadAsExpected)
{
    TFormatResult r;
    const auto kb = readMdj(GetParam().json, &r);
    // The result converts to true on success; on failure Failure carries the reason.
    ASSERT_TRUE(r) << r.Failure.toStdString();
    EXPECT_EQ(TemplatesAndSlots(*kb), GetParam().templates);
    EXPECT_EQ(r.Skipped, GetParam().skipped) << r.SkippedWhat.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.SkippedWhat.size(), r.Skipped);
}

INSTANTIATE_TEST_SUITE_P(
    Mdj, MdjCases,
    ::testing::Values(
        MdjCase{"operations never rename attributes",
                project(cls("A", QStringLiteral("Car"), attr(QStringLiteral("color")) + QLatin1Char(',') + attr(QStringLiteral("speed")),
                            QStringLiteral(R"({"_type":"UMLOperation","name":"drive"},{"_type":"UMLOperation","name":"stop"})"))),
                {QStringLiteral("Car: color, speed")},
                2},
        MdjCase{"escaped characters and a name on one line",
                project(cls("A", QStringLiteral(R"(Cli\u0065nt \"VIP\" \\ ok)"), attr(QStringLiteral(R"(na\tme)")))),
                {QStringLiteral("Client \"VIP\" \\ ok: na\tme")},
                0},
        MdjCase{"a class or attribute without a name is counted, not read",
                project(cls("A", QString(), attr(QStringLiteral("x"))) + QLatin1Char(',') + cls("B", QStringLiteral("B"), attr(QString()))),
                {QStringLiteral("B: ")},
                2},
        MdjCase{"an association to an interface and generalisations are counted",
                project(cls("A", QStringLiteral("A")) +
                        QStringLiteral(R"(,{"_type":"UMLInterface","_id":"I","name":"I"},{"_type":"UMLGeneralization","_id":"g"},)") +
                        assoc("A", "I")),
                {QStringLiteral("A: ")},
                3},
        MdjCase{"diagram shapes named like classes are no classes",
                project(cls("A", QStringLiteral("A")) +
                        QStringLiteral(R"(,{"_type":"UMLClassDiagram","ownedViews":[{"_type":"UMLClassView","name":"Ghost","model":{"$ref":"A"}},{"_type":"UMLAttributeView","name":"ghost"}]})")),
                {QStringLiteral("A: ")},
                0}),
    [](const ::testing::TestParamInfo<MdjCase>& info) { return "Case" + std::to_string(info.index); });

TEST(MdjImport, AFileThatIsNoJsonFailsWithNothingRead)
{
    // A truncated object, XML and an empty array all fail with a reason and leave the base without
    // templates.
    for (const QByteArray& bad : {QByteArray("{\"_type\":\"UMLClass\",\"name\":"), QByteArray("<xml/>"), QByteArray()}) {
        TFormatResult r;
        const auto kb = readMdj(bad, &r);
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.Failure.isEmpty());
        EXPECT_TRUE(kb->Templates->IsEmpty());
    }
    TFormatResult r;
    auto kb = fixture::base();
    // A file that cannot be opened fails as well.
    EXPECT_FALSE(LoadFromMDJFile(*kb, QStringLiteral("/nonexistent/x.mdj")));
}

// The real StarUML files: every class and every attribute arrives. The count is made from the
// text with patterns, apart from the JSON parser the reader uses.
TEST(MdjImport, RealStarUmlFilesKeepEveryClassAndAttribute)
{
    const QDir dir(QStringLiteral(ORVX_SHARED_DIR "/realdata/mdj"));
    const QStringList files = dir.entryList({QStringLiteral("*.mdj")}, QDir::Files, QDir::Name);
    // The real files are optional; without them the test is skipped, not failed.
    if (files.isEmpty())
        GTEST_SKIP() << "no real StarUML files in " ORVX_SHARED_DIR "/realdata/mdj";
    // The closing quote after each type name keeps "UMLClassDiagram", "UMLClassView" and
    // "UMLAttributeView" out of the counts, and \s* allows the spacing a formatted file has around
    // the colon.
    static const QRegularExpression classRx(QStringLiteral("\"_type\"\\s*:\\s*\"UMLClass\""));
    static const QRegularExpression attrRx(QStringLiteral("\"_type\"\\s*:\\s*\"UMLAttribute\""));
    static const QRegularExpression assocRx(QStringLiteral("\"_type\"\\s*:\\s*\"UMLAssociation\""));
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        auto kb = fixture::base();
        const TFormatResult r = LoadFromMDJFile(*kb, dir.filePath(name));
        ASSERT_TRUE(r) << r.Failure.toStdString();
        int slots = 0;
        for (const auto& t : *kb->Templates) {
            slots += t->SlotCount();
            // Each template name must appear as a quoted string somewhere in the project text.
            EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(t->Name))) << t->Name.toStdString();
        }
        EXPECT_EQ(kb->Templates->Count(), text.count(classRx));
        EXPECT_EQ(slots, text.count(attrRx));
        int pairs = 0;
        for (const auto& g : *kb->GRules)
            pairs += g->Conditions->Count();
        // Only at most as many class pairs as associations are allowed, since associations whose
        // ends are not both classes are skipped.
        EXPECT_LE(pairs, text.count(assocRx));
        EXPECT_EQ(r.Skipped, r.SkippedWhat.size());
    }
}

// --- XMI export

TEST(XmiExport, ClassesAttributesAndAssociationsAreNumberedInOrder)
{
    // Ids are numbered from one counter in document order: project 1, model 3, Client 4, its
    // attribute 5, Order 6, association 7, its ends 8 and 9, then the component view 10 and the
    // deployment view 11.
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("Client"), {{QStringLiteral("Name"), QString()}}));
    kb->Templates->Add(fixture::templ(QStringLiteral("T002"), QStringLiteral("Order")));
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"), {fixture::templ(QString(), QStringLiteral("Client"))},
                                   {fixture::templ(QString(), QStringLiteral("Order"))}));
    const QString xml = QString::fromUtf8(StarUmlDocument(*kb));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<XMI xmi.version=\"1.1\" xmlns:UML=\"href://org.omg/UML/1.3\"><XMI.header>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<XMI.exporter>StarUML.XMI-Addin</XMI.exporter>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<UML:Model xmi.id=\"UMLProject.1\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<UML:Model xmi.id=\"UMLModel.3\" name=\"Logical View\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<UML:Class xmi.id=\"UMLClass.4\" name=\"Client\" visibility=\"public\" "
                                            "isSpecification=\"false\" namespace=\"UMLModel.3\" isRoot=\"false\" "
                                            "isLeaf=\"false\" isAbstract=\"false\" isActive=\"false\"><UML:Classifier.feature>"
                                            "<UML:Attribute xmi.id=\"UMLAttribute.5\" name=\"Name\"")));
    // A slot with no data type is written with an empty type attribute owned by its class.
    EXPECT_TRUE(xml.contains(QStringLiteral("type=\"\" owner=\"UMLClass.4\"/>")));
    // Order has no attributes, so its class element closes itself and the association follows
    // directly.
    EXPECT_TRUE(xml.contains(QStringLiteral("isActive=\"false\"/><UML:Association xmi.id=\"UMLAssociation.7\""))) << "Order has no feature";
    EXPECT_TRUE(xml.contains(QStringLiteral("<UML:AssociationEnd xmi.id=\"UMLAssociationEnd.8\" name=\"\" visibility=\"public\" "
                                            "isSpecification=\"false\" isNavigable=\"false\" ordering=\"unordered\" "
                                            "aggregation=\"none\" targetScope=\"instance\" changeability=\"changeable\" "
                                            "association=\"UMLAssociation.7\" type=\"UMLClass.4\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("xmi.id=\"UMLAssociationEnd.9\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("isNavigable=\"true\" ordering=\"unordered\" aggregation=\"none\" targetScope=\"instance\" "
                                            "changeability=\"changeable\" association=\"UMLAssociation.7\" type=\"UMLClass.6\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("xmi.id=\"UMLModel.10\" name=\"Component View\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("xmi.id=\"UMLModel.11\" name=\"Deployment View\"")));

    // Without rule templates, no association is written at all.
    kb->GRules->Clear();
    EXPECT_FALSE(QString::fromUtf8(StarUmlDocument(*kb)).contains(QStringLiteral("UML:Association")));
}

// Every XMI file the export makes, of the samples and of the hostile base, is well-formed XML
// and gives back the names it was given.
TEST(XmiExport, XmllintAcceptsSamplesAndHostileNames)
{
    QTemporaryDir dir;
    std::vector<std::pair<QString, std::unique_ptr<TKnowledgeBase>>> bases;
    for (const QString& f : exportfix::SampleFiles())
        bases.emplace_back(f, exportfix::ReadSample(f));
    ASSERT_FALSE(bases.empty());
    bases.emplace_back(QStringLiteral("hostile"), exportfix::HostileBase());
    int n = 0;
    for (const auto& [name, kb] : bases) {
        const QString out = dir.filePath(QStringLiteral("out%1.xml").arg(++n));
        // Every sample and the hostile base are written, checked by xmllint, and then read back
        // with Qt's own XML reader.
        ASSERT_TRUE(SaveToStarUml(*kb, out)) << name.toStdString();
        EXPECT_TOOL_ACCEPTS(exportfix::RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out}), name.toStdString());
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QStringList classes;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("UML:Class"))
                classes << xml.attributes().value(QLatin1String("name")).toString();
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        QStringList expected;
        // CR is removed from both lists before comparing, so only the other characters of each
        // name must come back.
        for (const auto& t : *kb->Templates)
            expected << QString(t->Name).remove(QLatin1Char('\r'));
        for (QString& c : classes)
            c.remove(QLatin1Char('\r'));
        EXPECT_EQ(classes, expected) << name.toStdString();
    }
}

// --- round trips through the xmiin plug-in

std::unique_ptr<TKnowledgeBase> throughXmi(const TKnowledgeBase& kb, const QTemporaryDir& dir)
{
    // The base is written to model.xml in the given directory and read back through the xmiin
    // plug-in, expecting success with nothing skipped.
    const QString file = dir.filePath(QStringLiteral("model.xml"));
    EXPECT_TRUE(SaveToStarUml(kb, file));
    TFormatResult r;
    auto back = classmodel::ImportWith("xmiin", file, &r);
    EXPECT_TRUE(r) << r.Failure.toStdString();
    EXPECT_EQ(r.Skipped, 0) << r.SkippedWhat.join(QLatin1Char('\n')).toStdString();
    return back;
}

// Cyrillic slot names, a name with "&" and "<>" that must be escaped, and a rule template whose
// condition and action are the same template must all survive the round trip.
TEST(XmiRoundTrip, OurExportReadByXmiinGivesTheSameTemplatesSlotsAndRuleTemplates)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("Client"),
                                      {{QStringLiteral("Name"), QString()}, {QStringLiteral("Адрес"), QString()}}));
    kb->Templates->Add(fixture::templ(QStringLiteral("T002"), QStringLiteral("Order"), {{QStringLiteral("Total"), QString()}}));
    kb->Templates->Add(fixture::templ(QStringLiteral("T003"), QStringLiteral("Invoice")));
    kb->Templates->Add(fixture::templ(QStringLiteral("T004"), QStringLiteral("Delivery")));
    kb->Templates->Add(fixture::templ(QStringLiteral("T005"), QStringLiteral("Stock & <Goods>")));
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"),
                                   {fixture::templ(QString(), QStringLiteral("Client")), fixture::templ(QString(), QStringLiteral("Order"))},
                                   {fixture::templ(QString(), QStringLiteral("Invoice")), fixture::templ(QString(), QStringLiteral("Delivery"))}));
    kb->GRules->Add(fixture::grule(QStringLiteral("G002"), {fixture::templ(QString(), QStringLiteral("Stock & <Goods>"))}, {}));
    (*kb->GRules)[1]->Actions->Add(fixture::templ(QString(), QStringLiteral("Stock & <Goods>")));
    QTemporaryDir dir;
    const auto back = throughXmi(*kb, dir);
    EXPECT_EQ(TemplatesAndSlots(*back), TemplatesAndSlots(*kb));
    EXPECT_EQ(RuleTemplateShapes(*back), RuleTemplateShapes(*kb));
    // Every slot read back by xmiin must have the data type "String".
    for (const auto& t : *back->Templates)
        for (const auto& s : *t->Slots)
            EXPECT_EQ(s->DataType, QStringLiteral("String"));
}

TEST(XmiRoundTrip, AnMdjImportedBaseKeepsItsClassesAttributesAndAssociations)
{
    const QDir dir(QStringLiteral(ORVX_SHARED_DIR "/realdata/mdj"));
    const QStringList files = dir.entryList({QStringLiteral("*.mdj")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no real StarUML files";
    QStringList fixtures = files;
    // The empty name stands for the made-up project that is built inside the loop.
    fixtures << QString(); // and a made-up project with two associations to one class
    for (const QString& name : fixtures) {
        SCOPED_TRACE(name.toStdString());
        auto kb = fixture::base();
        if (name.isEmpty()) {
            kb = readMdj(project(cls("A", QStringLiteral("Client"), attr(QStringLiteral("name"))) + QLatin1Char(',') +
                                 cls("B", QStringLiteral("Order")) + QLatin1Char(',') + cls("C", QStringLiteral("Invoice")) +
                                 QLatin1Char(',') + assoc("A", "C") + QLatin1Char(',') + assoc("B", "C")));
            ASSERT_EQ(kb->GRules->Count(), 1);
        } else {
            ASSERT_TRUE(LoadFromMDJFile(*kb, dir.filePath(name)));
        }
        QTemporaryDir tmp;
        const auto back = throughXmi(*kb, tmp);
        QStringList expected = TemplatesAndSlots(*kb);
        // Names read back through xmiin lose double quotes, apostrophes and backticks, so these
        // are removed from the expected list too.
        for (QString& line : expected)
            line.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char('`'));
        EXPECT_EQ(TemplatesAndSlots(*back), expected);
        // Class pairs are compared for every file, but rule-template shapes only for the made-up
        // project.
        EXPECT_EQ(Pairs(*back), Pairs(*kb));
        if (name.isEmpty())
            EXPECT_EQ(RuleTemplateShapes(*back), RuleTemplateShapes(*kb));
    }
}

// --- the import command chooses the reader by the file's name

TEST(StarUmlImport, TheFileNameChoosesTheReader)
{
    // The file extension chooses the format, and a name with ".mdj" before ".xml" still goes to
    // the MDJ reader.
    EXPECT_EQ(StarUmlFiles::FormatFor(QStringLiteral("/m/model.mdj")), QStringLiteral("mdj"));
    EXPECT_EQ(StarUmlFiles::FormatFor(QStringLiteral("/m/model.xml")), QStringLiteral("xmi"));
    EXPECT_EQ(StarUmlFiles::FormatFor(QStringLiteral("/m/model.xmi")), QStringLiteral("xmi")) << "no XMI 2.1 reader here";
    EXPECT_EQ(StarUmlFiles::FormatFor(QStringLiteral("/m/a.mdj.xml")), QStringLiteral("mdj"));
    TFormat xmi21;
    xmi21.Key = QStringLiteral("xmi21");
    xmi21.Direction = TFormatDirection::Import;
    xmi21.Read = [](const QString&, TKnowledgeBase&) { return TFormatResult::Success(); };
    Formats::Register(xmi21);
    // Once an import format keyed "xmi21" is registered, ".xmi" files go to it instead of "xmi".
    EXPECT_EQ(StarUmlFiles::FormatFor(QStringLiteral("/m/model.xmi")), QStringLiteral("xmi21"));
    // Removing the format again leaves the registry as the other tests expect it.
    Formats::Unregister(QStringLiteral("xmi21"));
}

} // namespace

namespace {

// Characters that matter to JSON and XML dropped into real files at many places: every result
// is a clean failure or a base, never a crash or a hang.
QByteArray mutated(QByteArray bytes, const QByteArray& syntax, quint32& seed)
{
    // A linear congruential step updates the caller's seed in place, so each call mutates other
    // places and every run repeats the same mutations.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    // Four bytes are overwritten, possibly the same one twice; bytes must not be empty, or the
    // modulo divides by zero.
    for (int k = 0; k < 4; ++k)
        bytes[static_cast<qsizetype>(next() % static_cast<quint32>(bytes.size()))] = syntax[next() % syntax.size()];
    return bytes;
}

QByteArray firstRealFile(const char* folder, const char* pattern)
{
    // The first file under realdata/<folder> in name order is returned, or an empty array when
    // there is none or it cannot be read.
    const QDir dir(QStringLiteral(ORVX_SHARED_DIR "/realdata/") + QLatin1String(folder));
    const QStringList files = dir.entryList({QLatin1String(pattern)}, QDir::Files, QDir::Name);
    QFile f(files.isEmpty() ? QString() : dir.filePath(files.first()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MdjImport, MutatedProjectsFailCleanlyOrRead)
{
    // An empty result means no file, which also keeps mutated from being given an empty array.
    const QByteArray original = firstRealFile("mdj", "*.mdj");
    if (original.isEmpty())
        GTEST_SKIP() << "no real StarUML files";
    quint32 seed = 4711;
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        TFormatResult r;
        // The replacement bytes are JSON's structural characters, the backslash, "u" and "0".
        readMdj(mutated(original, QByteArrayLiteral("{}[]\":,\\u0"), seed), &r);
        // Every outcome must be either a success or a failure with a reason; a crash or a hang
        // ends the run instead.
        EXPECT_TRUE(r.Ok || !r.Failure.isEmpty());
        failures += r.Ok ? 0 : 1;
    }
    // At least one of the 300 mutations must fail, which shows the mutations reach the parser.
    EXPECT_GT(failures, 0);
}

TEST(XmiImporterMutations, MutatedModelsFailCleanlyOrImport)
{
    // Both plug-ins are fed mutated files of their own kind, and a folder without files is passed
    // over.
    for (const auto& [folder, pattern, plugin] : {std::tuple{"xmi", "*.xmi", "xmiin"}, std::tuple{"cxl", "*.cxl", "cxl.i"}}) {
        const QByteArray original = firstRealFile(folder, pattern);
        if (original.isEmpty())
            continue;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.xml"));
        quint32 seed = 99;
        for (int round = 0; round < 60; ++round) {
            QFile f(path);
            // The same path is reopened write-only each round, which truncates the previous
            // mutation.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The replacement bytes are the characters that carry XML markup, attributes and
            // entities.
            f.write(mutated(original, QByteArrayLiteral("<>\"'&=/:"), seed));
            f.close();
            TFormatResult r;
            classmodel::ImportWith(plugin, path, &r);
            EXPECT_TRUE(r.Ok || !r.Failure.isEmpty()) << plugin;
        }
    }
}

} // namespace
