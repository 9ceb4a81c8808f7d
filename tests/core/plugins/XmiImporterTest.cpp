// The xmiin plug-in as the program runs it, and the grouping of associations into rule
// templates that it shares with the CmapTools importer.
#include "ClassModels.h"
#include "ModelBuilders.h"
#include "exchange/common/AssociationGroups.h"
#include "model/Translit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using classmodel::Pairs;
using classmodel::RuleTemplateShapes;
using classmodel::TemplatesAndSlots;

// --- grouping

struct GroupCase {
    // mode is passed unchanged to AssociationGroups::Group; shapes lists the expected rule
    // templates in order.
    int mode;
    QStringList shapes;
};

// gtest uses this to name the parameter in failure output instead of dumping its bytes.
void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << "mode " << c.mode;
}

class Grouping : public ::testing::TestWithParam<GroupCase> {};

// The templates are Order, Invoice, Delivery and Client, and the pairs are Order to Invoice, Order
// to Delivery and Client to Delivery. The expected shapes show how each mode groups them: mode 0
// gives one rule per pair, mode 1 merges pairs with the same source, mode 2 merges pairs with the
// same target, mode 3 puts everything in one rule, and mode 7 gives no rule.
TEST_P(Grouping, PairsGatherByMode)
{
    auto kb = fixture::base();
    for (const char* n : {"Order", "Invoice", "Delivery", "Client"})
        kb->Templates->Add(fixture::templ(QString(), QString::fromLatin1(n)));
    const auto t = [&](int i) { return (*kb->Templates)[i]; };
    AssociationGroups::Group(*kb, {{t(0), t(1)}, {t(0), t(2)}, {t(3), t(2)}}, GetParam().mode);
    EXPECT_EQ(RuleTemplateShapes(*kb), GetParam().shapes);
    // Rule templates get the IDs "1", "2" and so on in order, and each is named by its shape.
    for (int i = 0; i < kb->GRules->Count(); ++i) {
        EXPECT_EQ((*kb->GRules)[i]->ID, QString::number(i + 1));
        EXPECT_EQ((*kb->GRules)[i]->Name, GetParam().shapes[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Grouping,
    ::testing::Values(GroupCase{0, {QStringLiteral("Order->Invoice"), QStringLiteral("Order->Delivery"), QStringLiteral("Client->Delivery")}},
                      GroupCase{1, {QStringLiteral("Order->Invoice+Delivery"), QStringLiteral("Client->Delivery")}},
                      GroupCase{2, {QStringLiteral("Order->Invoice"), QStringLiteral("Order+Client->Delivery")}},
                      GroupCase{3, {QStringLiteral("Order+Client->Invoice+Delivery")}}, GroupCase{7, {}}));

// --- the plug-in on small files

QString writeFile(const QTemporaryDir& dir, const QByteArray& content, const QString& name = QStringLiteral("m.xml"))
{
    // The file is overwritten if it exists. The QFile is closed when the function returns, so the
    // content is on disk before the caller uses the path.
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

QByteArray xmi(const QByteArray& content)
{
    // Wraps content in an XMI 1.2 document with the UML namespace, inside a model's
    // Namespace.ownedElement.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XMI xmi.version=\"1.2\" xmlns:UML=\"org.omg.xmi.namespace.UML\">"
           "<XMI.content><UML:Model xmi.id=\"M\" name=\"m\"><UML:Namespace.ownedElement>" +
           content + "</UML:Namespace.ownedElement></UML:Model></XMI.content></XMI>";
}

// what names the case through PrintTo. templates is in the "Name: slot, slot" form of
// TemplatesAndSlots, and skipped is the expected r.Skipped.
struct XmiCase {
    const char* what;
    QByteArray content;
    QStringList templates; // TemplatesAndSlots
    QStringList ruleTemplates;
    int skipped;
};

void PrintTo(const XmiCase& c, std::ostream* os)
{
    *os << c.what;
}

class XmiCases : public ::testing::TestWithParam<XmiCase> {};

// On a mismatch in the skipped count, the skipped items are printed one per line.
TEST_P(XmiCases, ImportAsExpected)
{
    QTemporaryDir dir;
    TFormatResult r;
    const auto kb = classmodel::ImportWith("xmiin", writeFile(dir, xmi(GetParam().content)), &r);
    ASSERT_TRUE(r) << r.Failure.toStdString();
    EXPECT_EQ(TemplatesAndSlots(*kb), GetParam().templates);
    EXPECT_EQ(RuleTemplateShapes(*kb), GetParam().ruleTemplates);
    EXPECT_EQ(r.Skipped, GetParam().skipped) << r.SkippedWhat.join(QLatin1Char('\n')).toStdString();
}

// Worked skip counts: in the first case, only the attribute whose owner is NONE is skipped (1). In
// the nameless case, the nameless class, its attribute "lost" and the nameless attribute A2 are
// skipped (3). In the three-ended case, the association "tri" and the empty association U are
// skipped (2), while T still yields A->B. The final lambda names the cases Case0, Case1 and so on,
// since the descriptions are not valid test names.
INSTANTIATE_TEST_SUITE_P(
    Files, XmiCases,
    ::testing::Values(
        XmiCase{"StarUML's shape: attributes name their owner; one of another owner is dropped",
                "<UML:Class xmi.id=\"C1\" name=\"Order\"><UML:Classifier.feature>"
                "<UML:Attribute xmi.id=\"A1\" name=\"Total\" owner=\"C1\"/><UML:Attribute xmi.id=\"A2\" name=\"x\" owner=\"NONE\"/>"
                "</UML:Classifier.feature></UML:Class><UML:Class xmi.id=\"C2\" name=\"Invoice\"/>"
                "<UML:Association xmi.id=\"S1\"><UML:Association.connection><UML:AssociationEnd xmi.id=\"E1\" type=\"C1\"/>"
                "<UML:AssociationEnd xmi.id=\"E2\" type=\"C2\"/></UML:Association.connection></UML:Association>",
                {QStringLiteral("Order: Total"), QStringLiteral("Invoice: ")},
                {QStringLiteral("Order->Invoice")},
                1},
        XmiCase{"attributes without an owner belong to the class they are nested in; references are no classes",
                "<UML:Class xmi.id=\"C1\" name=\"Car\"><UML:Classifier.feature><UML:Attribute xmi.id=\"A1\" name=\"Color\">"
                "<UML:StructuralFeature.type><UML:Class xmi.idref=\"C2\"/></UML:StructuralFeature.type></UML:Attribute>"
                "<UML:Attribute xmi.id=\"A2\" name=\"Speed\"/></UML:Classifier.feature></UML:Class><UML:Class xmi.id=\"C2\" name=\"Paint\"/>",
                {QStringLiteral("Car: Color, Speed"), QStringLiteral("Paint: ")},
                {},
                0},
        XmiCase{"an association class is a class with attributes and an association; ends name participants",
                "<UML:Class xmi.id=\"C1\" name=\"Person\"/><UML:Class xmi.id=\"C2\" name=\"Company\"/>"
                "<UML:AssociationClass xmi.id=\"J\" name=\"Job\"><UML:Association.connection>"
                "<UML:AssociationEnd xmi.id=\"E1\"><UML:AssociationEnd.participant><UML:Class xmi.idref=\"C1\"/></UML:AssociationEnd.participant></UML:AssociationEnd>"
                "<UML:AssociationEnd xmi.id=\"E2\" participant=\"C2\"/></UML:Association.connection>"
                "<UML:Classifier.feature><UML:Attribute xmi.id=\"A1\" name=\"Salary\"/></UML:Classifier.feature></UML:AssociationClass>",
                {QStringLiteral("Person: "), QStringLiteral("Company: "), QStringLiteral("Job: Salary")},
                {QStringLiteral("Person->Company")},
                0},
        XmiCase{"a class or attribute without a name is counted and skipped, the rest is read",
                "<UML:Class xmi.id=\"C1\"><UML:Classifier.feature><UML:Attribute xmi.id=\"A1\" name=\"lost\"/></UML:Classifier.feature></UML:Class>"
                "<UML:Class xmi.id=\"C2\" name=\"Kept\"><UML:Classifier.feature><UML:Attribute xmi.id=\"A2\"/>"
                "<UML:Attribute xmi.id=\"A3\" name=\"ok\"/></UML:Classifier.feature></UML:Class>",
                {QStringLiteral("Kept: ok")},
                {},
                3},
        XmiCase{"an association of three ends is reported and adds no pairs",
                "<UML:Class xmi.id=\"C1\" name=\"A\"/><UML:Class xmi.id=\"C2\" name=\"B\"/><UML:Class xmi.id=\"C3\" name=\"C\"/>"
                "<UML:Association xmi.id=\"S\" name=\"tri\"><UML:Association.connection><UML:AssociationEnd type=\"C1\"/>"
                "<UML:AssociationEnd type=\"C2\"/><UML:AssociationEnd type=\"C3\"/></UML:Association.connection></UML:Association>"
                "<UML:Association xmi.id=\"T\"><UML:Association.connection><UML:AssociationEnd type=\"C1\"/>"
                "<UML:AssociationEnd type=\"C2\"/></UML:Association.connection></UML:Association>"
                "<UML:Association xmi.id=\"U\"/>",
                {QStringLiteral("A: "), QStringLiteral("B: "), QStringLiteral("C: ")},
                {QStringLiteral("A->B")},
                2},
        XmiCase{"quotes leave class names, letter case stays",
                "<UML:Class xmi.id=\"C1\" name=\"Order&quot;Item`s'\"/>",
                {QStringLiteral("OrderItems: ")},
                {},
                0}),
    [](const ::testing::TestParamInfo<XmiCase>& info) { return "Case" + std::to_string(info.index); });

// The short name is built piece by piece: runs of letters, digits and blanks are transliterated,
// while '#', '№' and '%' stay exactly as they were.
TEST(XmiImporter, ShortNamesAreTransliteratedButKeepTheSignsOfTheImporter)
{
    QTemporaryDir dir;
    const auto kb = classmodel::ImportWith(
        "xmiin", writeFile(dir, xmi("<UML:Class xmi.id=\"C1\" name=\"Заказ #1 № 5%\"/>")));
    ASSERT_EQ(kb->Templates->Count(), 1);
    const QString shortName = (*kb->Templates)[0]->ShortName;
    EXPECT_EQ(shortName, TTranslit::ToLatin(QStringLiteral("Заказ ")) + QStringLiteral("#") + TTranslit::ToLatin(QStringLiteral("1 ")) +
                             QString::fromUtf16(u"№") + TTranslit::ToLatin(QStringLiteral(" 5")) + QStringLiteral("%"));
    EXPECT_FALSE(shortName.contains(QChar(u'З')));
}

// A file the plug-in cannot read fails with its reason, and nothing is imported.
TEST(XmiImporter, AnUnreadableFileFailsWithNothingImported)
{
    QTemporaryDir dir;
    // Both inputs are unreadable: one is truncated XML, the other is not XML. After the failed
    // import, the template "Old" that the base held before is gone, and the failure names the
    // plug-in.
    for (const QByteArray& bad : {QByteArray("<XMI><UML:Class name=\"A\">"), QByteArray("not xml at all")}) {
        auto kb = fixture::base();
        kb->Templates->Add(fixture::templ(QStringLiteral("T001"), QStringLiteral("Old")));
        const TFormatResult r = Plugins::Import(*kb, classmodel::Plugin("xmiin"), writeFile(dir, bad), true);
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.Failure.contains(QStringLiteral("xmiin"))) << r.Failure.toStdString();
        EXPECT_TRUE(kb->Templates->IsEmpty());
    }
    auto kb = fixture::base();
    // A missing file also fails: Import returns a false result and LoadFromCXLFile returns -1.
    EXPECT_FALSE(Plugins::Import(*kb, classmodel::Plugin("xmiin"), dir.filePath(QStringLiteral("missing.xml")), true));
    EXPECT_EQ(Plugins::LoadFromCXLFile(*kb, classmodel::Plugin("xmiin"), dir.filePath(QStringLiteral("missing.xml"))), -1);
}

// --- the real files of other UML tools

// What a file holds, counted with Qt's stream reader, apart from the plug-in's parser.
struct Held {
    QStringList classes;          // "Name: attr, attr" for every named class definition
    QStringList pairs;            // "Source>Target" of every binary association between classes
};

// Matches any qualified name whose prefix starts with "UML" and that ends in ":" plus the local
// name.
bool umlName(const QXmlStreamReader& x, const char* local)
{
    const QStringView q = x.qualifiedName();
    return q.startsWith(QLatin1String("UML")) && q.endsWith(QLatin1Char(':') + QLatin1String(local));
}

// Builds the expected result independently of the plug-in. open holds one entry per open element,
// either a class index or -1. An attribute belongs to the nearest enclosing class unless it has an
// owner attribute, which is looked up by id; an unknown owner gives -1 and the attribute is
// dropped. Each association collects its end types.
Held held(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    struct Cls {
        QString name;
        QStringList attrs;
    };
    std::vector<Cls> classes;
    QHash<QString, int> byId;
    std::vector<int> open; // class index per open element, -1 for others
    std::vector<std::vector<QString>> ends;
    std::vector<int> endDepth;
    QString* pendingEnd = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        // An end tag closes an element of the open stack, and closes the current association when
        // its depth matches.
        if (x.isEndElement()) {
            if (!endDepth.empty() && endDepth.back() == static_cast<int>(open.size()))
                endDepth.pop_back();
            open.pop_back();
            continue;
        }
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        // Elements that carry xmi.idref or href only refer to a definition elsewhere, so they
        // neither add classes nor add attributes.
        const bool definition = !a.hasAttribute(QLatin1String("xmi.idref")) && !a.hasAttribute(QLatin1String("href"));
        int cls = -1;
        if ((umlName(x, "Class") || umlName(x, "AssociationClass")) && definition) {
            if (!a.value(QLatin1String("name")).isEmpty()) {
                // Only named classes get an id entry, so associations touching a nameless class
                // find no match and are left out.
                byId.insert(a.value(QLatin1String("xmi.id")).toString(), static_cast<int>(classes.size()));
                cls = static_cast<int>(classes.size());
                classes.push_back({a.value(QLatin1String("name")).toString(), {}});
            }
        }
        if ((umlName(x, "Association") || umlName(x, "AssociationClass")) && definition) {
            ends.emplace_back();
            // The recorded depth equals the open stack's size once this element is pushed, so the
            // entry is removed when this association's end tag arrives.
            endDepth.push_back(static_cast<int>(open.size()) + 1);
        }
        if (umlName(x, "AssociationEnd") && !ends.empty()) {
            QString type = a.value(QLatin1String("type")).toString();
            if (type.isEmpty())
                type = a.value(QLatin1String("participant")).toString();
            ends.back().push_back(type);
            pendingEnd = &ends.back().back();
        }
        if (pendingEnd && pendingEnd->isEmpty() && a.hasAttribute(QLatin1String("xmi.idref")))
            *pendingEnd = a.value(QLatin1String("xmi.idref")).toString();
        if (umlName(x, "Attribute") && definition && !a.value(QLatin1String("name")).isEmpty()) {
            int owner = -1;
            // Scans from the innermost open element outward and stops at the first class index.
            for (auto it = open.rbegin(); it != open.rend() && owner < 0; ++it)
                owner = *it;
            if (a.hasAttribute(QLatin1String("owner")))
                owner = byId.value(a.value(QLatin1String("owner")).toString(), -1);
            if (owner >= 0)
                classes[owner].attrs << a.value(QLatin1String("name")).toString();
        }
        // Pushed for every start element, classes or not, so the stack stays in step with the pops
        // at end tags.
        open.push_back(cls);
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    Held h;
    for (const Cls& c : classes)
        h.classes << c.name + QStringLiteral(": ") + c.attrs.join(QStringLiteral(", "));
    // Only associations with exactly two ends that both name known classes count; the set drops
    // duplicate pairs, and the result is sorted.
    QSet<QString> pairs;
    for (const auto& e : ends)
        if (e.size() == 2 && byId.contains(e[0]) && byId.contains(e[1]))
            pairs << classes[byId[e[0]]].name + QLatin1Char('>') + classes[byId[e[1]]].name;
    h.pairs = QStringList(pairs.begin(), pairs.end());
    h.pairs.sort();
    return h;
}

TEST(XmiImporter, RealFilesOfOtherUmlToolsImportEveryClassAttributeAndBinaryAssociation)
{
    // Every *.xmi under the shared realdata/xmi directory is checked, in name order; the test is
    // skipped when there are none.
    const QDir dir(QStringLiteral(ORVX_SHARED_DIR "/realdata/xmi"));
    const QStringList files = dir.entryList({QStringLiteral("*.xmi")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no real XMI files in " ORVX_SHARED_DIR "/realdata/xmi";
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const Held expected = held(dir.filePath(name));
        TFormatResult r;
        const auto kb = classmodel::ImportWith("xmiin", dir.filePath(name), &r);
        ASSERT_TRUE(r) << r.Failure.toStdString();
        EXPECT_FALSE(expected.classes.isEmpty());
        // Classes are compared in document order, and pairs in the sorted order of held().
        EXPECT_EQ(TemplatesAndSlots(*kb), expected.classes);
        EXPECT_EQ(Pairs(*kb), expected.pairs);
    }
}

} // namespace
