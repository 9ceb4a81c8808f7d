// OWL (RDF/XML) and Turtle exports: the identifiers they make, what they say of templates,
// slots, facts and rule templates, and that rapper accepts every file they write.
#include "ExportFixtures.h"
#include "exchange/ontology/OntologyNames.h"
#include "exchange/ontology/OwlWriter.h"
#include "storage/AppConfig.h"
#include "util/ProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kUri = QStringLiteral("http://test.example/kb.owl");

TEST(OntologyNames, IdentifierForms)
{
    const struct {
        const char* text;
        const char* camel;
        const char* xml;
    } cases[] = {
        {"red car 2", "RedCar2", "RedCar2"},
        {"top speed", "TopSpeed", "TopSpeed"},
        {"ЖЁлтая машина", "ЖёлтаяМашина", "ЖёлтаяМашина"},
        {"2 fast", "2Fast", "_2Fast"},
        {"<\"&>", "", "Fallback"},
        {"", "", "Fallback"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(OntologyNames::Camel(text), QString::fromUtf8(c.camel)) << c.text;
        EXPECT_EQ(OntologyNames::XmlName(text, true, QStringLiteral("Fallback")), QString::fromUtf8(c.xml)) << c.text;
    }
    EXPECT_EQ(OntologyNames::LowerCamel(QStringLiteral("top speed")), QStringLiteral("topSpeed"));
    EXPECT_EQ(OntologyNames::TurtleLocal(QStringLiteral("top speed")), QStringLiteral("top_speed"));
    EXPECT_EQ(OntologyNames::TurtleLocal(QStringLiteral("a\"b>")), QStringLiteral("a%22b%3E"));
    EXPECT_EQ(OntologyNames::TurtleString(QStringLiteral("say \"hi\"\n\\")), QStringLiteral("\"say \\\"hi\\\"\\n\\\\\""));
}

std::unique_ptr<TKnowledgeBase> carBase()
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("car"),
                                      {{QStringLiteral("top speed"), QStringLiteral("200")}}));
    kb->Templates->Add(fixture::templ(QStringLiteral("T002"), QStringLiteral("boat"),
                                      {{QStringLiteral("top speed"), QString(), QStringLiteral("Number")}}));
    return kb;
}

TEST(RdfExport, TemplatesAndSlotsAsStatementsWithEqualLinesOnce)
{
    const QStringList lines = RdfLines(*carBase(), kUri);
    EXPECT_EQ(lines.first(), QStringLiteral("@prefix : <http://test.example/kb.owl#> ."));
    const QStringList body = lines.mid(4);
    EXPECT_EQ(body, (QStringList{":car a owl:Class .", ":car :hasProperty :top_speed .", ":top_speed a owl:Property .",
                                 ":top_speed :hasValue \"200\" .", ":boat a owl:Class .",
                                 ":boat :hasProperty :top_speed .", ":top_speed :hasDatatype xsd:Number ."}));
}

TEST(RdfExport, LongLinesStayWhole)
{
    auto kb = carBase();
    (*kb->Templates)[0]->Slots->Items(0)->Value = QString(600, QLatin1Char('x'));
    bool found = false;
    for (const QString& l : RdfLines(*kb, kUri))
        found = found || l.contains(QString(600, QLatin1Char('x')) + QStringLiteral("\" ."));
    EXPECT_TRUE(found);
}

TEST(OwlExport, ClassesPropertiesAndIndividuals)
{
    auto kb = carBase();
    kb->Facts->Add(fixture::fact(QStringLiteral("F001"), QStringLiteral("my car"), {{QStringLiteral("top speed"), QStringLiteral("90")}}));
    const QString xml = QString::fromUtf8(OwlDocument(*kb, kUri));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("xml:base=\"http://test.example/kb.owl\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<owl:Class rdf:ID=\"Car\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<owl:DatatypeProperty rdf:about=\"#topSpeed\"><rdfs:domain rdf:resource=\"#Car\"/>")));
    EXPECT_EQ(xml.count(QStringLiteral("<owl:DatatypeProperty")), 2) << "one property element per template";
    EXPECT_TRUE(xml.contains(QStringLiteral("<rdfs:comment rdf:datatype=\"http://www.w3.org/2001/XMLSchema#string\">200</rdfs:comment>")));
    // The fact matches the first template with its slots.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Car rdf:ID=\"MyCarCar\"><topSpeed rdf:datatype=\"http://www.w3.org/2001/XMLSchema#string\">90</topSpeed></Car>")))
        << xml.toStdString();
}

