// The topicout plug-in: a base saved for it by the program, written as an XTM 1.0 topic map
// for CmapTools.
#include "ClassModels.h"
#include "ExportFixtures.h"
#include "ModelBuilders.h"
#include "plugins/LoadedLibrary.h"
#include "storage/AppConfig.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The four subject indicators the plug-in writes when the settings give none of their own;
// SubjectIndicatorsComeFromTheSettings shows a settings file replacing each of them.
const QString kConcept = QString::fromLatin1(TAppConfig::DefaultXtmConcept);
const QString kPhrase = QString::fromLatin1(TAppConfig::DefaultXtmLinkingPhrase);
const QString kIn = QString::fromLatin1(TAppConfig::DefaultXtmIncoming);
const QString kOut = QString::fromLatin1(TAppConfig::DefaultXtmOutgoing);

// kind holds the xlink:href of the topic's subjectIndicatorRef, and name the text of its
// baseNameString.
struct Topic {
    QString kind, name;
};
// type holds the href of the topicRef that names the association's linking-phrase topic, for
// example "#C0Attr1".
struct Association {
    QString type;
    QStringList members; // "role #topic"
};
struct Map {
    // Topics and associations are keyed by their id attribute.
    QMap<QString, Topic> topics;
    QMap<QString, Association> associations;
    QStringList order; // topic and association ids as written
};

// Reads the map in one flat pass over start elements and remembers whether it is inside a topic or
// an association; opening one clears the other, so later elements attach to the right owner.
// Inside a topic, a subjectIndicatorRef gives its kind. Inside an association the topic is empty,
// so a subjectIndicatorRef becomes a pending role that the next topicRef takes as a member. A
// topicRef with no pending role is the association's type. The branch order matters: the topic
// test must come before the role test.
Map readMap(const QByteArray& bytes)
{
    Map m;
    QXmlStreamReader x(bytes);
    QString topic, association, role;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        // The href is looked up by namespace URI, so whatever prefix the file binds to xlink is
        // matched.
        const QString href = a.value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href")).toString();
        const QStringView n = x.name();
        if (n == QLatin1String("topic")) {
            topic = a.value(QLatin1String("id")).toString();
            association.clear();
            m.order << topic;
        } else if (n == QLatin1String("association")) {
            association = a.value(QLatin1String("id")).toString();
            topic.clear();
            m.order << association;
        } else if (n == QLatin1String("subjectIndicatorRef") && !topic.isEmpty()) {
            m.topics[topic].kind = href;
        } else if (n == QLatin1String("baseNameString")) {
            // readElementText returns the CDATA content already joined and unescaped, which is
            // what the name comparisons in the tests rely on.
            m.topics[topic].name = x.readElementText();
        } else if (n == QLatin1String("subjectIndicatorRef")) {
            role = href;
        } else if (n == QLatin1String("topicRef") && !role.isEmpty()) {
            // Each member is the pending role followed by a space and the member's href; the role
            // is cleared so that one subjectIndicatorRef serves exactly one topicRef.
            m.associations[association].members << role + QLatin1Char(' ') + href;
            role.clear();
        } else if (n == QLatin1String("topicRef")) {
            m.associations[association].type = href;
        }
    }
    // A parse error fails the test, but the part of the map read so far is still returned.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return m;
}

class TopicOut : public ::testing::Test {
protected:
    // Points the program folder at the temporary directory, so the plug-in looks for its settings
    // there; without a Config/orvx.cfg the default indicators apply. TearDown sets it back to
    // empty, so later tests do not see the deleted directory.
    void SetUp() override { ProgramFolder::SetDir(folder.path()); }
    void TearDown() override { ProgramFolder::SetDir(QString()); }

