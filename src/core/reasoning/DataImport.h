#pragma once
// Turning the lines of a delimited data file into cases (facts of one template) or rules
// (built on one rule template) of a base. The dialog and orvx-cli share all of it: the
// split, the preview grid, the structure taken from the first line, the mapping of slots
// to columns and the import itself with its duplicate detection.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace DataImport {

enum class TMode { Cases = 1, Rules = 2 };

// The delimiter a box text stands for: "spacing"/"пробел" a blank, "tabstop"/"табуляция" a
// tab, any other text its first character (trimmed; an empty text is a blank).
QChar Delimiter(const QString& boxText);
// The fields of one line. With any delimiter but a blank, blanks first become "_".
QStringList SplitLine(const QString& line, QChar delimiter);

// The first lines of a file, split: at most rowCount rows, fewer when the file is shorter.
std::vector<QStringList> PreviewRows(const QStringList& lines, QChar delimiter, int rowCount = 11);
// One choice per field of the first line: "Row" + n + " (" + the field + "..)", n from 1.
QStringList ColumnChoices(const QStringList& lines, QChar delimiter);

// A header cell "Template::Slot": the parts around the first "::" (no "::": all slot).
struct THeaderCell {
    QString TemplatePart;
    QString SlotPart;
};
THeaderCell HeaderCell(const QString& cell);
// Whether a header cell's slot part names the case rather than a slot.
bool IsNameCell(const QString& slotPart);

// Case mode: the template the first line describes. It is appended to the base unless the
// base has an equal one (the same slot service names); the result is the appended template
// or that equal one, and *added tells which.
TTemplate* CaseStructure(TKnowledgeBase& kb, const QStringList& header, bool* added = nullptr);

// Rule mode: the header cells gathered into groups (one template each). A group whose
// template part begins with "#" is an action group.
struct THeaderGroup {
    QString TemplatePart;
    bool Action = false;
    QStringList Slots; // slot parts, "#" removed
    std::vector<int> Columns;
};
std::vector<THeaderGroup> HeaderGroups(const QStringList& header);
// The templates of the groups that the base lacks are appended to it; a rule template made
// of them is appended to a production base that has no equal one. The result is that rule
// template, or the base's equal one, or null (a case base, or no condition group).
TGRule* RuleStructure(TKnowledgeBase& kb, const QStringList& header, bool* added = nullptr);

// What one mapped row stands for.
struct TSlotKey {
    int Side = -1;      // -1 a case slot, 0 a condition, 1 an action
    int Component = 0;  // position of the condition or action (rule mode)
    int Slot = 0;       // position of the slot
};
struct TMapping {
    bool HasName = false;
    int NameColumn = -1; // zero-based; -1 "auto"
    std::vector<std::pair<TSlotKey, int>> Slots; // zero-based columns
    // The import runs only with a name row and at least one more row.
    bool Acceptable() const { return HasName && !Slots.empty(); }
};
// The rows of the first line's header cells that name slots of t (by Name, then service
// name), and the first name cell as the name; "auto" when there is none.
TMapping MappingByHeader(const QStringList& header, const TTemplate& t);
TMapping MappingByHeader(const QStringList& header, const TGRule& g);

struct TResult {
    int Added = 0;
    bool Failed = false;
    int FailedLine = 0; // 1-based line of the file, 0 when no line is to blame
    QString Failure;
};
// The failure for the user: "Data loading error", the file and line, the reason.
QString FailureText(const QString& fileName, const TResult& r);

// Called with the percentage done before each line.
using TProgress = std::function<void(int percent)>;

// Every line from startRow (1 = the first line) becomes a case of t, unless the base holds
// a fact with the same slot contents already (lines added earlier count). A line that
// lacks a mapped column ends the import; what was added before it stays.
TResult ImportCases(TKnowledgeBase& kb, const TTemplate& t, const QStringList& lines, QChar delimiter,
                    int startRow, const TMapping& m, const TProgress& progress = {});
// The same for rules shaped by g; a rule left without a condition or an action that has a
// value is dropped.
TResult ImportRules(TKnowledgeBase& kb, const TGRule& g, const QStringList& lines, QChar delimiter,
                    int startRow, const TMapping& m, const TProgress& progress = {});

// The lines of a data file. 0, or -1 with the reason in *failure.
int ReadLines(const QString& path, QStringList& lines, QString* failure = nullptr);

} // namespace DataImport
