/*
 * Writes a knowledge base as a Word report. Write opens a TDocxWriter and lets one TReport stream
 * the sections in a fixed order: the base's name and description, fact templates with their slot
 * tables, facts grouped by template, rule templates, and rules with the facts of their conditions
 * and actions. It then commits the package. An exception thrown while reporting returns a failure
 * without committing, and the writer's destructor then discards the unfinished file. Progress
 * reaches the optional callback as a percentage per section.
 */
#include "exchange/report/EntityReport.h"

#include "exchange/report/DocxWriter.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>

namespace EntityReport {

namespace {

using TRun = TDocxWriter::TRun;

// Keeps references to the base, the writer and the callback, so it must not outlive any of them.
class TReport {
public:
    TReport(const TKnowledgeBase& kb, TDocxWriter& doc, const TProgress& progress)
        : kb_(kb), doc_(doc), progress_(progress)
    {
    }

    void Write()
    {
        doc_.Paragraph({{QStringLiteral("Knowledge base: "), true}}, 13, true);
        field("Name: ", kb_.Name);
        field("Description: ", kb_.Description);
        templates();
        facts();
        grules();
        rules();
    }

private:
    void field(const char* label, const QString& value)
    {
        doc_.Paragraph({{QLatin1String(label), true}, {value, false}});
    }
    // The empty paragraph first sets each section apart from the one above it.
    void heading(const char* text)
    {
        doc_.Paragraph({});
        doc_.Paragraph({{QLatin1String(text), true}}, 13, true);
    }
    void noData() { doc_.Paragraph({{QStringLiteral("No data"), false}}); }
    // A message is skipped when neither the rounded percent nor the section has changed, so a
    // section of 100 000 items sends at most about 101 messages; 1 of 3 rounds to 33.
    void tell(const char* section, qsizetype done, qsizetype total)
    {
        if (!progress_ || total <= 0)
            return;
        const int percent = static_cast<int>(std::lround(double(done) * 100.0 / double(total)));
        if (percent == lastPercent_ && section == lastSection_)
            return;
        lastPercent_ = percent;
        lastSection_ = section;
        progress_(QStringLiteral("Processing: %1 (%2%)").arg(QLatin1String(section)).arg(percent));
    }

    // One block per template; the slot table is written only when the template has slots.
    void templates()
    {
        heading("Fact templates:");
        const int n = kb_.Templates->Count();
        if (n == 0)
            return noData();
        for (int i = 0; i < n; ++i) {
            const TTemplate& t = *(*kb_.Templates)[i];
            doc_.Paragraph({});
            field("ID: ", t.ID);
            field("Name: ", t.Name);
            field("Description: ", t.Description);
            if (t.SlotCount() > 0) {
                doc_.BeginTable(3);
                doc_.Row({QStringLiteral("Slot name"), QStringLiteral("Possible value"), QStringLiteral("Description")}, true);
                for (int j = 0; j < t.SlotCount(); ++j) {
                    const TSlot& s = *t.Slot(j);
                    doc_.BeginRow();
                    doc_.Cell(s.Name);
                    doc_.Cell(s.Value);
                    doc_.Cell(s.Description);
                    doc_.EndRow();
                }
                doc_.EndTable();
            }
            tell("Templates", i + 1, n);
        }
    }

    // The template of a fact as the report finds it: the first with the fact's slot names.
    // Facts with the same slot names find the same template, so each set is looked up once.
    int templateOf(const TFact& f)
    {
        // Each short name is followed by a NUL, so the slots "ab" and "a","b" give the different
        // keys "ab\0" and "a\0b\0".
        QString key;
        for (int i = 0; i < f.SlotCount(); ++i)
            key += f.Slot(i)->ShortName + QChar(0);
        const auto it = templateBySlots_.constFind(key);
        if (it != templateBySlots_.cend())
            return *it;
        // The result is cached whatever it is, a negative one included.
        const int t = kb_.IndexOfTemplateV3(&f);
        templateBySlots_.insert(key, t);
        return t;
    }

    // Lines are ordered as the texts "template index=fact index" are, so index 10 comes
    // before index 2; each line keeps its text, made once.
    struct TLine {
        // Template index of the fact; a negative value means no template was found.
        int Template;
        int Fact;
        // Two ints take at most 11 characters each, so with '=' and the terminator at most 24 of
        // the 28 bytes are used; to_chars is given 12 per number.
        char Text[28];

        TLine(int t, int f)
            : Template(t), Fact(f)
        {
            char* end = std::to_chars(Text, Text + 12, t).ptr;
            *end++ = '=';
            end = std::to_chars(end, end + 12, f).ptr;
            *end = '\0';
        }
    };
    static bool textLess(const TLine& a, const TLine& b) { return std::strcmp(a.Text, b.Text) < 0; }