TEST(OwlExport, TheOntologyUriComesFromTheSettings)
{
    QTemporaryDir dir;
    ProgramFolder::SetDir(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Config"));
    auto uriIn = [&](const QString& line) {
        QFile f(dir.filePath(QStringLiteral("Config/orvx.cfg")));
        f.open(QIODevice::WriteOnly);
        f.write(("lang=en\r\n" + line + "\r\n").toUtf8());
        f.close();
        return OntologyNames::OntologyUri();
    };
    EXPECT_EQ(uriIn(QStringLiteral("ontology_uri=https://kb.example.org/cars.owl")), QStringLiteral("https://kb.example.org/cars.owl"));
    EXPECT_EQ(uriIn(QStringLiteral("ontology_uri=not a uri> \"")), QString::fromLatin1(TAppConfig::DefaultOntologyUri));
    EXPECT_EQ(uriIn(QString()), QString::fromLatin1(TAppConfig::DefaultOntologyUri));
    ProgramFolder::SetDir(QString());
}

// Every file both writers make, for the samples and the hostile base, passes rapper.
class OntologyFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(OntologyFiles, RapperAcceptsThem)
{
    const bool owl = QString::fromLatin1(GetParam()) == QLatin1String("owl");
    QTemporaryDir dir;
    std::vector<std::pair<QString, std::unique_ptr<TKnowledgeBase>>> bases;
    for (const QString& f : exportfix::SampleFiles())
        bases.emplace_back(f, exportfix::ReadSample(f));
    ASSERT_FALSE(bases.empty()) << "no sample bases in " ORVX_PROGRAM_DIR "/Data";
    bases.emplace_back(QStringLiteral("hostile"), exportfix::HostileBase());
    int n = 0;
    for (const auto& [name, kb] : bases) {
        const QString out = dir.filePath(QStringLiteral("out%1.%2").arg(++n).arg(GetParam()));
        ASSERT_TRUE(owl ? SaveToOwl(*kb, out, kUri) : SaveToRDF(*kb, out, kUri)) << name.toStdString();
        EXPECT_TOOL_ACCEPTS(exportfix::RunTool(QStringLiteral("rapper"),
                                               {QStringLiteral("-q"), QStringLiteral("-i"),
                                                owl ? QStringLiteral("rdfxml") : QStringLiteral("turtle"),
                                                QStringLiteral("-c"), out}),
                            name.toStdString());
        if (owl)
            EXPECT_TOOL_ACCEPTS(exportfix::RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out}),
                                name.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OntologyFiles, ::testing::Values("owl", "rdf"));

TEST(OwlExport, HostileValuesReadBackUnchanged)
{
    auto kb = exportfix::HostileBase();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("h.owl"));
    ASSERT_TRUE(SaveToOwl(*kb, out, kUri));
    const exportfix::ToolRun r =
        exportfix::RunTool(QStringLiteral("rapper"), {QStringLiteral("-q"), QStringLiteral("-i"), QStringLiteral("rdfxml"),
                                                      QStringLiteral("-o"), QStringLiteral("ntriples"), out});
    if (!r.available)
        GTEST_SKIP() << "rapper missing";
    // The comment of the first slot carries the whole hostile value (line break as \n).
    EXPECT_TRUE(r.output.contains(QStringLiteral("\"a\\\"b'c$d{$e}\\\\f<g>&h\\ni?>j */ //k\"")))
        << r.output.left(3000).toStdString();
}

} // namespace
