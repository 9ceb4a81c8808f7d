// Reading a file in batches gives what reading the whole document gives: the same base, the
// same result, the same failure, whatever the batch size and wherever the batches split.
#include "LargeBase.h"
#include "StorageTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

// Everything a reading leaves behind, the base written back included.
struct Outcome {
    int rc = 0;
    QString message;
    QString detail;
    int replaced = 0;
    QString name;
    QString id;
    int kind = 0;
    std::vector<int> counts;
    QByteArray written;
};

// A base that already holds elements of the lists reading adds to: a load into an open base.
std::unique_ptr<TKnowledgeBase> startingBase(bool used)
{
    auto kb = used ? richBase() : freshBase();
    kb->ID = QStringLiteral("start"); // not the time it was made
    kb->Name = QStringLiteral("before");
    return kb;
}

Outcome outcomeOf(int rc, const ProjectFile::Failure& f, const ProjectFile::Warning& w, TKnowledgeBase& kb)
{
    Outcome o;
    o.rc = rc;
    o.message = f.message;
    o.detail = f.detail;
    o.replaced = w.replaced;
    o.name = kb.Name;
    o.id = kb.ID;
    o.kind = kb.Kind;
    o.counts = {kb.Vars->Count(),      kb.Templates->Count(),       kb.Facts->Count(),
                kb.GRules->Count(),    kb.Rules->Count(),           kb.Functions->Count(),
                kb.FScales->Count(),   kb.FVars->Count(),           kb.Tasks->Count(),
                kb.TempPackageList->Count(), kb.FactPackageList->Count(), kb.GRulePackageList->Count(),
                kb.RulePackageList->Count()};
    o.written = ProjectFile::ToBytes(kb);
    return o;
}

Outcome readWhole(const QString& path, const QByteArray& bytes, bool used)
{
    auto kb = startingBase(used);
    ProjectFile::Failure f;
    ProjectFile::Warning w;
    const int rc = ProjectFile::ReadBytes(bytes, *kb, path, &f, &w);
    return outcomeOf(rc, f, w, *kb);
}

Outcome readBatched(const QString& path, size_t batchBytes, bool used, bool* batched)
{
    auto kb = startingBase(used);
    ProjectFile::Failure f;
    ProjectFile::Warning w;
    const int rc = ProjectFile::ReadInBatches(path, *kb, batchBytes, &f, &w, batched);
    return outcomeOf(rc, f, w, *kb);
}

void expectSame(const Outcome& batched, const Outcome& whole)
{
    EXPECT_EQ(batched.rc, whole.rc);
    EXPECT_EQ(batched.message, whole.message);
    EXPECT_EQ(batched.detail, whole.detail) << whole.detail.toStdString();
    EXPECT_EQ(batched.replaced, whole.replaced);
    EXPECT_EQ(batched.name, whole.name);
    EXPECT_EQ(batched.id, whole.id);
    EXPECT_EQ(batched.kind, whole.kind);
    EXPECT_EQ(batched.counts, whole.counts);
    EXPECT_TRUE(batched.written == whole.written) << "the bases differ";
}

QByteArray richDocument()
{
    return ProjectFile::ToBytes(*richBase());
}

QByteArray largeDocument()
{
    LargeBaseParams p;
    p.templates = 12;
    p.facts = 300;
    p.rules = 60;
    p.ruleTemplates = 5;
    p.tasks = 3;
    return ProjectFile::ToBytes(*MakeLargeBase(p));
}

// The rich base's document with the first or the last occurrence of `from` replaced by `to`.
QByteArray edited(const QByteArray& from, const QByteArray& to, bool last = false)
{
    QByteArray d = richDocument();
    const qsizetype at = last ? d.lastIndexOf(from) : d.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return d.replace(at, from.size(), to);
}

// A base of its own identifier: one without is given the time of reading.
const char* const kOpen = "<S><KnowledgeBase><ID>7</ID><Kind>0</Kind>";

QByteArray facts(const QByteArray& inner)
{
    return QByteArray(kOpen) + "<Facts>" + inner + "</Facts><Rules><Rule><Name>r</Name></Rule></Rules>"
           "</KnowledgeBase></S>";
}

QByteArray fact(const char* id, const QByteArray& description = "d")
{
    return "<Fact><ID>" + QByteArray(id) + "</ID><Name>n</Name><Description>" + description
           + "</Description><Slots><Slot><Name>s</Name><Value>1</Value></Slot></Slots></Fact>";
}

