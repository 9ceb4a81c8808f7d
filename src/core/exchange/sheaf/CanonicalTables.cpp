/*
 * Reads canonical-table CSV files into a knowledge base in two passes over lines held in memory.
 * LoadFromCSVFile first splits and trims every line, so a malformed file fails before the base is
 * touched. It then snapshots the base's lists in TReadBackup and runs TCanonicalReader.
 * Structure() turns three-field cell lines into entity templates, slots and "has_a_" rule
 * templates, and two-field label lines into slots of the template made last. Instances() walks the
 * lines again to build one rule per instance, and if the reader throws, the backup puts the lists
 * back; ImportFiles reads many files this way and then aggregates.
 */
#include "exchange/sheaf/CanonicalTables.h"

#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "ruleset/Aggregation.h"
#include "storage/TextFile.h"
#include "util/Messages.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace CanonicalTables {

// Walks the line once, keeping a quoted flag. The quotes themselves are dropped from the field
// text, and a separator met inside quotes is kept as text. Example: a;"b;c";"d""e" gives the
// fields a, b;c and d"e.
bool SplitFields(const QString& line, QChar sep, QStringList& fields)
{
    fields.clear();
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote, so one is kept and the
                // second is stepped over.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == sep) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is appended even when empty, so n separators always give n+1 fields: "a;"
    // gives a and an empty field, and an empty line gives one empty field.
    fields << field;
    return !quoted;
}

} // namespace CanonicalTables

namespace {

using CanonicalTables::SplitFields;

// One input line after splitting. Fields is empty for a blank line, and both reading passes pass
// over such lines.
struct TLine {
    int Number = 0;       // 1-based, for messages
    QStringList Fields;   // trimmed
    QString Text;         // the whole line, trimmed
};

// The parts of a label path; an empty path has none. Quotes were taken off with the
// field, so what is left of them is text.
QStringList partsOf(const QString& path)
{
    // A path of only spaces has no parts. Otherwise empty parts are kept, so "A||B" gives A, an
    // empty part and B, and callers test parts for emptiness.
    if (path.trimmed().isEmpty())
        return {};
    QStringList parts = path.split(QLatin1Char('|'));
    for (QString& p : parts)
        p = p.trimmed();
    return parts;
}

// Templates and slots are matched by this transliterated name, so two labels with the same Latin
// form share one template or slot.
QString serviceName(const QString& name)
{
    return TTranslit::ToLatin(name).trimmed();
}

// A row path with no parts, or with an empty first part, still yields an entity, the one named
// "empty".
QString rowEntity(const QStringList& rowParts)
{
    return rowParts.isEmpty() || rowParts.first().isEmpty() ? QStringLiteral("empty") : rowParts.first();
}

// Used for attribute values: the first part of the value field, or "-" when there is none.
QString firstPartOrDash(const QString& field)
{
    const QStringList parts = partsOf(field);
    return parts.isEmpty() || parts.first().isEmpty() ? QStringLiteral("-") : parts.first();
}

// Distinct entries, each followed by ";". Entries are compared whole, so "1" is listed
// beside "21".
class TValueList {
public:
    // Linear check, so entries keep the order they were first added in.
    void Add(const QString& entry)
    {
        if (!entries_.contains(entry))
            entries_ << entry;
    }
    // Example: Add("1"), Add("21"), Add("1") gives "1;21;".
    QString Text() const
    {
        QString out;
        for (const QString& e : entries_)
            out += e + QLatin1Char(';');
        return out;
    }

private:
    QStringList entries_;
};

// Puts back the lists a failed read may have extended.
class TReadBackup {
public:
    // Copies the lists of templates, rule templates and rules, plus the slot list of each existing
    // template and the action list of each existing rule template, as they are at construction. It
    // must therefore be made before the reader runs.
    explicit TReadBackup(TKnowledgeBase& kb)
        : kb_(kb)
        , templates_(kb.Templates->Raw())
        , grules_(kb.GRules->Raw())
        , rules_(kb.Rules->Raw())
    {
        for (const auto& t : *kb.Templates)
            if (t)
                slots_.push_back({t, t->Slots->Raw()});
        for (const auto& g : *kb.GRules)
            if (g)
                actions_.push_back({g, g->Actions->Raw()});
    }
    // Only the lists are assigned back. Elements appended during the read drop out with them,
    // including templates made by the read, whose slot lists were never copied.
    void Restore()
    {
        kb_.Templates->Raw() = templates_;
        kb_.GRules->Raw() = grules_;
        kb_.Rules->Raw() = rules_;
        for (auto& [t, s] : slots_)
            t->Slots->Raw() = s;
        for (auto& [g, a] : actions_)
            g->Actions->Raw() = a;
    }

private:
    TKnowledgeBase& kb_;
    std::vector<std::shared_ptr<TTemplate>> templates_;
    std::vector<std::shared_ptr<TGRule>> grules_;
    std::vector<std::shared_ptr<TRule>> rules_;
    std::vector<std::pair<std::shared_ptr<TTemplate>, std::vector<std::shared_ptr<TSlot>>>> slots_;
    std::vector<std::pair<std::shared_ptr<TGRule>, std::vector<std::shared_ptr<TTemplate>>>> actions_;
};

// Holds the lines of one file and turns them into base elements. Structure must run before
// Instances, because Instances finds each relationship by the "file::entity" description that
// Structure gave the condition template. fileName_ is the bare file name, so descriptions look
// like "a.csv::Person".
class TCanonicalReader {
public:
    TCanonicalReader(TKnowledgeBase& kb, const QString& fName, std::vector<TLine> lines, TFormatResult& result)
        : kb_(kb)
        , fileName_(QFileInfo(fName).fileName())
        , lines_(std::move(lines))
        , result_(result)
    {
    }

