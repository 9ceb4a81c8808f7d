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

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Tables in order of first appearance. Within a table the first row stays first and later
// rows follow newest first, the order the tables have always had.
class Tables {
public:
    // The row under its header; the table it went to.
    int Add(const QString& header, const QString& row)
    {
        auto it = index_.find(header);
        if (it == index_.end()) {
            index_.insert(header, static_cast<int>(tables_.size()));
            tables_.push_back({header, row, {}});
            return static_cast<int>(tables_.size()) - 1;
        }
        AddTo(*it, row);
        return *it;
    }
    void AddTo(int table, const QString& row) { tables_[static_cast<size_t>(table)].later.append(row); }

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

    // Facts of one template mostly have the same slots: the table the last of them went to
    // takes the next one without its header being made and looked up again.
    struct TLastTable {
        std::vector<QString> names;
        int table = -1;
    };
    Tables facts;
    const TSlotSetIndex templates(kb);
    std::vector<TLastTable> last(static_cast<size_t>(kb.Templates->Count()));
    for (const auto& f : *kb.Facts) {
        const int t = templates.Find(*f);
        if (t < 0)
            continue;
        QString row = Field(f->Name);
        for (const auto& s : *f->Slots)
            row.append(QLatin1Char(';')).append(Field(s->Value));
        TLastTable& known = last[static_cast<size_t>(t)];
        const auto& slots = f->Slots->Raw();
        const bool same = known.table >= 0 && known.names.size() == slots.size()
            && std::equal(slots.begin(), slots.end(), known.names.begin(),
                          [](const std::shared_ptr<TSlot>& s, const QString& name) { return s->Name == name; });
        if (same) {
            facts.AddTo(known.table, row);
            continue;
        }
        const QString e = NameStem((*kb.Templates)[t]->Name);
        QString header = Field(e + QStringLiteral("::Name"));
        known.names.clear();
        for (const auto& s : slots) {
            header.append(QLatin1Char(';')).append(Field(e + QStringLiteral("::") + s->Name));
            known.names.push_back(s->Name);
        }
        known.table = facts.Add(header, row);
    }

    // Conditions name their templates over and over: each name's stem is made once.
    QHash<QString, QString> stems;
    const auto stemOf = [&](const QString& name) -> const QString& {
        auto it = stems.constFind(name);
        if (it == stems.constEnd())
            it = stems.insert(name, NameStem(name));
        return *it;
    };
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
                header.append(QLatin1Char(';')).append(Field(prefix + QStringLiteral("::") + s->Name));
                row.append(QLatin1Char(';')).append(Field(s->Value));
            }
        };
        for (const auto& c : *r->Conditions)
            part(c->Fact.get(), c->Fact ? stemOf(c->Fact->Name) : QString());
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
