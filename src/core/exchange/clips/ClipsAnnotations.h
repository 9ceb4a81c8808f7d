#pragma once
// The comments by which our CLIPS text carries what CLIPS has no place for, and the line
// builder the writers use. Before an element: "; [ID] Name", then "; Key: value" lines; after
// a slot on its own line: "; Name" when the name differs from the service name. A deftemplate
// whose facts are ordered is kept as comment lines that start with ";@".
#include <QString>

namespace ClipsAnnotations {

extern const QString kShortName;     // "Short name"
extern const QString kDescription;   // "Description"
extern const QString kCF;            // "CF"
extern const QString kDataType;      // "Data type"
extern const QString kAllowedValues; // "Allowed values"
extern const QString kBody;          // "Body"
extern const QString kOrderedMark;   // ";@"

// An identifier inside "[...]" ("]" escaped as well).
QString IdText(const QString& id);
// IdText(id) appended to out.
void AppendIdText(QString& out, const QString& id);

// Reads a comment line (with its ";"): "; [ID] Name" gives true with id and name.
bool ParseHeader(const QString& comment, QString& id, QString& name);
// "; Key: value" with one of the keys above gives true with key and value.
bool ParseKeyed(const QString& comment, QString& key, QString& value);

// Program text built line by line, with indentation and an optional prefix on every line.
class Out {
public:
    void Code(const QString& code, const QString& trailingComment = QString());
    // A code line written straight into the text: BeginCode gives the text to append the
    // code to, EndCode ends the line. The same as Code(code, trailingComment).
    QString& BeginCode();
    void EndCode(const QString& trailingComment = QString());
    void Comment(const QString& text);
    void Line(const QString& raw);
    void Header(const QString& id, const QString& name);
    // "; Key: value", written only when value is not empty.
    void Keyed(const QString& key, const QString& value);
    void Blank();
    void Indent() { indent_ += 3; }
    void Unindent() { indent_ -= 3; }
    void BeginPrefix(const QString& p) { prefix_ = p; }
    void EndPrefix() { prefix_.clear(); }
    // Appends ")" to the code of the last code line, before its trailing comment.
    void CloseLast();
    QString Text() const;
    // Takes the text that no CloseLast can reach any more (all of it before the last code
    // line's end); what follows is kept.
    QString TakeFinished();

private:
    void begin();
    void put(const QString& text);
    QString text_;
    qsizetype lastCodeEnd_ = -1; // where ")" goes to close the last code line
    qsizetype codeStart_ = -1;   // where the code begun by BeginCode starts
    int indent_ = 0;
    QString prefix_;
};

} // namespace ClipsAnnotations