// A fact with every field the program writes, in its order; `slot` goes between <Slots>
// and </Slots>.
QByteArray writtenFact(const QByteArray& id, const QByteArray& description, const QByteArray& slots)
{
    return "<Fact><ID>" + id + "</ID><Name>item</Name><ShortName>item</ShortName><Mode>1</Mode><Description>"
           + description + "</Description><PackageName/><RootPackageName/><DrawParams/><Slots>" + slots
           + "</Slots></Fact>";
}

QByteArray writtenSlot(const QByteArray& value, const QByteArray& type = "Number")
{
    return "<Slot><Name>n</Name><ShortName>n</ShortName><Description/><Value>" + value + "</Value><DataType>" + type
           + "</DataType><Constraint/></Slot>";
}

// Written facts whose texts take each turn the plain reading of the bytes has, and some it
// leaves to the parser.
QByteArray writtenFacts(const QByteArray& description, const QByteArray& value)
{
    return facts(writtenFact("F1", "d", writtenSlot("1")) + writtenFact("F2", description, writtenSlot(value))
                 + writtenFact("F3", "", writtenSlot("3") + writtenSlot(value, "")) + writtenFact("F4", "d", ""));
}

// The way a file is read: in batches at every batch size, as one document, or depending on
// where the batches split.
enum Way { Batched, Whole, Either };

struct Document {
    const char* label;
    QByteArray (*bytes)();
    Way way;
};

class BatchedReading : public ::testing::TestWithParam<Document> {};