    // Runs the plug-in through SaveToCmapTools into folder/map.xtm, expects 0 and returns the
    // bytes written. Every call overwrites the same file.
    QByteArray exported(const TKnowledgeBase& kb)
    {
        const QString out = folder.filePath(QStringLiteral("map.xtm"));
        EXPECT_EQ(Plugins::SaveToCmapTools(kb, classmodel::Plugin("topicout"), out), 0);
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // One temporary directory per test, removed when the fixture is destroyed.
    QTemporaryDir folder;
};

// Ids follow a pattern: C<n> for each template, Attr<n> for each slot, C<n>Attr<m> for the linking
// phrase, and assoc_C<n>Attr<m> for the association. Each phrase topic is written directly before
// its association.
TEST_F(TopicOut, ATemplateWithSlotsBecomesConceptsLinkedByAttr)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("Car"),
                                      {{QStringLiteral("Color"), QString(), QStringLiteral("String")},
                                       {QStringLiteral("Speed"), QString(), QStringLiteral("Number")}}));
    const QByteArray bytes = exported(*kb);
    // After the XML declaration and its CRLF, the whole map sits on one line with no byte-order
    // mark, so the file holds exactly two CRLFs.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<topicMap")) << bytes.left(300).toStdString();
    EXPECT_TRUE(bytes.endsWith("</topicMap>\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 2) << "the declaration, then the whole map on one line";
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Checks the raw bytes, because readMap would not show whether a name was CDATA-wrapped or
    // escaped.
    EXPECT_TRUE(bytes.contains("<baseNameString><![CDATA[Car]]></baseNameString>"));
    const Map m = readMap(bytes);
    EXPECT_EQ(m.order, (QStringList{QStringLiteral("C0"), QStringLiteral("Attr0"), QStringLiteral("Attr1"), QStringLiteral("C0Attr0"),
                                    QStringLiteral("assoc_C0Attr0"), QStringLiteral("C0Attr1"), QStringLiteral("assoc_C0Attr1")}));
    EXPECT_EQ(m.topics[QStringLiteral("C0")].kind, kConcept);
    // A slot topic is named by the slot name with its capital lowered ("Color" becomes "color"),
    // then ": ", then the slot's type.
    EXPECT_EQ(m.topics[QStringLiteral("Attr0")].name, QStringLiteral("color: String"));
    EXPECT_EQ(m.topics[QStringLiteral("Attr1")].name, QStringLiteral("speed: Number"));
    EXPECT_EQ(m.topics[QStringLiteral("C0Attr1")].kind, kPhrase);
    EXPECT_EQ(m.topics[QStringLiteral("C0Attr1")].name, QStringLiteral("attr"));
    const Association& a = m.associations[QStringLiteral("assoc_C0Attr1")];
    EXPECT_EQ(a.type, QStringLiteral("#C0Attr1"));
    // Member order is checked: first the incoming role on the slot topic, then the outgoing role
    // on the template's concept.
    EXPECT_EQ(a.members, (QStringList{kIn + QStringLiteral(" #Attr1"), kOut + QStringLiteral(" #C0")}));
}

// The templates become C0 Client, C1 Order and C2 Invoice. G001 has conditions Client and Order
// and actions Invoice and Client, and each condition links only to the first action, giving Ass0
// (C0 to C2) and Ass1 (C1 to C2). G002 has no action, and G003's condition names no template, so
// exactly two associations remain.
TEST_F(TopicOut, EachConditionOfARuleTemplateLinksToItsFirstAction)
{
    auto kb = fixture::base();
    for (const char* n : {"Client", "Order", "Invoice"})
        kb->Templates->Add(fixture::templ(QString(), QString::fromLatin1(n)));
    kb->GRules->Add(fixture::grule(QStringLiteral("G001"),
                                   {fixture::templ(QString(), QStringLiteral("Client")), fixture::templ(QString(), QStringLiteral("Order"))},
                                   {fixture::templ(QString(), QStringLiteral("Invoice")), fixture::templ(QString(), QStringLiteral("Client"))}));
    kb->GRules->Add(fixture::grule(QStringLiteral("G002"), {fixture::templ(QString(), QStringLiteral("Order"))}, {}));
    kb->GRules->Add(fixture::grule(QStringLiteral("G003"), {fixture::templ(QString(), QStringLiteral("Nobody"))},
                                   {fixture::templ(QString(), QStringLiteral("Order"))}));
    const Map m = readMap(exported(*kb));
    EXPECT_EQ(m.topics[QStringLiteral("Ass0")].name, QStringLiteral("assoc"));
    EXPECT_EQ(m.associations[QStringLiteral("assoc_Ass0")].members, (QStringList{kIn + QStringLiteral(" #C0"), kOut + QStringLiteral(" #C2")}));
    EXPECT_EQ(m.associations[QStringLiteral("assoc_Ass1")].members, (QStringList{kIn + QStringLiteral(" #C1"), kOut + QStringLiteral(" #C2")}));
    EXPECT_EQ(m.associations.size(), 2) << "no link without an action or to an unknown template";
    // Nothing stays behind from one export for the next: the same base gives the same map.
    EXPECT_EQ(readMap(exported(*kb)).order, m.order);
}

// Names holding "]]>", "&", "<" and line breaks stay inside their CDATA sections and come
// back unchanged; the file is well-formed for the samples and the hostile base.
TEST_F(TopicOut, XmllintAcceptsSamplesAndHostileNames)
{
    // Pairs a trace name with each base: every sample file, then the hostile base, then a base
    // with "]]>", "&" and "<" in a slot name, a slot type and a description.
    std::vector<std::pair<QString, std::unique_ptr<TKnowledgeBase>>> bases;
    for (const QString& f : exportfix::SampleFiles())
        bases.emplace_back(f, exportfix::ReadSample(f));
    ASSERT_FALSE(bases.empty());
    bases.emplace_back(QStringLiteral("hostile"), exportfix::HostileBase());
    auto cdata = fixture::base();
    cdata->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("a"),
                                         {{QStringLiteral("X]]>y"), QString(), QStringLiteral("]]>")}}, QStringLiteral("A ]]> & <b> &lt;")));
    bases.emplace_back(QStringLiteral("cdata"), std::move(cdata));
    // exported() rewrites map.xtm on every pass, so xmllint checks this iteration's base.
    for (const auto& [name, kb] : bases) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = exported(*kb);
        const QString out = folder.filePath(QStringLiteral("map.xtm"));
        EXPECT_TOOL_ACCEPTS(exportfix::RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out}), name.toStdString());
        const Map m = readMap(bytes);
        // Every template's name must come back on its C<i> topic. Carriage returns are removed
        // before comparing, because XML parsing normalises line ends.
        for (int i = 0; i < kb->Templates->Count(); ++i)
            EXPECT_EQ(m.topics[QStringLiteral("C%1").arg(i)].name, QString((*kb->Templates)[i]->Name).remove(QLatin1Char('\r')));
    }
    // bases.back() is the cdata base. Its slot "X]]>y" with type "]]>" must come back as "x]]>y:
    // ]]>", so the "]]>" survives inside CDATA.
    EXPECT_EQ(readMap(exported(*bases.back().second)).topics[QStringLiteral("Attr0")].name, QStringLiteral("x]]>y: ]]>"));
}