    // k is passed on so that labelLine can tell the file's second line. Lines with one field, or
    // with four or more fields, are ignored without being counted.
    void Structure()
    {
        for (size_t k = 0; k < lines_.size(); ++k) {
            const TLine& line = lines_[k];
            if (isHeader(line))
                continue;
            if (line.Fields.size() == 3)
                cellLine(line);
            else if (line.Fields.size() == 2)
                labelLine(line, k);
        }
    }

    // The last field of the first data line becomes the label. Each line whose last field equals
    // the label starts a new instance: the rule built so far is added, and the second field's row
    // path gives the entity (first part) and the instance name (second part). The lines after it
    // fill that rule until the next start line.
    void Instances()
    {
        QString label;
        std::shared_ptr<TRule> current;
        const TGRule* shape = nullptr;
        bool skipping = false;
        QString instance;
        for (const TLine& line : lines_) {
            if (isHeader(line) || line.Fields.isEmpty())
                continue;
            const QString last = line.Fields.last();
            if (label.isEmpty())
                label = last;
            if (last == label) {
                // The previous instance's rule is added only when the next one starts, or after
                // the loop.
                if (current)
                    kb_.Rules->Add(current);
                current.reset();
                shape = nullptr;
                const QStringList parts = line.Fields.size() > 1 ? partsOf(line.Fields.at(1)) : QStringList();
                const QString entity = rowEntity(parts);
                instance = parts.size() > 1 ? parts.at(1) : QString();
                const int g = kb_.IndexOfGRuleByConditionDescription(description(entity));
                // An entity without a relationship puts every following line into skipping until
                // the next start line.
                skipping = g < 0;
                if (g >= 0) {
                    shape = (*kb_.GRules)[g];
                    current = New<TRule>();
                    current->ID = kb_.NewID(QStringLiteral("R"));
                    // The name is the shape's name, then "-", then the new identifier.
                    current->Name = shape->Name + QLatin1Char('-') + current->ID;
                    current->ShortName = current->Name;
                    current->Description = current->Name;
                    current->GetStructureFrom(shape);
                } else {
                    skip(QStringLiteral("line %1: the instance \"%2\" of \"%3\" has no relationship")
                             .arg(line.Number)
                             .arg(instance, entity));
                    continue;
                }
            } else if (skipping) {
                skip(QStringLiteral("line %1: belongs to an instance without relationship").arg(line.Number));
                continue;
            }
            // A start line falls through to here as well, so its own value is filled into the new
            // rule.
            if (current)
                fill(*current, *shape, line, instance);
        }
        if (current)
            kb_.Rules->Add(current);
    }

private:
    // A line whose first field is "DATA" is a header line; both passes and the value lookups pass
    // over it.
    static bool isHeader(const TLine& line)
    {
        return !line.Fields.isEmpty() && line.Fields.first() == QLatin1String("DATA");
    }

    // Example: file "a.csv" and name "Person" give "a.csv::Person".
    QString description(const QString& name) const { return fileName_ + QStringLiteral("::") + name; }