TEST_P(BatchedReading, GivesWhatTheWholeDocumentGives)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("base.ekb");
    const QByteArray bytes = GetParam().bytes();
    ASSERT_TRUE(writeAll(path, bytes));
    for (const bool used : {false, true}) {
        const Outcome whole = readWhole(path, bytes, used);
        for (const size_t batchBytes : {size_t(64), size_t(300), size_t(4096), ProjectFile::kDefaultBatchBytes}) {
            SCOPED_TRACE(testing::Message() << "batch " << batchBytes << (used ? ", into a used base" : ""));
            bool batched = false;
            expectSame(readBatched(path, batchBytes, used, &batched), whole);
            if (GetParam().way != Either) {
                EXPECT_EQ(batched, GetParam().way == Batched);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, BatchedReading, ::testing::Values(
    Document{"RichBase", richDocument, Batched},
    Document{"LargeBase", largeDocument, Batched},
    Document{"ByteOrderMark", [] { return "\xEF\xBB\xBF" + richDocument(); }, Batched},
    Document{"Utf8Declaration", [] { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + richDocument(); }, Batched},
    Document{"IndentedLists", [] { return facts("\r\n  " + fact("F1") + "\r\n  " + fact("F2") + "\r\n"); }, Batched},
    Document{"EmptyLists", [] { return facts(""); }, Batched},
    Document{"SpaceInEndTag", [] {
        return QByteArray(kOpen) + QByteArray("<Facts>") + fact("F1") + fact("F2")
             + "</Facts ><Rules></Rules\t></KnowledgeBase></S>";
    }, Batched},
    Document{"MemberLargerThanBatches", [] { return facts(fact("F1", QByteArray(5000, 'x')) + fact("F2")); }, Batched},
    Document{"SelfClosingMembers", [] { return facts("<Fact/><Fact/>" + fact("F3")); }, Batched},
    // Facts as the program writes them, with texts of every kind.
    Document{"WrittenFacts", [] { return writtenFacts("a fact", "12"); }, Batched},
    Document{"WrittenFactsWithReferences", [] {
        return writtenFacts("&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;", "&amp;&amp;");
    }, Batched},
    Document{"WrittenFactsWithControlReferences", [] { return writtenFacts("a&#13;&#10;b&#01;&#31;&#127;", "&#9;"); }, Batched},
    Document{"WrittenFactsWithOtherCharacterReferences", [] { return writtenFacts("&#65;&#x42;&#0;", "&#1041;"); }, Batched},
    Document{"WrittenFactsWithBrokenCharacterReferences", [] { return writtenFacts("&#; &#1234567; &#12", "&#x;"); }, Either},
    Document{"WrittenFactsWithUnknownReference", [] { return writtenFacts("&nbsp; &amp", "&"); }, Either},
    Document{"WrittenFactsWithLineEnds", [] { return writtenFacts("a\r\nb\rc\nd\te", "\r"); }, Batched},
    Document{"WrittenFactsWithControlCharacters", [] { return writtenFacts("a\x01" "b", "\x7f"); }, Batched},
    Document{"WrittenFactsWithCyrillic", [] { return writtenFacts("\xD0\x94\xD0\xB0", "\xD0\xB4"); }, Batched},
    Document{"WrittenFactsWithGreaterThan", [] { return writtenFacts("a > b ]]> c", "'\"'"); }, Batched},
    Document{"WrittenFactsWithCharacterData", [] { return writtenFacts("<![CDATA[x<y]]>", "1"); }, Batched},
    Document{"WrittenFactsWithComment", [] { return writtenFacts("a<!-- c -->b", "1"); }, Batched},
    Document{"WrittenFactsWithElementInAText", [] { return writtenFacts("a<b>c</b>d", "1"); }, Batched},
    Document{"WrittenFactsEmptyPairs", [] {
        return facts(writtenFact("F1", "", "").replace("<PackageName/>", "<PackageName></PackageName>")
                     .replace("<Slots></Slots>", "<Slots/>"));
    }, Batched},
    Document{"WrittenFactsOtherOrder", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1")).replace("<Mode>1</Mode>", "")
                     .replace("<DrawParams/>", "<DrawParams/><Mode>2</Mode>"));
    }, Batched},
    Document{"WrittenFactsFieldsMissing", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1")).replace("<Description>d</Description>", "")
                     + writtenFact("F2", "d", writtenSlot("2").replace("<Constraint/>", "")));
    }, Batched},
    Document{"WrittenFactsRepeatedField", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1")).replace("<Mode>1</Mode>", "<Mode>1</Mode><Mode>2</Mode>"));
    }, Batched},
    Document{"WrittenFactsWithAttributes", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1")).replace("<Name>", "<Name a=\"1\">")
                     + writtenFact("F2", "d", writtenSlot("2")).replace("<Fact>", "<Fact b='2'>"));
    }, Batched},
    Document{"WrittenFactsIndented", [] {
        return facts("\n " + writtenFact("F1", "d", "\n  " + writtenSlot("1") + "\n ") + "\n");
    }, Batched},
    Document{"WrittenFactsAmongOtherMembers", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1")) + "<Case><ID>C</ID></Case>" + fact("F2")
                     + writtenFact("F3", "d", writtenSlot("3")));
    }, Batched},
    Document{"WrittenFactsListEndTagSpaced", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1"))).replace("</Facts>", "</Facts\n>");
    }, Batched},
    Document{"WrittenFactUnclosed", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1")) + writtenFact("F2", "d", writtenSlot("2")).chopped(7));
    }, Whole},
    Document{"WrittenFactWithTextAfterSlots", [] {
        return facts(writtenFact("F1", "d", writtenSlot("1")).replace("</Slots>", "</Slots>x"));
    }, Batched},
    Document{"ListsInTheOtherOrder", [] {
        return QByteArray(kOpen) + QByteArray("<Rules><Rule><Name>r</Name></Rule></Rules><Facts>")
             + fact("F1") + "</Facts></KnowledgeBase></S>";
    }, Batched},
    Document{"TwoFactLists", [] { return facts(fact("F1")) .replace("<Rules>", "<Facts>" + fact("F9") + "</Facts><Rules>"); }, Batched},
    // Member tags inside comments and character data: a batch split there does not parse.
    Document{"MemberTagsInComments", [] {
        return facts(fact("F1") + "<!-- <Fact> </Facts> -->" + fact("F2") + "<!-- <Fact -->" + fact("F3"));
    }, Either},
    Document{"MemberTagsInCharacterData", [] {
        return facts(fact("F1", "<![CDATA[<Fact><Fact></Facts>]]>") + fact("F2", "<![CDATA[ <Fact> ]]>"));
    }, Either},
    // A list of that name elsewhere comes first: the base's own list is read with the rest.
    Document{"FactsInsideATemplate", [] {
        return QByteArray(kOpen) + QByteArray("<Templates><Template><Name>t</Name><Facts>") + fact("T1")
             + "</Facts></Template></Templates><Facts>" + fact("F1") + "</Facts></KnowledgeBase></S>";
    }, Whole},
    Document{"ListWithAttributes", [] { return facts(fact("F1")).replace("<Facts>", "<Facts a=\"1\">"); }, Batched},
    // Other encodings and undecodable bytes are read as one document.
    Document{"Windows1251", [] {
        return QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>")
             + facts(fact("F1", "\xC4\xE2\xE8\xE3\xE0\xF2\xE5\xEB\xFC"));
    }, Whole},
    Document{"Utf16", [] {
        const QString text = QString::fromUtf8(richDocument());
        return QByteArray("\xFF\xFE", 2)
             + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }, Whole},
    Document{"InvalidUtf8InAFact", [] { return facts(fact("F1", "caf\xE9") + fact("F2")); }, Whole},
    // Malformed documents fail as the whole document does, with the same reason.
    Document{"ListEndInsideAMember", [] {
        return facts(fact("F1") + "<Fact><ID>F2</ID></Facts></Fact>" + fact("F3"));
    }, Whole},
    Document{"UnclosedMember", [] { return facts(fact("F1") + "<Fact><ID>F2</ID>" + fact("F3")); }, Whole},
    Document{"TruncatedInTheFacts", [] { const QByteArray d = largeDocument(); return d.left(d.indexOf("<Facts>") + 5000); }, Whole},
    Document{"TruncatedInTheRules", [] { const QByteArray d = largeDocument(); return d.left(d.indexOf("</Rules>") - 10); }, Whole},
    Document{"TextAfterTheDocument", [] { return richDocument() + "<S/>"; }, Either},
    Document{"ListNeverEnds", [] { return QByteArray(kOpen) + QByteArray("<Facts>") + fact("F1") + fact("F2"); }, Whole},
    // The document parses, the base's fields do not: the failure comes after the batches.
    Document{"KindNotInteger", [] { return edited("<Kind>1</Kind>", "<Kind>one</Kind>"); }, Whole},
    Document{"PackageId2NotInteger", [] { return edited("<ID2>", "<ID2>x"); }, Whole},
    // Three package lists are read before the fourth fails.
    Document{"LastPackageId2NotInteger", [] { return edited("<ID2>", "<ID2>x", true); }, Whole}),
    [](const auto& info) { return std::string(info.param.label); });

