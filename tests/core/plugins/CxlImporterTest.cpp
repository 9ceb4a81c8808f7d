// The cxl.i plug-in: CmapTools concept maps into templates, slots and rule templates.
#include "ClassModels.h"
#include "ModelBuilders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using classmodel::RuleTemplateShapes;
using classmodel::TemplatesAndSlots;

QByteArray cmap(const QByteArray& concepts, const QByteArray& phrases, const QByteArray& connections)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cmap xmlns=\"http://cmap.ihmc.us/xml/cmap/\"><map>"
           "<concept-list>" + concepts + "</concept-list><linking-phrase-list>" + phrases +
           "</linking-phrase-list><connection-list>" + connections + "</connection-list></map></cmap>";
}

std::unique_ptr<TKnowledgeBase> importCmap(const QByteArray& content, TFormatResult& r)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.cxl"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    return classmodel::ImportWith("cxl.i", path, &r);
}

TEST(CxlImporter, ConceptsBecomeTemplatesAttrLinksSlotsAndOtherLinksRuleTemplates)
{
    TFormatResult r;
    const auto kb = importCmap(cmap("<concept id=\"1\" label=\"Car\"/><concept id=\"2\" label=\"color: String\"/>"
                                    "<concept id=\"3\" label=\"speed\"/><concept id=\"4\" label=\"Driver\"/>"
                                    "<concept id=\"5\" label=\"Road\"/><concept id=\"6\" label=\"Alone\"/><concept id=\"7\"/>",
                                    "<linking-phrase id=\"a\" label=\"attr\"/><linking-phrase id=\"b\" label=\"drives on\"/>"
                                    "<linking-phrase id=\"c\" label=\"dangling\"/>",
                                    "<connection id=\"x1\" from-id=\"2\" to-id=\"a\"/><connection id=\"x2\" from-id=\"3\" to-id=\"a\"/>"
                                    "<connection id=\"x3\" from-id=\"a\" to-id=\"1\"/><connection id=\"x4\" from-id=\"1\" to-id=\"b\"/>"
                                    "<connection id=\"x5\" from-id=\"4\" to-id=\"b\"/><connection id=\"x6\" from-id=\"b\" to-id=\"5\"/>"
                                    "<connection id=\"x7\" from-id=\"1\" to-id=\"c\"/><connection id=\"x8\" from-id=\"9\" to-id=\"1\"/>"),
                               r);
    ASSERT_TRUE(r) << r.Failure.toStdString();
    EXPECT_EQ(TemplatesAndSlots(*kb), (QStringList{QStringLiteral("Car: color, speed"), QStringLiteral("Driver: "),
                                                   QStringLiteral("Road: "), QStringLiteral("Alone: ")}));
    EXPECT_EQ((*kb->Templates)[0]->Slot(0)->DataType, QStringLiteral("String"));
    EXPECT_EQ(RuleTemplateShapes(*kb), QStringList{QStringLiteral("Car+Driver->Road")});
    EXPECT_EQ(r.Skipped, 3) << "the concept without a label, the dangling phrase, the connection from nowhere\n"
                            << r.SkippedWhat.join(QLatin1Char('\n')).toStdString();
}

TEST(CxlImporter, AFileThatIsNoConceptMapFailsWithNothingImported)
{
    for (const QByteArray& bad : {QByteArray("<cmap><map><concept-list>"), QByteArray("<html/>")}) {
        TFormatResult r;
        const auto kb = importCmap(bad, r);
        EXPECT_FALSE(r);
        EXPECT_TRUE(kb->Templates->IsEmpty());
    }
}

// The real CmapTools files: every concept that is no attribute is a template, and every
// proposition concept - phrase - concept a pair of a rule template. Counted with patterns.
TEST(CxlImporter, RealCmapToolsFilesImportEveryConceptAndLink)
{
    const QDir dir(QStringLiteral(ORVX_SHARED_DIR "/realdata/cxl"));
    const QStringList files = dir.entryList({QStringLiteral("*.cxl")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no real CmapTools files in " ORVX_SHARED_DIR "/realdata/cxl";
    static const QRegularExpression conceptRx(QStringLiteral("<concept id=\"([^\"]*)\" label=\"([^\"]*)\""));
    static const QRegularExpression connectionRx(QStringLiteral("<connection id=\"[^\"]*\" from-id=\"([^\"]*)\" to-id=\"([^\"]*)\""));
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QStringList concepts;
        QHash<QString, QString> label;
        for (auto it = conceptRx.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            concepts << m.captured(2);
            label.insert(m.captured(1), m.captured(2));
        }
        QHash<QString, QStringList> from, to; // phrase -> concept labels
        for (auto it = connectionRx.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (label.contains(m.captured(1)))
                from[m.captured(2)] << label.value(m.captured(1));
            else
                to[m.captured(1)] << label.value(m.captured(2));
        }
        QSet<QString> pairs;
        for (auto it = from.begin(); it != from.end(); ++it)
            for (const QString& s : it.value())
                for (const QString& t : to.value(it.key()))
                    pairs << s + QLatin1Char('>') + t;
        QStringList expectedPairs(pairs.begin(), pairs.end());
        expectedPairs.sort();
        TFormatResult r;
        const auto kb = classmodel::ImportWith("cxl.i", dir.filePath(name), &r);
        ASSERT_TRUE(r) << r.Failure.toStdString();
        QStringList names;
        for (const auto& t : *kb->Templates)
            names << t->Name;
        EXPECT_EQ(names, concepts);
        EXPECT_EQ(classmodel::Pairs(*kb), expectedPairs);
        EXPECT_EQ(r.Skipped, 0) << r.SkippedWhat.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
