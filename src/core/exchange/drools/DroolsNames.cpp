// Java identifiers, strings and package names for the DRL text.
#include "exchange/drools/DroolsWriter.h"

#include "exchange/drools/DroolsText.h"

#include "exchange/clips/ClipsSyntax.h"
#include "model/Translit.h"

#include <algorithm>

namespace {

// One set is built on first use and shared by every call. Lookups are case-sensitive, so "rule" is
// reserved but "Rule" is not.
const QSet<QString>& reserved()
{
    // Java keywords and literals, and the DRL words that may not name a type or field.
    static const QSet<QString> words = {
        QStringLiteral("abstract"), QStringLiteral("assert"), QStringLiteral("boolean"), QStringLiteral("break"),
        QStringLiteral("byte"), QStringLiteral("case"), QStringLiteral("catch"), QStringLiteral("char"),
        QStringLiteral("class"), QStringLiteral("const"), QStringLiteral("continue"), QStringLiteral("default"),
        QStringLiteral("do"), QStringLiteral("double"), QStringLiteral("else"), QStringLiteral("enum"),
        QStringLiteral("extends"), QStringLiteral("final"), QStringLiteral("finally"), QStringLiteral("float"),
        QStringLiteral("for"), QStringLiteral("goto"), QStringLiteral("if"), QStringLiteral("implements"),
        QStringLiteral("import"), QStringLiteral("instanceof"), QStringLiteral("int"), QStringLiteral("interface"),
        QStringLiteral("long"), QStringLiteral("native"), QStringLiteral("new"), QStringLiteral("package"),
        QStringLiteral("private"), QStringLiteral("protected"), QStringLiteral("public"), QStringLiteral("return"),
        QStringLiteral("short"), QStringLiteral("static"), QStringLiteral("strictfp"), QStringLiteral("super"),
        QStringLiteral("switch"), QStringLiteral("synchronized"), QStringLiteral("this"), QStringLiteral("throw"),
        QStringLiteral("throws"), QStringLiteral("transient"), QStringLiteral("try"), QStringLiteral("void"),
        QStringLiteral("volatile"), QStringLiteral("while"), QStringLiteral("true"), QStringLiteral("false"),
        QStringLiteral("null"), QStringLiteral("var"), QStringLiteral("record"), QStringLiteral("yield"),
        QStringLiteral("rule"), QStringLiteral("when"), QStringLiteral("then"), QStringLiteral("end"),
        QStringLiteral("query"), QStringLiteral("function"), QStringLiteral("global"), QStringLiteral("declare"),
        QStringLiteral("salience"), QStringLiteral("not"), QStringLiteral("exists"), QStringLiteral("forall"),
        QStringLiteral("or"), QStringLiteral("and"), QStringLiteral("from"), QStringLiteral("eval"),
        QStringLiteral("matches"), QStringLiteral("contains"), QStringLiteral("memberOf"), QStringLiteral("soundslike"),
        QStringLiteral("in"), QStringLiteral("accumulate"), QStringLiteral("collect"), QStringLiteral("Object"),
        QStringLiteral("String"), QStringLiteral("Double"), QStringLiteral("Integer"),
    };
    return words;
}

// What Java takes in an identifier: letters, digits and letter numerals (not "²" or "½").
bool identifierChar(QChar c)
{
    return c.isLetter() || c.category() == QChar::Number_DecimalDigit || c.category() == QChar::Number_Letter;
}

// The words of a name: runs of letters and digits.
QStringList words(const QString& name)
{
    QStringList out;
    QString current;
    // Any other character only ends the current word, so runs of separators give no empty words:
    // "a--b" gives a and b.
    for (QChar c : name) {
        if (identifierChar(c)) {
            current += c;
        } else if (!current.isEmpty()) {
            out << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

// Joins the words in camel case, with the first word capitalised only for upperFirst. For "order
// total-2", TypeName gives "OrderTotal2" and FieldName gives "orderTotal2". Distinct names can
// give the same identifier: "a b" and "aB" both give "aB".
QString identifier(const QString& name, bool upperFirst, const QString& fallback)
{
    const QStringList ws = words(name);
    QString id;
    for (int i = 0; i < ws.size(); ++i) {
        QString w = ws[i];
        // Only the first character of each word changes case; the rest keep theirs.
        if (i > 0 || upperFirst)
            w[0] = w[0].toUpper();
        else if (!upperFirst)
            w[0] = w[0].toLower();
        id += w;
    }
    // A name with no letters or digits gets the fallback, which skips the checks below.
    if (id.isEmpty())
        return fallback;
    // A Java identifier cannot start with a digit: "2nd item" becomes "T2ndItem" as a type and
    // "f2ndItem" as a field.
    if (id.at(0).isDigit())
        id.prepend(upperFirst ? QLatin1Char('T') : QLatin1Char('f'));
    // The underscore keeps the name while avoiding the word: "class" gives "class_", and a
    // template named "string" gives "String_".
    if (reserved().contains(id))
        id += QLatin1Char('_');
    return id;
}

} // namespace

QString TDroolsWriter::TypeName(const QString& name)
{
    return identifier(name, true, QStringLiteral("Template"));
}

QString TDroolsWriter::FieldName(const QString& name)
{
    return identifier(name, false, QStringLiteral("slot"));
}

QString TDroolsWriter::PackageName(const QString& name)
{
    QString out;
    // Of the lowercased Latin text only a to z and 0 to 9 are kept. Any other run becomes one
    // underscore, and none is written at the start.
    for (QChar c : TTranslit::ToLatin(name).toLower()) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (ok)
            out += c;
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('_')))
            out += QLatin1Char('_');
    }
    // Trailing separators are cut: a Latin text "Sales & Stock!" gives "sales_stock".
    while (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    // An empty result, a leading digit or a reserved word gets the prefix: "3 rules" gives
    // "kb_3_rules", "rule" gives "kb_rule", and a text with nothing usable gives "kb_".
    if (out.isEmpty() || out.at(0).isDigit() || reserved().contains(out))
        out.prepend(QStringLiteral("kb_"));
    return out;
}

QString TDroolsWriter::JavaString(const QString& text)
{
    // The capacity counts the two quotes; escapes take more room as they are written.
    TDrlText out(text.size() + 2);
    out.PutJavaString(text);
    return out.Take();
}

void TDroolsWriter::writeComment(TDrlText& out, const QString& text)
{
    // Only the marker and the text are written, with no line end, so the caller ends the line.
    out.Put(QLatin1StringView("// "));
    out.PutCommentText(text);
}

QString TDroolsWriter::comment(const QString& text)
{
    // Three more characters for "// ".
    TDrlText out(text.size() + 3);
    writeComment(out, text);
    return out.Take();
}
