/*
 * Writes a knowledge base as a PHP script. It holds header comments, one class per template with
 * var declarations and an Init method that sets the slot values, one object per class, plain
 * stdClass objects for rule facts of no template, and one if statement per rule. Each if tests
 * object properties and assigns properties in its body. PhpBuilder collects the lines in order,
 * while PhpText escapes names, string literals and comments. The v2 flag replaces equality tests
 * with strpos substring tests and puts a space after the header colons.
 */
#include "exchange/php/PhpWriter.h"

#include "exchange/common/ExportFiles.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/Application.h"

#include <QHash>
#include <QSet>

namespace {

// Words PHP refuses as class names (keywords and reserved type names), lower case.
const QSet<QString>& reservedClassNames()
{
    // Built once, on the first call.
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char* s :
             {"__halt_compiler", "abstract", "and", "array", "as", "break", "callable", "case", "catch", "class",
              "clone", "const", "continue", "declare", "default", "die", "do", "echo", "else", "elseif", "empty",
              "enddeclare", "endfor", "endforeach", "endif", "endswitch", "endwhile", "enum", "eval", "exit",
              "extends", "final", "finally", "fn", "for", "foreach", "function", "global", "goto", "if",
              "implements", "include", "include_once", "instanceof", "insteadof", "interface", "isset", "list",
              "match", "namespace", "new", "or", "print", "private", "protected", "public", "readonly", "require",
              "require_once", "return", "static", "switch", "throw", "trait", "try", "unset", "use", "var", "while",
              "xor", "yield", "bool", "false", "float", "int", "null", "parent", "self", "string", "true", "void",
              "iterable", "object", "mixed", "never", "resource", "numeric"})
            w.insert(QString::fromLatin1(s));
        return w;
    }();
    return words;
}

class PhpBuilder {
public:
    PhpBuilder(const TKnowledgeBase& kb, bool v2) : kb_(kb), v2_(v2) {}

    QStringList Run()
    {
        // Class names are unique without regard to letter case, as PHP wants them; facts
        // find theirs through the template's service name (the first template of a name).
        for (const auto& t : *kb_.Templates) {
            // Every class name is settled before any text is written, since classText, objectOf
            // and the object lines all read classes_ or classOf_.
            QString name = PhpText::Identifier(t->ShortName);
            if (reservedClassNames().contains(name.toLower()))
                name += QLatin1Char('_');
            const QString stem = name;
            // Templates "car" and "Car" give "car" and then "Car_2", because the lower-case "car"
            // is already taken.
            for (int n = 2; usedClasses_.contains(name.toLower()); ++n)
                name = stem + QLatin1Char('_') + QString::number(n);
            usedClasses_.insert(name.toLower());
            classes_.append(name);
            // When several templates share a service name, facts of that name use the first
            // template's class.
            if (!classOf_.contains(t->ShortName))
                classOf_.insert(t->ShortName, name);
        }
        const QString colon = v2_ ? QStringLiteral(": ") : QStringLiteral(":");
        // Version, base name and description pass through Comment, so a line break or "?>" in them
        // cannot end the comment or the PHP block.
        out_ << QStringLiteral("<?php") << QStringLiteral("//************** exported from ORVX ****************")
             << QStringLiteral("// version: ") + PhpText::Comment(Application::Version())
             << QStringLiteral("// knowledge base") + colon + PhpText::Comment(kb_.ShortName)
             << QStringLiteral("// info") + colon + PhpText::Comment(kb_.Description)
             // A namespace of its own: a template named like a class PHP has built in
             // (Error, Directory …) still declares a class of its own.
             << QStringLiteral("namespace OrvexExport;") << QString()
             << QStringLiteral("//****************** classes ***********************");
        for (int i = 0; i < kb_.Templates->Count(); ++i)
            classText(*(*kb_.Templates)[i], classes_[i]);
        out_ << QStringLiteral("//******** Initialization (facts) ******************");
        // Each class gets an object "$Name_" that is initialised before any rule reads it.
        for (const QString& name : classes_)
            out_ << QLatin1Char('$') + name + QStringLiteral("_ = new ") + name + QLatin1Char(';')
                 << QLatin1Char('$') + name + QStringLiteral("_->Init();");
        // Rule facts of no template still need an object to hold their slots.
        QSet<QString> loose;
        // Each loose object is created once, after the class objects and before the rules.
        for (const auto& r : *kb_.Rules) {
            for (const auto& c : *r->Conditions)
                looseObject(c->Fact.get(), loose);
            for (const auto& a : *r->Actions)
                looseObject(a->Fact.get(), loose);
        }
        out_ << QString() << QStringLiteral("//**************** rules ***************************");
        for (const auto& r : *kb_.Rules)
            ruleText(*r);
        out_ << QStringLiteral("?>");
        return out_;
    }

private:
    QString objectOf(const TFact* f) const
    {
        // The variable of a fact is its template's class object, or else one named after the fact
        // itself: "$" + Identifier + "_".
        const QString name = f ? classOf_.value(f->ShortName) : QString();
        return QLatin1Char('$') + (name.isEmpty() ? PhpText::Identifier(f ? f->ShortName : QString()) : name)
               + QLatin1Char('_');
    }

    void looseObject(const TFact* f, QSet<QString>& done)
    {
        // A fact with a template already has its class object.
        if (!f || classOf_.contains(f->ShortName))
            return;
        const QString var = objectOf(f);
        if (done.contains(var))
            return;
        done.insert(var);
        out_ << var + QStringLiteral(" = new \\stdClass;");
    }