    // Sorting by text keeps each template's facts together, since every text of template t starts
    // with "t=" and no other text does. Texts of negative indices start with '-', which sorts
    // before digits, so those facts come first.
    void facts()
    {
        heading("Facts:");
        const int n = kb_.Facts->Count();
        if (n == 0)
            return noData();
        std::vector<TLine> lines;
        lines.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int t = templateOf(*(*kb_.Facts)[i]);
            lines.emplace_back(t, i);
        }
        std::sort(lines.begin(), lines.end(), textLess);
        size_t done = 0;
        for (size_t start = 0; start < lines.size();) {
            size_t end = start;
            // The group's fact with the most slots; on a tie the first one in sorted order is
            // kept.
            int widest = lines[start].Fact;
            while (end < lines.size() && lines[end].Template == lines[start].Template) {
                if ((*kb_.Facts)[lines[end].Fact]->SlotCount() > (*kb_.Facts)[widest]->SlotCount())
                    widest = lines[end].Fact;
                ++end;
            }
            const int t = lines[start].Template;
            // Facts with no template are listed under an empty template ID.
            const QString id = t >= 0 ? (*kb_.Templates)[t]->ID : QString();
            doc_.Paragraph({{QStringLiteral("Facts based on template: ") + id, true}});
            // The columns are those of the group's widest fact, so no fact's values are cut.
            const TFact& w = *(*kb_.Facts)[widest];
            QStringList header{QStringLiteral("ID")};
            for (int j = 0; j < w.SlotCount(); ++j)
                header << w.Slot(j)->Name;
            doc_.BeginTable(static_cast<int>(header.size()));
            doc_.Row(header, true);
            for (size_t k = start; k < end; ++k) {
                const TFact& f = *(*kb_.Facts)[lines[k].Fact];
                doc_.BeginRow();
                doc_.Cell(f.ID);
                // The writer drops cells beyond the header's columns; since the header comes from
                // the widest fact, none are dropped here.
                for (int j = 0; j < f.SlotCount(); ++j)
                    doc_.Cell(f.Slot(j)->Value);
                doc_.EndRow();
                // The count runs across all groups, so the percentage is of all n facts.
                tell("Facts", static_cast<qsizetype>(++done), n);
            }
            doc_.EndTable();
            start = end;
        }
    }

    // The names are joined with CR LF, which the writer turns into line breaks inside a single
    // cell; trimmed removes blanks at either end.
    static QString components(const TList<TTemplate>& list)
    {
        QStringList lines;
        for (const auto& t : list)
            lines << t->Name + QStringLiteral(" (ID:") + t->ID + QLatin1Char(')');
        return lines.join(QStringLiteral("\r\n")).trimmed();
    }

    void grules()
    {
        // Each rule template gets a two-column table with its conditions in one cell and its
        // actions in the other.
        heading("Rule templates: ");
        const int n = kb_.GRules->Count();
        if (n == 0)
            return noData();
        for (int i = 0; i < n; ++i) {
            const TGRule& g = *(*kb_.GRules)[i];
            field("ID: ", g.ID);
            field("Name: ", g.Name);
            field("Description: ", g.Description);
            doc_.BeginTable(2);
            doc_.Row({QStringLiteral("Conditions:"), QStringLiteral("Actions:")}, true);
            doc_.Row({components(*g.Conditions), components(*g.Actions)});
            doc_.EndTable();
            tell("Rule templates", i + 1, n);
        }
    }

    // The operation is always written; a null fact ends the entry after it, and a fact without
    // slots gets no table.
    void factOfRule(const QString& op, const TFact* f)
    {
        doc_.Paragraph({{QStringLiteral("Operation: "), true}, {op, false}});
        if (!f)
            return;
        field("Name: ", f->Name);
        if (f->SlotCount() == 0)
            return;
        doc_.BeginTable(2);
        doc_.Row({QStringLiteral("Slot name"), QStringLiteral("Value")}, true);
        for (int j = 0; j < f->SlotCount(); ++j) {
            doc_.BeginRow();
            doc_.Cell(f->Slot(j)->Name);
            doc_.Cell(f->Slot(j)->Value);
            doc_.EndRow();
        }
        doc_.EndTable();
    }

    void rules()
    {
        heading("Rules: ");
        const int n = kb_.Rules->Count();
        if (n == 0)
            return noData();
        for (int i = 0; i < n; ++i) {
            const TRule& r = *(*kb_.Rules)[i];
            doc_.Paragraph({});
            field("ID: ", r.ID);
            field("Name: ", r.Name);
            field("Description: ", r.Description);
            doc_.Paragraph({{QStringLiteral("Conditions:"), true}});
            // Null conditions are skipped, and so are null actions below.
            for (const auto& c : *r.Conditions)
                if (c)
                    factOfRule(c->Operator, c->Fact.get());
            doc_.Paragraph({{QStringLiteral("Actions: "), true}});
            for (const auto& a : *r.Actions)
                if (a)
                    factOfRule(a->Operator, a->Fact.get());
            tell("Rules", i + 1, n);
        }
    }

    const TKnowledgeBase& kb_;
    TDocxWriter& doc_;
    const TProgress& progress_;
    QHash<QString, int> templateBySlots_;
    int lastPercent_ = -1;
    const char* lastSection_ = nullptr;
};

} // namespace

// A failed Open returns before any report is written; an exception's message becomes the failure,
// and the writer's destructor discards the file.
TFormatResult Write(const TKnowledgeBase& kb, const QString& file, const TProgress& progress)
{
    TDocxWriter doc;
    QString failure;
    if (!doc.Open(file, failure))
        return TFormatResult::Fail(failure);
    try {
        TReport(kb, doc, progress).Write();
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QStringLiteral("the report could not be made: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!doc.Commit(failure))
        return TFormatResult::Fail(failure);
    return TFormatResult::Success();
}

// Path separators, colon, control characters and *?"<>| become "_", so "a/b:c" gives "a_b_c". An
// empty name, "." or ".." gets "_" in front, so ".." becomes "_..". The folder, a slash, the name,
// "_", MillisecondsOfYear and ".docx" then make the path.
QString FileNameFor(const TKnowledgeBase& kb, const QString& folder)
{
    QString name = kb.Name;
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            QStringLiteral("*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_") + name;
    return folder + QLatin1Char('/') + name + QLatin1Char('_') + TKnowledgeBase::MillisecondsOfYear() +
           QStringLiteral(".docx");
}

} // namespace EntityReport
