#include "network/CloudLists.h"

#include "util/DelimitedText.h"

#include <QHash>

namespace {

constexpr int kBounded = 255;

// The fields of every record, in order; the first occurrence of a key counts (keys are
// matched without regard to letter case).
std::vector<QHash<QString, QString>> records(const QString& text)
{
    std::vector<QHash<QString, QString>> out;
    QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("false"))
        return out;
    // Blanks would end a field when the record is split, so they travel as "++".
    t.replace(QLatin1Char(' '), QStringLiteral("++"));
    const QStringList parts = t.split(QLatin1Char('~'));
    for (const QString& record : parts) {
        // A record of blanks only (now "++") is no record.
        if (QString(record).remove(QStringLiteral("++")).trimmed().isEmpty())
            continue;
        if (static_cast<int>(out.size()) >= CloudLists::kMaxRecords)
            break;
        QHash<QString, QString> fields;
        for (const QString& field : DelimitedText::Split(record, QLatin1Char(';'))) {
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString key = field.left(eq).toLower();
            if (!fields.contains(key))
                fields.insert(key, field.mid(eq + 1));
        }
        out.push_back(std::move(fields));
    }
    return out;
}

QString text(const QHash<QString, QString>& fields, const char* key)
{
    QString v = fields.value(QLatin1String(key));
    v.replace(QStringLiteral("++"), QStringLiteral(" "));
    return v;
}

QString bounded(const QHash<QString, QString>& fields, const char* key)
{
    return text(fields, key).left(kBounded);
}

int number(const QHash<QString, QString>& fields, const char* key)
{
    bool ok = false;
    const int n = fields.value(QLatin1String(key)).toInt(&ok, 10);
    return ok ? n : 0;
}

} // namespace

namespace CloudLists {

bool IsListAnswer(const QString& answer)
{
    if (answer.trimmed() == QLatin1String("false"))
        return true;
    const auto all = records(answer);
    if (all.empty())
        return false;
    static const char* const known[] = {"id", "name", "description", "type", "status", "author", "subject_domain"};
    for (const auto& f : all) {
        bool any = false;
        for (const char* k : known)
            any = any || f.contains(QLatin1String(k));
        if (!any)
            return false;
    }
    return true;
}

void ParseModules(const QString& answer, TTesselModules& into)
{
    for (const auto& f : records(answer)) {
        auto m = std::make_unique<TTessel_module>();
        m->ID = f.value(QStringLiteral("id"));
        m->Name = text(f, "name");
        m->Description = text(f, "description");
        m->mType = number(f, "type");
        m->mStatus = number(f, "status");
        into.push_back(std::move(m));
    }
}

void ParseKnowledgeBases(const QString& answer, TTesselBases& into)
{
    for (const auto& f : records(answer)) {
        auto kb = std::make_unique<TTessel_kb>();
        kb->ID = f.value(QStringLiteral("id")).left(kBounded);
        kb->Name = bounded(f, "name");
        kb->Description = text(f, "description");
        kb->subject_domain = bounded(f, "subject_domain");
        kb->author = bounded(f, "author");
        kb->kbType = number(f, "type");
        kb->kbStatus = number(f, "status");
        into.push_back(std::move(kb));
    }
}

} // namespace CloudLists