    QString withoutPrefix(const QString& description) const
    {
        const QString prefix = fileName_ + QStringLiteral("::");
        return description.startsWith(prefix) ? description.mid(prefix.size()) : description;
    }

    void skip(const QString& why)
    {
        ++result_.Skipped;
        result_.SkippedWhat << why;
    }

    // The values of an attribute named n over the whole file.
    QString attributeValues(const QString& n)
    {
        // Results are cached per name, because newSlot asks for each slot and every uncached call
        // scans all lines.
        if (const auto it = attributeValues_.constFind(n); it != attributeValues_.constEnd())
            return *it;
        TValueList values;
        for (const TLine& line : lines_) {
            if (isHeader(line))
                continue;
            // For cell lines the test is a substring test on the column path, so "Age" also
            // matches a column "Age group". Label lines must match exactly. The value collected is
            // the first part of field 0.
            if ((line.Fields.size() == 3 && line.Fields.at(2).contains(n)) ||
                (line.Fields.size() == 2 && line.Fields.at(1) == n))
                values.Add(firstPartOrDash(line.Fields.at(0)));
        }
        return *attributeValues_.insert(n, values.Text());
    }

    // The names of the instances of entity t over the whole file.
    QString instanceNames(const QString& t) const
    {
        // For cell lines of entity t it adds the second row part, or t itself when the row path
        // has only one part, or "-" when the second part is empty.
        TValueList values;
        for (const TLine& line : lines_) {
            if (isHeader(line))
                continue;
            if (line.Fields.size() == 3) {
                const QStringList row = partsOf(line.Fields.at(1));
                if (rowEntity(row) != t)
                    continue;
                if (row.size() == 1)
                    values.Add(t);
                else
                    values.Add(row.at(1).isEmpty() ? QStringLiteral("-") : row.at(1));
            } else if (line.Fields.size() == 2 && line.Fields.at(1) == t) {
                const QStringList parts = partsOf(line.Fields.at(1));
                values.Add(parts.size() > 1 && !parts.at(1).isEmpty() ? parts.at(1) : QStringLiteral("-"));
            }
        }
        return values.Text();
    }

    // Linear search by short name; null entries are passed over.
    std::shared_ptr<TTemplate> findTemplate(const QString& shortName) const
    {
        for (const auto& t : *kb_.Templates)
            if (t && t->ShortName == shortName)
                return t;
        return nullptr;
    }

    // Also records the template as lastCreated_, the one that later label lines attach their slots
    // to.
    std::shared_ptr<TTemplate> newTemplate(const QString& name, const QString& shortName)
    {
        auto t = New<TTemplate>();
        t->Name = name;
        t->ShortName = shortName;
        t->Description = description(name);
        t->ID = kb_.NewID(QStringLiteral("T"));
        kb_.Templates->Add(t);
        lastCreated_ = t;
        return t;
    }

    // The rule template gets its name from its new identifier and takes the entity as its
    // condition. It has no actions yet; entity() adds them.
    std::shared_ptr<TGRule> newRelationship(const std::shared_ptr<TTemplate>& condition)
    {
        auto g = New<TGRule>();
        g->ID = kb_.NewID(QStringLiteral("G"));
        g->Name = QStringLiteral("has_a_") + g->ID;
        g->ShortName = g->Name;
        g->Conditions->Add(condition);
        kb_.GRules->Add(g);
        return g;
    }

    // Every slot made here is of type String. Its value is the ";"-list of all values of that
    // attribute in the file.
    std::shared_ptr<TSlot> newSlot(const QString& x)
    {
        auto s = std::make_shared<TSlot>();
        s->Name = x;
        s->ShortName = serviceName(x);
        s->Description = description(x);
        s->DataType = QStringLiteral("String");
        s->Value = attributeValues(x);
        return s;
    }

    void addSlot(TTemplate& t, const QString& x)
    {
        // Empty names, and names whose short name is already a slot of t, are ignored, so an
        // attribute repeated over many lines adds one slot.
        if (x.isEmpty() || t.IndexOf(serviceName(x), -1) >= 0)
            return;
        t.Slots->Add(newSlot(x));
    }

    // Finds or makes the template for label b and joins it to the relationship's actions unless it
    // is already among them.
    std::shared_ptr<TTemplate> entity(const QString& b, TGRule* relationship)
    {
        if (b.isEmpty())
            return nullptr;
        const QString sn = serviceName(b);
        std::shared_ptr<TTemplate> t = findTemplate(sn);
        if (!t)
            t = newTemplate(b, sn);
        if (relationship && relationship->IndexOfComponentByName(1, t->ShortName) < 0)
            relationship->Actions->Add(t);
        return t;
    }

