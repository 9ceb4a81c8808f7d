#include "exchange/summary/EntitySummary.h"

#include "exchange/common/ExportFiles.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QSet>

namespace {

// One entry, one line: line breaks in a name become blanks.
QString oneLine(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return out;
}

} // namespace

QStringList SummaryLines(const TKnowledgeBase& kb)
{
    QStringList lines;
    QSet<QString> seen; // letter case ignored
    int classes = 0, relations = 0, properties = 0;
    auto add = [&](const QString& line, int& counter) {
        const QString key = line.toLower();
        if (seen.contains(key))
            return;
        seen.insert(key);
        lines << line;
        ++counter;
    };
    for (const auto& t : *kb.Templates) {
        add(QStringLiteral("c: ") + oneLine(t->Name), classes);
        for (const auto& s : *t->Slots)
            add(QStringLiteral("  p: ") + oneLine(s->Name), properties);
    }
    for (const auto& g : *kb.GRules)
        for (const auto& c : *g->Conditions)
            for (const auto& a : *g->Actions)
                add(QStringLiteral("r: ") + oneLine(c->Name) + QLatin1Char('-') + oneLine(a->Name), relations);
    // The counts are always written, even where a name made the same line already.
    const int total = static_cast<int>(lines.size());
    lines << QString::number(total) << QStringLiteral("c: ") + QString::number(classes)
          << QStringLiteral("r: ") + QString::number(relations) << QStringLiteral("p: ") + QString::number(properties);
    return lines;
}

TFormatResult SaveToTxt(const TKnowledgeBase& kb, const QString& fName)
{
    try {
        return ExportFiles::Write(fName, ExportFiles::Lines(SummaryLines(kb)));
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
}
