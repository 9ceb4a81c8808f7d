// Rational Rose models: the model text written for templates and rule templates, reading
// it back, reading real Rose files, and malformed files.
#include "ExportFixtures.h"
#include "exchange/mdl/MdlReader.h"
#include "exchange/mdl/MdlWriter.h"
#include "exchange/mdl/PetalTree.h"
#include "storage/TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString skeleton()
{
    // The skeleton is read from the source tree and decoded by TextFile::Decode. EXPECT is used
    // because the helper returns a value, so a missing file gives an empty skeleton and later
    // checks fail.
    QFile f(QStringLiteral(ORVX_SOURCE_DIR "/resources/Dll/101.dlx"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return TextFile::Decode(f.readAll());
}

QString modelOf(const TKnowledgeBase& kb)
{
    QString text;
    // The model text is filled into a local string. A failure is recorded, but the text is still
    // returned so the caller's checks can show what came out.
    EXPECT_TRUE(MDLText(kb, skeleton(), text));
    return text;
}

std::unique_ptr<TKnowledgeBase> readModel(const QString& text, TFormatResult* result = nullptr)
{
    auto kb = fixture::base();
    // The model is loaded into a fresh base. On failure the base is still returned, and the result
    // is copied out only when asked for.
    TFormatResult r = LoadFromMDLText(*kb, text);
    EXPECT_TRUE(r) << r.Failure.toStdString();
    if (result)
        *result = r;
    return kb;
}

std::unique_ptr<TKnowledgeBase> orderBase()
{
    auto kb = fixture::base();
    // Each of Client, Order and Invoice gets the slots number (Integer) and note.
    for (const char* name : {"Client", "Order", "Invoice"})
        kb->Templates->Add(fixture::templ(QStringLiteral("T") + QLatin1String(name), QString::fromLatin1(name),
                                          {{QStringLiteral("number"), QString(), QStringLiteral("Integer")},
                                           {QStringLiteral("note"), QString()}}));
    // The rule template G0 has conditions Client and Order and the action Invoice. The ID-less
    // templ entries name the templates only by name.
    kb->GRules->Add(fixture::grule(QStringLiteral("G0"),
                                   {fixture::templ(QString(), QStringLiteral("Client")), fixture::templ(QString(), QStringLiteral("Order"))},
                                   {fixture::templ(QString(), QStringLiteral("Invoice"))}));
    return kb;
}

TEST(MdlExport, TheSkeletonIsAWellFormedModelWithBothPlaces)
{
    const QString text = skeleton();
    // The skeleton must hold both insertion markers, and an empty base's model must still parse as
    // a petal tree.
    EXPECT_TRUE(text.contains(MdlSkeleton::kClassesMarker));
    EXPECT_TRUE(text.contains(MdlSkeleton::kViewMarker));
    QString empty;
    ASSERT_TRUE(MDLText(*fixture::base(), text, empty));
    TPetalTree tree;
    EXPECT_TRUE(tree.Parse(empty)) << tree.Error.toStdString();
}

TEST(MdlExport, OneTemplateWithTwoSlots)
{
    auto kb = fixture::base();
    kb->Templates->Add(fixture::templ(QStringLiteral("T1"), QStringLiteral("Car"),
                                      {{QStringLiteral("Color"), QString()}, {QStringLiteral("Speed"), QString()}}));
    const QString text = modelOf(*kb);
    // Each quid is 12 uppercase hex digits, and the attributes appear in slot order inside the
    // class block.
    static const QRegularExpression cls(QStringLiteral(
        "\\(object Class \"Car\"\nquid \"[0-9A-F]{12}\"\nclass_attributes   \\(list class_attribute_list\n"
        "\\(object ClassAttribute \"Color\"\nquid \"[0-9A-F]{12}\"\\)\n\\(object ClassAttribute \"Speed\"\n"
        "quid \"[0-9A-F]{12}\"\\)\\)\\)\n\\)\\)\\)"));
    EXPECT_TRUE(cls.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(object ClassView \"Class\" \"Logical View::Car\" @1\n")));
    // The first class view is placed at (200,200). A base without rule templates writes no
    // association.
    EXPECT_TRUE(text.contains(QStringLiteral("location   \t(200,200)")));
    EXPECT_FALSE(text.contains(QStringLiteral("Association")));
}

TEST(MdlExport, AssociationsPerConditionAndActionWithUniqueQuidsAndViews)
{
    const QString text = modelOf(*orderBase());
    EXPECT_TRUE(text.contains(QStringLiteral("(object Association \"$UNNAMED$0\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("(object Association \"$UNNAMED$3\"")));
    // Two associations are written for G0, each with one role named "G0_0", so counting those
    // roles checks the number of associations.
    EXPECT_EQ(text.count(QStringLiteral("(object Role \"G0_0\"")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("supplier   \t\"Logical View::Client\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("supplier   \t\"Logical View::Order\"")));
    // Every quid of the file differs from every other, and so does every view number.
    static const QRegularExpression quid(QStringLiteral("\\bquid\\s+\"([0-9A-F]{12})\""));
    QSet<QString> quids;
    int count = 0;
    // Every quid is put into a set, and the set size is compared with the match count, so any
    // repeated quid makes them differ.
    for (auto it = quid.globalMatch(text); it.hasNext(); ++count)
        quids.insert(it.next().captured(1));
    EXPECT_EQ(quids.size(), count);
    // This matches any object header, skips its quoted names and captures the @N view number,
    // which must likewise be unique across the file.
    static const QRegularExpression view(QStringLiteral("\\(object \\w+ (?:\"[^\"]*\" )*(@\\d+)"));
    QSet<QString> views;
    count = 0;
    for (auto it = view.globalMatch(text); it.hasNext(); ++count)
        views.insert(it.next().captured(1));
    EXPECT_EQ(views.size(), count);
    EXPECT_GT(count, 3);
}

TEST(MdlRoundTrip, TemplatesSlotsAndSingleActionRuleTemplatesComeBack)
{
    auto kb = orderBase();
    TFormatResult r;
    auto back = readModel(modelOf(*kb), &r);
    // SkippedWhat lists the reasons when the round trip drops anything.
    EXPECT_EQ(r.Skipped, 0) << r.SkippedWhat.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(back->Templates->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TTemplate& a = *(*kb->Templates)[i];
        const TTemplate& b = *(*back->Templates)[i];
        EXPECT_EQ(b.Name, a.Name);
        // Slots come back in their written order and keep their names.
        ASSERT_EQ(b.SlotCount(), 2);
        EXPECT_EQ(b.Slot(0)->Name, QStringLiteral("number"));
        EXPECT_EQ(b.Slot(1)->Name, QStringLiteral("note"));
    }
    ASSERT_EQ(back->GRules->Count(), 1);
    const TGRule& g = *(*back->GRules)[0];
    // The rule template keeps its ID G0, its single action and its conditions in the original
    // order.
    EXPECT_EQ(g.ID, QStringLiteral("G0"));
    ASSERT_EQ(g.Actions->Count(), 1);
    EXPECT_EQ((*g.Actions)[0]->Name, QStringLiteral("Invoice"));
    ASSERT_EQ(g.Conditions->Count(), 2);
    EXPECT_EQ((*g.Conditions)[0]->Name, QStringLiteral("Client"));
    EXPECT_EQ((*g.Conditions)[1]->Name, QStringLiteral("Order"));
}

TEST(MdlRoundTrip, HostileNamesParseAndComeBack)
{
    auto kb = exportfix::HostileBase();
    const QString text = modelOf(*kb);
    // Names with characters special to the petal syntax must survive writing and reading
    // unchanged.
    auto back = readModel(text);
    ASSERT_EQ(back->Templates->Count(), kb->Templates->Count());
    for (int i = 0; i < kb->Templates->Count(); ++i) {
        EXPECT_EQ((*back->Templates)[i]->Name, (*kb->Templates)[i]->Name);
        for (int s = 0; s < (*kb->Templates)[i]->SlotCount(); ++s)
            EXPECT_EQ((*back->Templates)[i]->Slot(s)->Name, (*kb->Templates)[i]->Slot(s)->Name);
    }
    EXPECT_EQ(back->GRules->Count(), 1);
}

// An association of two unnamed roles where only the first is navigable: the first role's
// class is the action.
TEST(MdlImport, RolesDecideConditionAndAction)
{
    // Association 0 has only its first role navigable, so A is the action and B the condition.
    // Association 3 has its named second role navigable, so B is the action. Association 5 points
    // at the unknown quid QZ and is skipped.
    const QString model = QStringLiteral(
        "(object Class_Category \"Logical View\" logical_models (list unit_reference_list\n"
        "(object Class \"A\" quid \"QA\")\n(object Class \"B\" quid \"QB\")\n"
        "(object Association \"$UNNAMED$0\" roles (list role_list\n"
        " (object Role \"$UNNAMED$1\" quidu \"QA\" is_navigable TRUE)\n"
        " (object Role \"$UNNAMED$2\" quidu \"QB\")))\n"
        "(object Association \"$UNNAMED$3\" roles (list role_list\n"
        " (object Role \"$UNNAMED$4\" quidu \"QA\")\n"
        " (object Role \"owner\" quidu \"QB\" is_navigable TRUE)))\n"
        "(object Association \"$UNNAMED$5\" roles (list role_list\n"
        " (object Role \"$UNNAMED$6\" quidu \"QA\")\n"
        " (object Role \"$UNNAMED$7\" quidu \"QZ\")))))\n");
    TFormatResult r;
    auto kb = readModel(model, &r);
    ASSERT_EQ(kb->GRules->Count(), 2);
    const TGRule& first = *(*kb->GRules)[0];
    EXPECT_EQ(first.ID, QStringLiteral("G0"));
    EXPECT_EQ((*first.Actions)[0]->Name, QStringLiteral("A"));
    EXPECT_EQ((*first.Conditions)[0]->Name, QStringLiteral("B"));
    const TGRule& named = *(*kb->GRules)[1];
    EXPECT_EQ((*named.Actions)[0]->Name, QStringLiteral("B"));
    EXPECT_EQ((*named.Conditions)[0]->Name, QStringLiteral("A"));
    // The name of the second rule template is set to its own GetRUID.
    EXPECT_EQ(named.Name, named.GetRUID());
    EXPECT_EQ(r.Skipped, 1) << "the association to an unknown class";
}

// The real Rose files: every class and every attribute arrives, with its type, whatever
// comes between them (associations, diagrams, generalisations).
TEST(MdlImport, RealRoseFilesKeepEveryClassAndAttribute)
{
    const QDir dir(QStringLiteral(ORVX_SHARED_DIR "/realdata/mdl"));
    const QStringList files = dir.entryList({QStringLiteral("*.mdl")}, QDir::Files, QDir::Name);
    // The test is skipped, not failed, when the shared folder has no Rose files.
    if (files.isEmpty())
        GTEST_SKIP() << "no real Rose files in " ORVX_SHARED_DIR "/realdata/mdl";
    static const QRegularExpression classRx(QStringLiteral("\\(object Class \"([^\"]*)\""));
    static const QRegularExpression attrRx(QStringLiteral("\\(object ClassAttribute \"([^\"]*)\""));
    // This is anchored at line start, so only a type line of its own counts, not the word type
    // inside another value.
    static const QRegularExpression typeRx(QStringLiteral("^\\s*type\\s+\"([^\"]*)\""));
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The text is read as Latin-1 so that every byte maps to one character for the independent
        // count.
        const QString text = QString::fromLatin1(f.readAll());
        // An independent count: class names and attribute names in file order, and the
        // type line that follows an attribute within its object.
        QStringList classes, attributes, types;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (auto m = classRx.match(lines[i]); m.hasMatch())
                classes << m.captured(1);
            if (auto m = attrRx.match(lines[i]); m.hasMatch()) {
                attributes << m.captured(1);
                // An attribute without a type line counts as String. The scan stops at the next
                // object or at a line ending in ')', which closes the attribute's object.
                QString type = QStringLiteral("String");
                for (int k = i + 1; k < lines.size() && !lines[k].contains(QLatin1String("(object")); ++k) {
                    if (auto t = typeRx.match(lines[k]); t.hasMatch())
                        type = t.captured(1);
                    if (lines[k].trimmed().endsWith(QLatin1Char(')')))
                        break;
                }
                types << type;
            }
        }
        auto kb = fixture::base();
        // The reader's templates and slots are flattened in order and compared with the
        // independent lists, so a lost, extra or reordered class or attribute fails.
        const TFormatResult r = LoadFromMDLFileV2(*kb, dir.filePath(name));
        ASSERT_TRUE(r) << r.Failure.toStdString();
        QStringList gotClasses, gotAttributes, gotTypes;
        for (const auto& t : *kb->Templates) {
            gotClasses << t->Name;
            for (const auto& s : *t->Slots) {
                gotAttributes << s->Name;
                gotTypes << s->DataType;
            }
        }
        EXPECT_EQ(gotClasses, classes);
        EXPECT_EQ(gotAttributes, attributes);
        EXPECT_EQ(gotTypes, types);
        // Each skipped item must have its own entry in SkippedWhat.
        EXPECT_EQ(r.Skipped, r.SkippedWhat.size());
        const int generalisations = text.count(QStringLiteral("(object Inheritance_Relationship"));
        // Generalisations are not taken, so each Inheritance_Relationship in the file must appear
        // among the skipped items.
        EXPECT_GE(r.Skipped, generalisations) << "every generalisation left out is counted";
    }
}