    // The row entity is found or made. A new one gets a "Name" slot listing its instance names,
    // plus a new relationship. An existing one reuses the rule template found for its short name,
    // or gets a new one.
    void cellLine(const TLine& line)
    {
        const QString e = rowEntity(partsOf(line.Fields.at(1)));
        const QString sn = serviceName(e);
        std::shared_ptr<TTemplate> row = findTemplate(sn);
        std::shared_ptr<TGRule> relationship;
        if (!row) {
            row = newTemplate(e, sn);
            auto name = std::make_shared<TSlot>();
            name->Name = QStringLiteral("Name");
            name->ShortName = QStringLiteral("Name");
            name->Value = instanceNames(e);
            name->Description = description(e);
            name->DataType = QStringLiteral("String");
            row->Slots->Add(std::move(name));
            relationship = newRelationship(row);
        } else {
            const int g = kb_.IndexOfGRuleByTemplateShortName(sn);
            relationship = g >= 0 ? kb_.GRules->Shared(g) : newRelationship(row);
        }
        const QStringList col = partsOf(line.Fields.at(2));
        // The column path chooses the case. With one part it is an attribute of the row entity,
        // e.g. "5;Person|Ivan;Age". With two parts it is another entity and its attribute, e.g.
        // "Car|Color", and Car becomes an action of Person's relationship. With three parts it is
        // a row attribute first, then the other entity and its attribute. Paths with more parts
        // add nothing.
        if (col.size() == 1) {
            addSlot(*row, col.at(0));
        } else if (col.size() == 2) {
            if (const auto b = entity(col.at(0), relationship.get()))
                addSlot(*b, col.at(1));
        } else if (col.size() == 3) {
            addSlot(*row, col.at(0));
            if (const auto b = entity(col.at(1), relationship.get()))
                addSlot(*b, col.at(2));
        }
    }

    void labelLine(const TLine& line, size_t k)
    {
        const QStringList parts = partsOf(line.Fields.at(1));
        if (parts.isEmpty())
            return;
        // k is the index among all lines, blank and header lines included, so a label line in the
        // file's second line first creates a template named "new".
        if (k == 1) {
            auto t = newTemplate(QStringLiteral("new"), QStringLiteral("new"));
            t->Description = fileName_ + QStringLiteral("::new");
        }
        if (!lastCreated_) {
            skip(QStringLiteral("line %1: the attribute \"%2\" comes before any entity").arg(line.Number).arg(parts.first()));
            return;
        }
        // Here the slot is added through newSlot directly, without the duplicate check that
        // addSlot makes.
        if (!parts.first().isEmpty())
            lastCreated_->Slots->Add(newSlot(parts.first()));
    }

    // Gives the line's value to the slot of the instance it names.
    void fill(TRule& rule, const TGRule& shape, const TLine& line, const QString& instance)
    {
        // The value is field 0 of the line.
        const QString value = line.Fields.first();
        // Walks rule parts against shape components by index, and fact slots against template
        // slots by index. A "Name" slot whose template description occurs in the line text takes
        // the instance name. Otherwise the first slot whose template and slot descriptions, both
        // without the file prefix, occur in the line takes the value, and the walk stops.
        const auto take = [&](auto& parts, const TList<TTemplate>& components, bool stripNameTest) {
            for (int i = 0; i < parts.Count() && i < components.Count(); ++i) {
                const auto* part = parts[i];
                const TTemplate* t = components[i];
                if (!part || !part->Fact || !t)
                    continue;
                const QString td = withoutPrefix(t->Description);
                for (int j = 0; j < part->Fact->Slots->Count() && j < t->SlotCount(); ++j) {
                    TSlot* fs = part->Fact->Slot(j);
                    const TSlot* ts = t->Slot(j);
                    if (!fs || !ts)
                        continue;
                    if (ts->Name == QLatin1String("Name") &&
                        line.Text.contains(stripNameTest ? td : t->Description)) {
                        fs->Value = instance;
                    } else if (line.Text.contains(td) && line.Text.contains(withoutPrefix(ts->Description))) {
                        fs->Value = value;
                        return true;
                    }
                }
            }
            return false;
        };
        // Conditions are tried first; the actions are searched only when no condition slot took
        // the value.
        if (!take(*rule.Conditions, *shape.Conditions, true))
            take(*rule.Actions, *shape.Actions, false);
    }