    static QString property(const QString& shortName)
    {
        const QString name = PhpText::Identifier(shortName);
        // A slot named "this" becomes the property "this_"; any other name passes through
        // Identifier.
        return name == QLatin1String("this") ? QStringLiteral("this_") : name;
    }

    void classText(const TTemplate& t, const QString& name)
    {
        out_ << QStringLiteral("class ") + name + QLatin1Char('{');
        QSet<QString> declared;
        for (const auto& s : *t.Slots) {
            const QString p = property(s->ShortName);
            // Slots "a b" and "a-b" both become "a_b" and are declared once. Init still assigns
            // both, so the later value stays.
            if (declared.contains(p))
                continue;
            declared.insert(p);
            out_ << QStringLiteral(" var $") + p + QLatin1Char(';');
        }
        // Every class has Init, since every object made below calls it.
        out_ << QStringLiteral(" function Init(){");
        for (const auto& s : *t.Slots)
            out_ << QStringLiteral("  $this->") + property(s->ShortName) + QStringLiteral(" = ")
                        + PhpText::Quoted(s->Value) + QLatin1Char(';');
        out_ << QStringLiteral(" }") << QStringLiteral("}");
    }

    void ruleText(const TRule& r)
    {
        // The rule name becomes a comment line, and the conditions are emitted one per line after
        // "if (".
        out_ << QStringLiteral("//") + PhpText::Comment(r.Name) << QStringLiteral("if (");
        for (int i = 0; i < r.Conditions->Count(); ++i) {
            const TCondition& c = *(*r.Conditions)[i];
            if (i > 0)
                out_ << (c.Operator == QLatin1String("or") ? QStringLiteral(" or") : QStringLiteral(" and"));
            QStringList tests;
            if (const TFact* f = c.Fact.get()) {
                const QString var = objectOf(f);
                for (const auto& s : *f->Slots) {
                    const QString member = var + QStringLiteral("->") + property(s->ShortName);
                    // v2 tests every slot for its value as a substring. The other mode tests
                    // equality, and only for slots whose value is not blank.
                    if (v2_)
                        tests << QStringLiteral("(strpos(") + member + QStringLiteral(", ") + PhpText::Quoted(s->Value)
                                     + QStringLiteral(") !== false)");
                    else if (!s->Value.trimmed().isEmpty())
                        tests << QStringLiteral("(") + member + QStringLiteral(" == ") + PhpText::Quoted(s->Value)
                                     + QLatin1Char(')');
                }
            }
            // A condition with no fact, or only blank values outside v2, tests "(true)".
            out_ << (tests.isEmpty() ? QStringLiteral("(true)")
                                     : QLatin1Char('(') + tests.join(QStringLiteral(" and ")) + QLatin1Char(')'));
        }
        if (r.Conditions->IsEmpty())
            out_ << QStringLiteral("(true)");
        out_ << QStringLiteral("){");
        for (const auto& a : *r.Actions) {
            const TFact* f = a->Fact.get();
            // Actions without a fact assign nothing.
            if (!f)
                continue;
            const QString var = objectOf(f);
            for (const auto& s : *f->Slots)
                out_ << QLatin1Char(' ') + var + QStringLiteral("->") + property(s->ShortName) + QStringLiteral(" = ")
                            + PhpText::Quoted(s->Value) + QLatin1Char(';');
        }
        out_ << QStringLiteral("}");
    }

    const TKnowledgeBase& kb_;
    const bool v2_;
    QStringList out_;
    QStringList classes_;            // class name of each template, in list order
    QSet<QString> usedClasses_;      // lower case
    QHash<QString, QString> classOf_; // template service name: class name
};

TFormatResult save(const TKnowledgeBase& kb, const QString& fName, bool v2)
{
    try {
        // Any std::exception from building or writing becomes a failed result with its message.
        return ExportFiles::Write(fName, ExportFiles::Lines(PhpLines(kb, v2)));
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

namespace PhpText {

// ASCII characters other than letters, digits and "_" become "_", and non-ASCII characters stay.
// An empty result, or one with a leading digit, gets a leading "_": "2 cars" gives "_2_cars".
QString Identifier(const QString& shortName)
{
    QString out;
    out.reserve(shortName.size() + 1);
    for (const QChar c : shortName) {
        const char16_t u = c.unicode();
        const bool ascii = u < 0x80;
        if (!ascii || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_')
            out += c; // every byte of a non-ASCII character is a name byte to PHP
        else
            out += QLatin1Char('_');
    }
    if (out.isEmpty() || (out[0].unicode() >= u'0' && out[0].unicode() <= u'9'))
        out.prepend(QLatin1Char('_'));
    return out;
}

QString Quoted(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // Inside a double-quoted PHP string, "$" would start variable interpolation, so it is
        // escaped along with backslash and quote.
        if (u == u'\\' || u == u'"' || u == u'$') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 0x20 && u != u'\n' && u != u'\r' && u != u'\t') {
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString Comment(const QString& s)
{
    QString out = s;
    // Line breaks, including U+2028 and U+2029, become spaces so that the text stays on its //
    // comment line.
    for (QChar& c : out)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    // "?>" leaves PHP mode even inside a // comment, so it is split.
    out.replace(QStringLiteral("?>"), QStringLiteral("? >"));
    return out;
}

} // namespace PhpText

QStringList PhpLines(const TKnowledgeBase& kb, bool v2)
{
    // Each call runs a fresh builder with empty state.
    return PhpBuilder(kb, v2).Run();
}

TFormatResult SaveToPHP(const TKnowledgeBase& kb, const QString& fName)
{
    return save(kb, fName, false);
}

TFormatResult SaveToPHP_V2(const TKnowledgeBase& kb, const QString& fName)
{
    return save(kb, fName, true);
}