TEST(MdlImport, EveryTruncationOfAModelFailsCleanlyOrReads)
{
    const QString text = modelOf(*orderBase());
    int failures = 0;
    // Every 7th prefix of a written model is tried. Each one either reads or fails with a message
    // naming a line.
    for (qsizetype cut = 0; cut < text.size(); cut += 7) {
        auto kb = fixture::base();
        const TFormatResult r = LoadFromMDLText(*kb, text.left(cut), QStringLiteral("cut.mdl"));
        if (!r) {
            ++failures;
            EXPECT_TRUE(r.Failure.contains(QStringLiteral("line"))) << r.Failure.toStdString();
        }
    }
    // At least one cut must fail, so the loop proves the failure path is reached.
    EXPECT_GT(failures, 0);
}

// Characters that matter to the petal syntax dropped into a model at many places: every
// result is a clean failure or a base, never a crash or a hang.
TEST(MdlImport, MutatedModelsFailCleanlyOrRead)
{
    const QString text = modelOf(*exportfix::HostileBase());
    const QString syntax = QStringLiteral("()\"|\\\n@");
    quint32 seed = 12345;
    // This is a linear congruential generator with a fixed seed, so all 300 rounds repeat
    // identically from run to run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the unmutated text and overwrites 4 random positions with petal
        // syntax characters.
        QString mutated = text;
        for (int k = 0; k < 4; ++k)
            mutated[static_cast<qsizetype>(next() % static_cast<quint32>(mutated.size()))] = syntax[next() % syntax.size()];
        auto kb = fixture::base();
        const TFormatResult r = LoadFromMDLText(*kb, mutated, QStringLiteral("m.mdl"));
        // A failure must always carry a message. Reaching this line at all shows there was no
        // crash or hang.
        EXPECT_TRUE(r.Ok || !r.Failure.isEmpty());
    }
}