TEST_F(TopicOut, SubjectIndicatorsComeFromTheSettings)
{
    // Writes Config/orvx.cfg under the program folder with CRLF lines; its four xtm_ keys must
    // replace the defaults in the export.
    QDir().mkpath(folder.filePath(QStringLiteral("Config")));
    QFile cfg(folder.filePath(QStringLiteral("Config/orvx.cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("lang=en\r\nxtm_concept=urn:c\r\nxtm_linking_phrase=urn:l\r\nxtm_incoming=urn:i\r\nxtm_outgoing=urn:o\r\n");
    cfg.close();
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QString(), QStringLiteral("Car"), {{QStringLiteral("Color"), QString()}}));
    const Map m = readMap(exported(*kb));
    EXPECT_EQ(m.topics[QStringLiteral("C0")].kind, QStringLiteral("urn:c"));
    EXPECT_EQ(m.topics[QStringLiteral("C0Attr0")].kind, QStringLiteral("urn:l"));
    EXPECT_EQ(m.associations[QStringLiteral("assoc_C0Attr0")].members,
              (QStringList{QStringLiteral("urn:i #Attr0"), QStringLiteral("urn:o #C0")}));
    // A load, save and load round trip of TAppConfig shows that XtmOutgoing keeps its changed
    // value when the settings are saved.
    TAppConfig read;
    ASSERT_EQ(read.Load(cfg.fileName()), 0);
    ASSERT_EQ(read.Save(cfg.fileName()), 0);
    TAppConfig again;
    ASSERT_EQ(again.Load(cfg.fileName()), 0);
    EXPECT_EQ(again.XtmOutgoing, QStringLiteral("urn:o")) << "a changed indicator is kept when the settings are saved";
}

// The plug-in's own answers for a project file that is missing, empty or broken.
TEST_F(TopicOut, NothingToConvertIsWrittenAsTheMessages)
{
    // Calls the plug-in's execute entry directly, without the Plugins wrapper, to see the text it
    // hands back for unusable input.
    TLoadedLibrary lib(classmodel::Plugin("topicout"));
    ASSERT_TRUE(lib.IsLoaded()) << lib.ErrorString().toStdString();
    auto execute = lib.Resolve<OrvxExporterExecuteFn>(LibraryBoundary::kExecute);
    ASSERT_NE(execute, nullptr);
    const QString out = folder.filePath(QStringLiteral("o.xtm"));
    // execute returns 0 even when there is nothing to convert. The text it passes back through the
    // out-pointer, taken with lib.TakeText, must equal the output file read as UTF-8.
    const auto run = [&](const QString& project) {
        OrvxChar* text = nullptr;
        EXPECT_EQ(execute(&text, LibraryBoundary::TextOf(project), LibraryBoundary::TextOf(out)), 0);
        const QString returned = lib.TakeText(text);
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), returned);
        return returned;
    };
    const QString missing = folder.filePath(QStringLiteral("none.ekb"));
    // For a missing file the ER01 and ER02 messages are joined with no separator, and only the
    // last ends with CRLF.
    EXPECT_EQ(run(missing), QStringLiteral("ER01: File ") + missing + QStringLiteral(" not existsER02: Nothing to convert\r\n"));
    const QString broken = folder.filePath(QStringLiteral("broken.ekb"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // A truncated document, so the parse finds nothing to convert.
    b.write("<KnowledgeBase><Templates><Template>");
    b.close();
    EXPECT_EQ(run(broken), QStringLiteral("ER02: Nothing to convert\r\n"));
    OrvxChar* info = nullptr;
    QString version;
    // The info entry answers through CallText with a fixed version text.
    EXPECT_EQ(lib.CallText(LibraryBoundary::kDllInfo, version), 0);
    EXPECT_EQ(version, QStringLiteral("2.2017 [beta]"));
    // o.xtm already exists as a file, so nothing can be written to o.xtm/x.xtm and execute returns
    // -1.
    EXPECT_EQ(execute(&info, LibraryBoundary::TextOf(broken), LibraryBoundary::TextOf(folder.filePath(QStringLiteral("o.xtm/x.xtm")))), -1)
        << "an output that cannot be written fails";
}

} // namespace
