/*
 * Writes and reads CFM form descriptions, sectioned text files that describe templates.
 * CreateCFM(kb, root) makes a folder named after the base and writes one .cfm file per template,
 * plus one rules.cfg file listing the rule templates when the base has any. Values are written
 * upper-cased with underscores for blanks, each distinct value once under a "valN:1" name that the
 * slots refer to. LoadCFM goes the other way: it sorts the lines of one file into the Fields,
 * Captions and Values sections and appends a single template rebuilt from them.
 * LoadTemplatesFromCFM calls LoadCFM for every .cfm file of a folder.
 */
#include "exchange/cfm/Cfm.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/LineList.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "storage/TextFile.h"
#include "util/BoundedFile.h"
#include "util/OneLine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>

namespace Cfm {

namespace {

// A value from a base stays on its line: line breaks and other control characters would
// start a line of their own (a section header, a field) in the file.
QString oneLine(const QString& s)
{
    // Each control character is replaced by one blank, so the length and positions of the value
    // stay the same.
    QString out = s;
    for (QChar& c : out)
        if (OneLine::IsControl(c))
            c = QLatin1Char(' ');
    return out;
}

QString valueOf(const TSlot& s)
{
    QString v = oneLine(s.Value);
    v.replace(QLatin1Char(' '), QLatin1Char('_'));
    // "red apple" becomes "RED_APPLE", upper-cased by the current locale; LoadCFM turns the
    // underscores back into blanks but does not restore the letter case.
    return QLocale().toUpper(v);
}

} // namespace

QStringList CreateCFM(const TTemplate& t)
{
    QStringList fields, captions, values;
    // Maps each distinct value text to its number, so slots that share a value share one Values
    // line. Slot values "yes", "no", "yes" give val0:1=YES and val1:1=NO, and the third slot's
    // type is val0:1.
    QHash<QString, int> numbers;
    for (const auto& s : *t.Slots) {
        const QString v = valueOf(*s);
        QString type;
        if (!v.isEmpty()) {
            auto it = numbers.find(v);
            if (it == numbers.end()) {
                // The number is the map's size before the insertion, so values are numbered 0, 1,
                // 2 … in the order they first appear.
                it = numbers.insert(v, static_cast<int>(numbers.size()));
                values << QStringLiteral("val%1:1=").arg(*it) + v;
            }
            type = QStringLiteral("val%1:1").arg(*it);
        } else {
            // A slot without a value is typed by its data type, or "string" when that is empty
            // too.
            type = s->DataType.isEmpty() ? QStringLiteral("string") : oneLine(s->DataType);
        }
        fields << oneLine(s->ShortName) + QLatin1Char('=') + type;
        captions << oneLine(s->ShortName) + QLatin1Char('=') + oneLine(s->Name);
    }
    // LoadCFM reads the template's short name back under this same key spelling, so the two must
    // stay alike.
    QStringList out{QStringLiteral("[Metadata]"), QLatin1Char(';') + oneLine(t.Name),
                    QStringLiteral("tempale_name=") + oneLine(t.ShortName), QStringLiteral("edited_by_user=Yes"),
                    QString(), QStringLiteral("[Fields]")};
    out << fields << QString() << QStringLiteral("[Captions]") << captions << QString() << QStringLiteral("[Values]")
        << values;
    return out;
}

namespace {

QString shortNames(const TList<TTemplate>& list)
{
    QStringList names;
    for (const auto& t : list)
        names << oneLine(t->ShortName);
    return names.join(QLatin1Char(','));
}

} // namespace

QStringList CreateCFM(const TGRule& g)
{
    // One line per rule template: "Short=Description:cond1,cond2:act1,act2", the conditions and
    // actions given by their short names.
    return {oneLine(g.ShortName) + QLatin1Char('=') + oneLine(g.Description) + QLatin1Char(':')
            + shortNames(*g.Conditions) + QLatin1Char(':') + shortNames(*g.Actions)};
}

QStringList RuleListCFM(const TKnowledgeBase& kb)
{
    QStringList out{QStringLiteral("[Generalize rules]"), QLatin1Char('#') + oneLine(kb.Name)};
    for (const auto& g : *kb.GRules)
        out << CreateCFM(*g);
    return out;
}

QString SafeFileName(const QString& name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out = name;
    for (QChar& c : out)
        if (OneLine::IsControl(c) || refused.contains(c))
            c = QLatin1Char('_');
    // Leading dots would make "." or ".." of a name, or a hidden entry.
    for (qsizetype i = 0; i < out.size() && out[i] == u'.'; ++i)
        out[i] = QLatin1Char('_');
    if (out.isEmpty())
        out = QStringLiteral("_");
    // File systems take 255 bytes a name; a long name keeps its start.
    while (out.toUtf8().size() > 200)
        out.chop(1);
    return out;
}

QString FolderOf(const TKnowledgeBase& kb, const QString& root)
{
    // The base name goes through SafeFileName, so the result is always one entry directly under
    // root.
    return QDir(root).filePath(SafeFileName(kb.Name));
}

int CreateCFM(TKnowledgeBase& kb, const QString& root, QString* failure)
{
    // The reason is stored only when the caller passed a pointer; every failure returns 255.
    auto fail = [&](const QString& why) {
        if (failure)
            *failure = why;
        return 255;
    };
    try {
        // The base itself is changed here, which is why kb is not const.
        if (kb.ShortName.isEmpty())
            kb.ShortName = TTranslit::ToLatin(kb.Name);
        if (!QFileInfo(root).isDir())
            return fail(QStringLiteral("%1: no such folder").arg(root));
        const QString folder = FolderOf(kb, root);
        // Only the last folder level is made, and only under root, which was checked above.
        if (!QFileInfo(folder).isDir() && !QDir(root).mkdir(QFileInfo(folder).fileName()))
            return fail(QStringLiteral("%1: cannot make the folder").arg(folder));
        const QString prefix = kb.ShortName + QLatin1Char('_');
        for (const auto& t : *kb.Templates) {
            // The whole file name, prefix included, goes through SafeFileName, so a separator in a
            // template's short name cannot lead out of the folder.
            const QString path = QDir(folder).filePath(SafeFileName(prefix + t->ShortName + QStringLiteral(".cfm")));
            // The first failure ends the run; files written before it are left in place.
            if (TextFile::WriteLines(path, CreateCFM(*t)) != 0)
                return fail(QStringLiteral("%1: cannot write the file").arg(path));
        }
        // rules.cfg is written only when the base has rule templates.
        if (!kb.GRules->IsEmpty()) {
            const QString path = QDir(folder).filePath(SafeFileName(prefix + QStringLiteral("rules.cfg")));
            if (TextFile::WriteLines(path, RuleListCFM(kb)) != 0)
                return fail(QStringLiteral("%1: cannot write the file").arg(path));
        }
        return 1;
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

namespace {

QString nameOf(const QString& line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    // "val0:1=YES" gives the name "val0:1" and, from valueOf below, the value "YES". A line
    // without "=" is all name and has an empty value.
    return at < 0 ? line : line.left(at);
}

QString valueOf(const QString& line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + 1);
}

// The value of the first line named name, letter case aside.
QString lookup(const QStringList& lines, const QString& name)
{
    for (const QString& l : lines)
        if (nameOf(l).compare(name, Qt::CaseInsensitive) == 0)
            return valueOf(l);
    return QString();
}

} // namespace

int LoadCFM(TKnowledgeBase& kb, const QString& fName, QString* failure)
{
    QByteArray bytes;
    QString why;
    // A file that cannot be read adds nothing to kb.
    if (BoundedFile::Read(fName, bytes, &why) != 0) {
        if (failure)
            *failure = fName + QStringLiteral(": ") + why;
        return -1;
    }
    const QStringList lines = TLineList::SplitLines(TextFile::Decode(bytes));
    QStringList fields, captions, values;
    QStringList* section = nullptr;
    for (const QString& l : lines) {
        // A header of some other section is skipped without changing the current section, so the
        // lines after it still go to the section before it. Lines that come before the first known
        // header are dropped here, but the lookups below still see them.
        if (l == QLatin1String("[Fields]"))
            section = &fields;
        else if (l == QLatin1String("[Captions]"))
            section = &captions;
        else if (l == QLatin1String("[Values]"))
            section = &values;
        else if (l == QLatin1String(";") || l.startsWith(QLatin1Char('[')) || l.isEmpty() || !section)
            continue;
        else if (section == &values)
            values << QString(l).replace(QLatin1Char('_'), QLatin1Char(' '));
        else
            section->append(l);
    }
    auto t = New<TTemplate>();
    // The caption is looked up by the slot's short name, and the value by the field's type text
    // ("val0:1"). A type such as "string" matches no Values line, so Value stays empty.
    for (const QString& f : fields) {
        auto s = std::make_shared<TSlot>();
        s->ShortName = nameOf(f);
        // The data type is always "String"; the type that CreateCFM wrote is not restored.
        s->DataType = QStringLiteral("String");
        s->Name = lookup(captions, s->ShortName);
        s->Value = lookup(values, valueOf(f));
        t->Slots->Add(std::move(s));
    }
    t->ID = kb.NewID(QStringLiteral("T"));
    // These keys are searched in all lines of the file, whatever their section, and the first
    // match wins.
    t->Name = lookup(lines, QStringLiteral("form"));
    t->ShortName = lookup(lines, QStringLiteral("tempale_name"));
    t->Description = lookup(lines, QStringLiteral("description"));
    kb.Templates->Add(std::move(t));
    return 0;
}

int LoadTemplatesFromCFM(TKnowledgeBase& kb, const QString& folder, QStringList* failures)
{
    QStringList names;
    const QDir dir(folder);
    // Hidden and system entries are included, so file attributes never hide a form file.
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (fi.fileName().endsWith(QStringLiteral(".cfm"), Qt::CaseInsensitive))
            names << fi.fileName();
    // Sorting by name (case-sensitive, in UTF-16 order) keeps the order of the templates
    // independent of the order of the folder listing.
    std::sort(names.begin(), names.end());
    int loaded = 0;
    for (const QString& n : names) {
        QString why;
        // Only files that LoadCFM read count toward the result.
        if (LoadCFM(kb, dir.filePath(n), &why) == 0)
            ++loaded;
        else if (failures)
            failures->append(why);
    }
    return loaded;
}

} // namespace Cfm
