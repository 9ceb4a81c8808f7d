#include "exchange/dtables/DecisionTables.h"

#include "exchange/common/ExportFiles.h"
#include "exchange/common/SlotSetIndex.h"
#include "exchange/common/Utf8Out.h"
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Prefetch.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "util/DelimitedText.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bytes growing at their end: Room reserves, Done keeps what was written there.
class TBytes {
public:
    char* Room(qsizetype n)
    {
        if (bytes_.size() - used_ < n)
            bytes_.resize(std::max(used_ + n, 2 * bytes_.size()));
        return bytes_.data() + used_;
    }
    void Done(char* end) { used_ = end - bytes_.constData(); }
    void Clear() { used_ = 0; }
    void Append(QByteArrayView bytes)
    {
        char* o = Room(bytes.size());
        std::memcpy(o, bytes.data(), static_cast<size_t>(bytes.size()));
        Done(o + bytes.size());
    }
    QByteArrayView View() const { return QByteArrayView(bytes_.constData(), used_); }
    // The bytes written, handed over; what is left is empty.
    QByteArray Take()
    {
        bytes_.truncate(used_);
        used_ = 0;
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    qsizetype used_ = 0;
};

bool needsQuotes(QStringView s)
{
    // ';', '"', LF and CR as bits of a mask: one test for each character.
    constexpr quint64 special = (quint64{1} << ';') | (quint64{1} << '"') | (quint64{1} << '\n') | (quint64{1} << '\r');
    for (const QChar c : s)
        if (c.unicode() < 64 && (special >> c.unicode()) & 1)
            return true;
    return false;
}

// Utf8Out::Put for text that mostly is plain ASCII: such characters four at a time, from the
// first other one on as Put writes them.
char* putMostlyAscii(QStringView s, char* o)
{
    const char16_t* p = s.utf16();
    const char16_t* const e = p + s.size();
    for (; e - p >= 4; p += 4, o += 4) {
        const quint64 x = qFromLittleEndian<quint64>(p);
        if (x & 0xFF80FF80FF80FF80u)
            break;
        const quint32 bytes = static_cast<quint32>((x & 0xFF) | ((x >> 8) & 0xFF00) | ((x >> 16) & 0xFF0000)
                                                   | ((x >> 24) & 0xFF000000));
        qToLittleEndian(bytes, o);
    }
    return Utf8Out::Put(QStringView(p, e - p), o);
}

// DecisionTableText::Field(s) as UTF-8, the bytes ExportFiles::Lines makes of it.
void putField(TBytes& out, QStringView s)
{
    char* o = out.Room(Utf8Out::MostBytes(s.size()) + 2);
    if (needsQuotes(s)) {
        *o++ = '"';
        o = Utf8Out::Put<true>(s, o);
        *o++ = '"';
    } else {
        o = putMostlyAscii(s, o);
    }
    out.Done(o);
}

void putChar(TBytes& out, char c)
{
    char* o = out.Room(1);
    *o++ = c;
    out.Done(o);
}

void endLine(TBytes& out)
{
    char* o = out.Room(2);
    *o++ = '\r';
    *o++ = '\n';
    out.Done(o);
}

// A header line being made, its room kept from one header to the next.
class THeader {
public:
    void Clear() { used_ = 0; }
    // Room for n more characters; Done with the end of what was written there.
    char16_t* Room(size_t n)
    {
        if (text_.size() - used_ < n)
            text_.resize(std::max(used_ + n, 2 * text_.size()));
        return text_.data() + used_;
    }
    void Done(char16_t* end) { used_ = static_cast<size_t>(end - text_.data()); }
    void Append(char16_t c)
    {
        char16_t* o = Room(1);
        *o++ = c;
        Done(o);
    }
    QStringView View() const { return QStringView(text_.data(), static_cast<qsizetype>(used_)); }

private:
    std::u16string text_;
    size_t used_ = 0;
};

// DecisionTableText::Field of the pieces joined, appended to out without joining them first.
void appendField(THeader& out, std::initializer_list<QStringView> pieces)
{
    size_t most = 2;
    bool quote = false;
    for (const QStringView p : pieces) {
        most += 2 * static_cast<size_t>(p.size());
        quote = quote || needsQuotes(p);
    }
    char16_t* o = out.Room(most);
    if (quote)
        *o++ = u'"';
    for (const QStringView p : pieces)
        for (const char16_t* c = p.utf16(), *e = c + p.size(); c < e; ++c) {
            if (quote && *c == u'"')
                *o++ = u'"';
            *o++ = *c;
        }
    if (quote)
        *o++ = u'"';
    out.Done(o);
}

// Tables in order of first appearance. Within a table the first row stays first and later
// rows follow newest first, the order the tables have always had. Lines are kept as the
// UTF-8 of the file, each ended by CR LF.
class Tables {
public:
    // The table under header, made when it is new.
    int Find(QStringView header)
    {
        // Looked up without a copy; a new table's key is a copy of its own.
        const auto it = index_.constFind(QString::fromRawData(header.data(), header.size()));
        if (it != index_.constEnd())
            return *it;
        const int n = static_cast<int>(tables_.size());
        index_.insert(header.toString(), n);
        tables_.emplace_back();
        TBytes& head = tables_.back().head;
        head.Done(Utf8Out::Put(header, head.Room(Utf8Out::MostBytes(header.size()))));
        endLine(head);
        return n;
    }
    // A row with its line end.
    void Add(int table, QByteArrayView row)
    {
        Table& t = tables_[static_cast<size_t>(table)];
        if (!t.hasFirst) {
            t.head.Append(row);
            t.hasFirst = true;
            return;
        }
        t.later.Append(row);
        t.ends.push_back(t.later.View().size());
    }