// Packages in packages and classes in classes: a model as deep as a real one reads, one
// nested far deeper is refused with a message instead of running the stack out.
TEST(MdlImport, DeeplyNestedPackagesAndClassesReadOrAreRefused)
{
    auto packages = [](int depth) {
        // Every level opens two parentheses, object and list, so packages(depth) closes with
        // 2*depth. Only the innermost class Deep is a template, giving 1.
        QString text = QStringLiteral("(object Class_Category \"Logical View\" logical_models (list x\n");
        for (int i = 1; i < depth; ++i)
            text += QStringLiteral("(object Class_Category \"P%1\" logical_models (list x\n").arg(i);
        text += QStringLiteral("(object Class \"Deep\" quid \"Q\")");
        return text + QString(2 * depth, QLatin1Char(')'));
    };
    auto classes = [](int depth) {
        QString text = QStringLiteral("(object Class_Category \"Logical View\" logical_models (list x\n");
        for (int i = 0; i < depth; ++i)
            text += QStringLiteral("(object Class \"C%1\" quid \"Q%1\" nestedClasses (list y\n").arg(i);
        // Logical View opens 2 parentheses and each class opens 2 more, giving 2*depth+2 closers.
        // Nested classes all become templates, giving 50 for depth 50.
        return text + QString(2 * depth + 2, QLatin1Char(')'));
    };
    const struct {
        const char* what;
        QString text;
        int templates; // -1: refused
    } cases[] = {
        {"packages 50 deep", packages(50), 1},
        {"classes 50 deep", classes(50), 50},
        {"packages 100000 deep", packages(100000), -1},
        {"classes 100000 deep", classes(100000), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto kb = fixture::base();
        const TFormatResult r = LoadFromMDLText(*kb, c.text, QStringLiteral("deep.mdl"));
        if (c.templates < 0) {
            // At 100000 levels the reader must refuse with a "nested more than" message instead of
            // recursing that deep.
            EXPECT_FALSE(r);
            EXPECT_TRUE(r.Failure.contains(QStringLiteral("nested more than"))) << r.Failure.toStdString();
        } else {
            ASSERT_TRUE(r) << r.Failure.toStdString();
            EXPECT_EQ(kb->Templates->Count(), c.templates);
        }
    }
}

TEST(MdlImport, MalformedFilesAreRefusedWithTheLine)
{
    const struct {
        const char* text;
        const char* says;
    } cases[] = {{"(object Class \"A)\n", "line 1"}, {"(object Design\n(list\n", "line 2"}, {"\n\n)", "line 3"}};
    for (const auto& c : cases) {
        auto kb = fixture::base();
        const TFormatResult r = LoadFromMDLText(*kb, QString::fromUtf8(c.text), QStringLiteral("bad.mdl"));
        EXPECT_FALSE(r) << c.text;
        EXPECT_TRUE(r.Failure.contains(QLatin1String(c.says))) << r.Failure.toStdString();
    }
    auto kb = fixture::base();
    // A file that does not exist is refused like a malformed one.
    EXPECT_FALSE(LoadFromMDLFileV2(*kb, QStringLiteral("/no/such/file.mdl")));
}

} // namespace
