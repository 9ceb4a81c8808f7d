#include "exchange/dtables/DecisionTables.h"

#include "exchange/common/ExportFiles.h"
#include "exchange/common/SlotSetIndex.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/DelimitedText.h"

#include <QHash>
#include <QStringList>

namespace {

// Tables in order of first appearance. Within a table the first row stays first and later
// rows follow newest first, the order the tables have always had.
class Tables {
public:
    void Add(const QString& header, const QString& row)
    {
        auto it = index_.find(header);
        if (it == index_.end()) {
            index_.insert(header, static_cast<int>(tables_.size()));
            tables_.push_back({header, row, {}});
        } else {
            tables_[static_cast<size_t>(*it)].later.append(row);
        }
    }

    void Files(const QString& stem, const QString& kind, std::vector<std::pair<QString, QByteArray>>& out) const
    {
        for (size_t n = 0; n < tables_.size(); ++n) {
            const Table& t = tables_[n];
            QStringList lines{t.header, t.first};
            lines.reserve(t.later.size() + 2);
            for (auto it = t.later.crbegin(); it != t.later.crend(); ++it)
                lines.append(*it);
            out.emplace_back(stem + QLatin1Char('-') + kind + QLatin1Char('-') + QString::number(n)
                                 + QStringLiteral(".csv"),
                             ExportFiles::Lines(lines));
        }
    }

private:
    struct Table {
        QString header;
        QString first;
        QStringList later;
    };
    std::vector<Table> tables_;
    QHash<QString, int> index_;
};

bool isInteger(const QString& s)
{
    qsizetype i = s.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i].unicode() < u'0' || s[i].unicode() > u'9')
            return false;
    return true;
}

} // namespace

namespace DecisionTableText {

QString NameStem(const QString& name)
{
    QStringList kept;
    for (const QString& p : DelimitedText::Split(name, QLatin1Char('-')))
        if (!isInteger(p))
            kept << p;
    return kept.join(QLatin1Char('-'));
}

QString Field(const QString& s)
{
    bool quote = false;
    for (const QChar c : s)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    if (!quote)
        return s;
    QString out = s;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace DecisionTableText

std::vector<std::pair<QString, QByteArray>> DecisionTableFiles(const TKnowledgeBase& kb, const QString& fName,
                                                               bool valuesOnly)
{
    using DecisionTableText::Field;
    using DecisionTableText::NameStem;
    // Only the final extension names the tables: a folder called "x.csv" stays as it is.
    QString stem = fName;
    if (stem.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        stem.chop(4);

    Tables facts;
    const TSlotSetIndex templates(kb);
    for (const auto& f : *kb.Facts) {
        const int t = templates.Find(*f);
        if (t < 0)
            continue;
        const QString e = NameStem((*kb.Templates)[t]->Name);
        QString header = Field(e + QStringLiteral("::Name"));
        QString row = Field(f->Name);
        for (const auto& s : *f->Slots) {
            header += QLatin1Char(';') + Field(e + QStringLiteral("::") + s->Name);
            row += QLatin1Char(';') + Field(s->Value);
        }
        facts.Add(header, row);
    }

    Tables rules;
    for (const auto& r : *kb.Rules) {
        QString header = QStringLiteral("RuleName");
        QString row = Field(r->Name);
        auto part = [&](const TFact* f, const QString& prefix) {
            if (!f)
                return;
            for (const auto& s : *f->Slots) {
                if (valuesOnly && s->Value.trimmed().isEmpty())
                    continue;
                header += QLatin1Char(';') + Field(prefix + QStringLiteral("::") + s->Name);
                row += QLatin1Char(';') + Field(s->Value);
            }
        };
        for (const auto& c : *r->Conditions)
            part(c->Fact.get(), c->Fact ? NameStem(c->Fact->Name) : QString());
        for (const auto& a : *r->Actions)
            part(a->Fact.get(), a->Fact ? QLatin1Char('#') + a->Fact->Name : QString());
        rules.Add(header, row);
    }

    std::vector<std::pair<QString, QByteArray>> files;
    facts.Files(stem, QStringLiteral("facts"), files);
    rules.Files(stem, QStringLiteral("rules"), files);
    return files;
}

TFormatResult SaveToCSV(const TKnowledgeBase& kb, const QString& fName, bool valuesOnly)
{
    try {
        return ExportFiles::WriteAll(DecisionTableFiles(kb, fName, valuesOnly));
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
}