    TKnowledgeBase& kb_;
    QString fileName_;
    std::vector<TLine> lines_;
    TFormatResult& result_;
    // The template made last by newTemplate; null until the first one in this call.
    std::shared_ptr<TTemplate> lastCreated_;
    // Cache for attributeValues, keyed by attribute name.
    QHash<QString, QString> attributeValues_;
};

QString fileFailure(const QString& fName, const QString& what)
{
    return LS(QStringLiteral("Error: The processed file")) + QStringLiteral(" (") + fName + QStringLiteral(") ") + what;
}

} // namespace

namespace CanonicalTables {

// result is either the caller's or a local one. It is set to success first, so that the skips the
// reader counts are added to it.
int LoadFromCSVFile(TKnowledgeBase& kb, const QString& fName, bool instances, TFormatResult* resultOut)
{
    TFormatResult local;
    TFormatResult& result = resultOut ? *resultOut : local;
    result = TFormatResult::Success();
    QStringList raw;
    // A folder or an unreadable file fails with the "locked" message before any line is split.
    if (QFileInfo(fName).isDir() || TextFile::ReadLines(fName, raw) != 0) {
        result = TFormatResult::Fail(fileFailure(fName, LS(QStringLiteral("is locked (or opened by another application).")))); 
        return -1;
    }
    // Every line is checked before anything is made, so a bad file changes nothing.
    std::vector<TLine> lines;
    lines.reserve(static_cast<size_t>(raw.size()));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        TLine line;
        line.Number = static_cast<int>(i) + 1;
        line.Text = raw.at(i).trimmed();
        // Blank lines are kept with no fields, so Number stays the line's number in the file. The
        // raw line is split, and the fields are trimmed afterwards.
        if (!line.Text.isEmpty() && !SplitFields(raw.at(i), QLatin1Char(';'), line.Fields)) {
            result = TFormatResult::Fail(fileFailure(fName, LS(QStringLiteral("has a malformed line")) + QLatin1Char(' ') +
                                                            QString::number(line.Number) + QStringLiteral(": ") +
                                                            LS(QStringLiteral("a quotation mark is not closed")) +
                                                            QLatin1Char('.')));
            return -1;
        }
        for (QString& f : line.Fields)
            f = f.trimmed();
        lines.push_back(std::move(line));
    }
    // This check runs before the backup is taken, so a refusal here leaves nothing to restore.
    if (!Aggregation::HasNoGaps(kb)) {
        result = TFormatResult::Fail(fileFailure(fName, LS(QStringLiteral("could not be read into the base."))));
        return -1;
    }
    TReadBackup backup(kb);
    try {
        {
            // Reading only appends elements, so new identifiers need not rescan the lists.
            const TKnowledgeBase::TAppendOnly appendOnly(kb);
            // The lines are moved into the reader; they are not needed afterwards.
            TCanonicalReader reader(kb, fName, std::move(lines), result);
            reader.Structure();
            if (instances)
                reader.Instances();
        }
        // The count covers every template in the base, not only those this file added.
        return kb.Templates->Count();
    } catch (const std::exception& e) {
        // The restore runs only on an exception. Skipped lines do not undo anything.
        backup.Restore();
        result = TFormatResult::Fail(fileFailure(fName, LS(QStringLiteral("could not be read into the base.")) +
                                                        QLatin1Char(' ') + QString::fromLocal8Bit(e.what())));
        return -1;
    }
}

// Each file is read and told before the next one starts; one aggregation then runs over
// everything.
int ImportFiles(TKnowledgeBase& kb, const QStringList& files, const QString& strategies, bool instances,
                const std::function<void(const QString&, const TFormatResult&)>& told,
                const std::function<void(const QString&)>& progress)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The percentage is file i of n before reading it, e.g. the second of four files gives
        // 25%, so the last file never reports 100%.
        if (progress)
            progress(QStringLiteral("Transforming (") +
                     QString::number(static_cast<int>(std::nearbyint(i * 100.0 / files.size()))) + QStringLiteral("%)"));
        TFormatResult result;
        // The return value is not used. A failed file reaches the caller only through told, and
        // its read has already been undone.
        LoadFromCSVFile(kb, files.at(i), instances, &result);
        if (told)
            told(files.at(i), result);
    }
    // Aggregate runs even when every file failed.
    return Aggregate(kb, strategies, progress);
}

} // namespace CanonicalTables
