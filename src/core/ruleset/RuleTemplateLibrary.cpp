// The rule-template library (Config/rules.cfg), read into a new base: package lines,
// comment lines and one rule template per line, resolved against the base's templates.
#include "ruleset/RuleTemplateParts.h"

#include "model/ElementCopy.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Package.h"
#include "model/Template.h"
#include "storage/TextFile.h"
#include "util/Messages.h"

namespace {

const QString kLoadError = QStringLiteral("[Error]");

// The fields of a line separated by ":"; a field that begins with a double quote runs to
// the closing quote and may hold ":" (two quotes inside stand for one).
QStringList splitFields(const QString& s)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (quoted) {
            if (ch != QLatin1Char('"'))
                field += ch;
            else if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('"'))
                field += s.at(++i);
            else
                quoted = false;
        } else if (ch == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
        } else if (ch == QLatin1Char(':')) {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    fields << field;
    return fields;
}

// A component for every comma-separated name that is the ShortName of a base template.
void addNamed(const TKnowledgeBase& kb, const QString& names, TList<TTemplate>& to)
{
    for (const QString& name : names.split(QLatin1Char(','))) {
        const int t = kb.IndexOfTemplateByShortName(name, QString());
        if (t >= 0)
            to.Add(RuleTemplateParts::Component(*(*kb.Templates)[t]));
    }
}

QString withoutTrailingSpace(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return s.left(end);
}

} // namespace

int TGRule::Load(const QString& s, const TKnowledgeBase* KB)
{
    const int rc = ElementCopy::Guarded([&] {
        const QStringList fields = splitFields(QString(s).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (!KB || fields.size() < 3)
            return -1;
        const QString& head = fields.at(0);
        const qsizetype eq = head.indexOf(QLatin1Char('='));
        ShortName = eq < 0 ? head : head.left(eq);
        Name = eq < 0 ? head : head.mid(eq + 1);
        addNamed(*KB, fields.at(1), *Conditions);
        addNamed(*KB, fields.at(2), *Actions);
        return 0;
    });
    if (rc != 0) {
        ShortName = kLoadError;
        Name = LS(QStringLiteral("Loading rule error"));
    }
    return rc;
}

int TKnowledgeBase::LoadGRules(const QString& fName)
{
    QStringList lines;
    if (TextFile::ReadLines(fName, lines) != 0)
        return -1;
    TAppendOnly filling(*this);
    const qint64 seconds = SecondsOfYear();
    QString topPackage;
    return ElementCopy::Guarded([&] {
        for (int n = 0; n < lines.size(); ++n) {
            // Spaces become "_" inside a line; trailing ones would only spoil its last name.
            const QString line = withoutTrailingSpace(lines.at(n));
            if (line.trimmed().isEmpty() || line.at(0) == QLatin1Char(';') || line.at(0) == QLatin1Char('['))
                continue;
            if (line.at(0) == QLatin1Char('#')) {
                auto pkg = std::make_shared<TTmObj>();
                pkg->Name = QString(line).remove(QLatin1Char('#'));
                pkg->ID = QString::number(seconds + n);
                pkg->ID2 = 2;
                if (line.size() > 1 && line.at(1) == QLatin1Char('#'))
                    pkg->ID_Root = topPackage;
                else
                    topPackage = pkg->ID;
                const QString entry = pkg->ID + QLatin1Char('=') + pkg->Name;
                GRulePackageList->AddObject(entry, std::move(pkg));
                continue;
            }
            auto g = New<TGRule>();
            g->PackageName = topPackage; // also after a sub-package line
            // A rule template that lacks a whole side in this base could only shape
            // rules without conditions or without actions.
            if (g->Load(line, this) != 0 || g->Conditions->IsEmpty() || g->Actions->IsEmpty())
                continue;
            g->ID = NewID(QStringLiteral("G"));
            GRules->Add(std::move(g));
        }
        return 0;
    });
}