    // The files of the tables, whose bytes they take.
    void Files(const QString& stem, const QString& kind, std::vector<std::pair<QString, QByteArray>>& out)
    {
        for (size_t n = 0; n < tables_.size(); ++n) {
            Table& t = tables_[n];
            QString name = stem + QLatin1Char('-') + kind + QLatin1Char('-') + QString::number(n) + QStringLiteral(".csv");
            if (t.ends.empty()) {
                out.emplace_back(std::move(name), t.head.Take());
                continue;
            }
            const QByteArrayView head = t.head.View(), later = t.later.View();
            QByteArray bytes(head.size() + later.size(), Qt::Uninitialized);
            char* o = bytes.data();
            std::memcpy(o, head.data(), static_cast<size_t>(head.size()));
            o += head.size();
            for (size_t i = t.ends.size(); i-- > 0;) {
                const qsizetype from = i > 0 ? t.ends[i - 1] : 0;
                std::memcpy(o, later.data() + from, static_cast<size_t>(t.ends[i] - from));
                o += t.ends[i] - from;
            }
            out.emplace_back(std::move(name), std::move(bytes));
        }
    }

private:
    struct Table {
        TBytes head;  // the header line and the first row
        TBytes later; // the later rows, oldest first
        std::vector<qsizetype> ends; // where each later row ends
        bool hasFirst = false;
    };
    std::vector<Table> tables_;
    QHash<QString, int> index_;
};

// Whether the slots' names are these names, in this order.
bool sameNames(const std::vector<std::shared_ptr<TSlot>>& slots, const std::vector<QString>& names)
{
    return names.size() == slots.size()
        && std::equal(slots.begin(), slots.end(), names.begin(),
                      [](const std::shared_ptr<TSlot>& s, const QString& name) {
                          // Names copied from one another share their characters.
                          const QString& own = s->Name;
                          return (own.size() == name.size() && own.constData() == name.constData()) || own == name;
                      });
}

void keepNames(const std::vector<std::shared_ptr<TSlot>>& slots, std::vector<QString>& names)
{
    names.clear();
    for (const auto& s : slots)
        names.push_back(s->Name);
}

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
    if (!needsQuotes(s))
        return s;
    THeader out;
    appendField(out, {s});
    return out.View().toString();
}

} // namespace DecisionTableText

std::vector<std::pair<QString, QByteArray>> DecisionTableFiles(const TKnowledgeBase& kb, const QString& fName,
                                                               bool valuesOnly)
{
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
    TBytes row;
    for (int i = 0; i < kb.Facts->Count(); ++i) {
        Prefetch::FactsAhead(*kb.Facts, i);
        const TFact* const f = (*kb.Facts)[i];
        const auto& slots = f->Slots->Raw();
        const int t = templates.Find(*f);
        if (t < 0)
            continue;
        TLastTable& known = last[static_cast<size_t>(t)];
        if (known.table < 0 || !sameNames(slots, known.names)) {
            const QString e = NameStem((*kb.Templates)[t]->Name);
            THeader header;
            appendField(header, {e, u"::Name"});
            for (const auto& s : slots) {
                header.Append(u';');
                appendField(header, {e, u"::", s->Name});
            }
            keepNames(slots, known.names);
            known.table = facts.Find(header.View());
        }
        row.Clear();
        putField(row, f->Name);
        for (const auto& s : slots) {
            putChar(row, ';');
            putField(row, s->Value);
        }
        endLine(row);
        facts.Add(known.table, row.View());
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
    THeader header;
    for (int i = 0; i < kb.Rules->Count(); ++i) {
        Prefetch::RulesAhead(*kb.Rules, i);
        const TRule* const r = (*kb.Rules)[i];
        header.Clear();
        appendField(header, {u"RuleName"});
        row.Clear();
        putField(row, r->Name);
        auto part = [&](const TFact& f, QStringView prefix, QStringView name) {
            for (const auto& s : *f.Slots) {
                if (valuesOnly && QStringView(s->Value).trimmed().isEmpty())
                    continue;
                header.Append(u';');
                appendField(header, {prefix, name, u"::", s->Name});
                putChar(row, ';');
                putField(row, s->Value);
            }
        };
        for (const auto& c : *r->Conditions)
            if (c->Fact)
                part(*c->Fact, stemOf(c->Fact->Name), {});
        for (const auto& a : *r->Actions)
            if (a->Fact)
                part(*a->Fact, u"#", a->Fact->Name);
        endLine(row);
        rules.Add(rules.Find(header.View()), row.View());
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