// Written facts with bytes that matter to XML put in at random places (a fixed sequence):
// read in batches, they give what the whole document gives.
TEST(BatchedReading, WrittenFactsWithStrayBytesGiveWhatTheWholeDocumentGives)
{
    static const char* const kBits[] = {"&",  ";",  "#",   "&#",  "&#1", "&#13;", "&#x41;", "&lt;", "&amp", "\r",
                                        "\n", "\t", "\x01", "<",   ">",   "/",     "</",     "/>",   "\"", "'",
                                        " ",  "]]>", "\xD0\x94", "<!---->", "<![CDATA[&]]>"};
    const QByteArray base = writtenFacts("plain text", "42");
    const qsizetype from = base.indexOf("<Fact>"), to = base.lastIndexOf("</Facts>");
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("base.ekb");
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = base;
        for (uint32_t k = 0, n = 1 + next(3); k < n; ++k) {
            const qsizetype at = from + qsizetype(next(uint32_t(to - from)));
            bytes.insert(at, kBits[next(std::size(kBits))]);
        }
        ASSERT_TRUE(writeAll(path, bytes));
        SCOPED_TRACE(bytes.toStdString());
        const Outcome whole = readWhole(path, bytes, false);
        for (const size_t batchBytes : {size_t(64), ProjectFile::kDefaultBatchBytes}) {
            bool batched = false;
            expectSame(readBatched(path, batchBytes, false, &batched), whole);
        }
    }
}

// The whole program's own files take the batched way.
TEST(BatchedReading, WrittenFilesAreReadInBatches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("base.ekb");
    auto kb = richBase();
    ASSERT_EQ(ProjectFile::WriteQuiet(*kb, path), 0);
    auto read = freshBase();
    bool batched = false;
    ASSERT_EQ(ProjectFile::ReadInBatches(path, *read, 128, nullptr, nullptr, &batched), 0);
    EXPECT_TRUE(batched);
    EXPECT_EQ(ProjectFile::ToBytes(*read), readAll(path));
}

TEST(BatchedReading, MissingFileFailsAsBefore)
{
    QTemporaryDir dir;
    auto kb = richBase();
    ProjectFile::Failure f;
    bool batched = true;
    EXPECT_EQ(ProjectFile::ReadInBatches(dir.filePath("nosuch.ekb"), *kb, 128, &f, nullptr, &batched), -1);
    EXPECT_FALSE(batched);
    EXPECT_EQ(f.message, ProjectFile::ReadFailureText());
    EXPECT_FALSE(f.detail.isEmpty());
    EXPECT_EQ(kb->Facts->Count(), 0); // emptied, as before
}

} // namespace
