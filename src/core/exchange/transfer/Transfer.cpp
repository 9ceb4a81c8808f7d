#include "exchange/transfer/Transfer.h"

#include "exchange/dtables/DecisionTables.h"
#include "exchange/transfer/ElementSelection.h"
#include "model/KnowledgeBase.h"
#include "util/Messages.h"

#include <QRegularExpression>

namespace Transfer {

namespace {

void takeHeader(const TKnowledgeBase& from, TKnowledgeBase& into, bool withID)
{
    if (withID)
        into.ID = from.ID;
    into.Name = from.Name;
    into.Kind = from.Kind;
    into.Description = from.Description;
}

} // namespace

int Subset(const TElementSelection& selection, TKnowledgeBase& into)
{
    if (!selection.Base())
        return -1;
    takeHeader(*selection.Base(), into, true);
    into.ShortName = selection.Base()->ShortName;
    return into.CopyRFT_V4(selection.CheckNodes());
}

int ForExport(const TElementSelection& selection, TKnowledgeBase& into)
{
    if (!selection.Base())
        return -1;
    takeHeader(*selection.Base(), into, false);
    into.ShortName = selection.Base()->ShortName;
    return into.CopyRFT_V2(selection.CheckNodes());
}

QString PhpV2Name(const QString& file)
{
    QString out = file;
    out.replace(QRegularExpression(QStringLiteral("\\.php"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("_V2.php"));
    return out;
}

TFormatResult Export(const TFormat& format, const TElementSelection& selection, const QString& file, bool valuesOnly)
{
    if (!format.CanWrite())
        return TFormatResult::Fail(QStringLiteral("the format %1 cannot be written").arg(format.Caption));
    TKnowledgeBase subset;
    subset.Init();
    if (ForExport(selection, subset) != 0)
        return TFormatResult::Fail(QStringLiteral("the chosen elements could not be copied"));
    const QString name = format.WithExtension(file);
    TFormatResult written = valuesOnly && format.Key == QLatin1String("dtables") ? SaveToCSV(subset, name, true)
                                                                               : format.Write(subset, name);
    if (!written || format.Key != QLatin1String("php"))
        return written;
    const TFormat* second = Formats::Find(QStringLiteral("php2"));
    if (!second || !second->CanWrite())
        return written;
    TFormatResult also = second->Write(subset, PhpV2Name(name));
    also.Notes = written.Notes + also.Notes;
    return also;
}

int Into(TKnowledgeBase& target, const TElementSelection& selection, std::vector<TCopySkip>* skipped)
{
    return target.CopyRFT_V2(selection.CheckNodes(), skipped);
}

std::shared_ptr<TKnowledgeBase> NewTarget()
{
    auto kb = std::make_shared<TKnowledgeBase>();
    kb->Init();
    kb->Name = LS(QStringLiteral("Knowledge base")) + QLatin1Char(' ') + kb->ID;
    kb->Kind = 0;
    return kb;
}

QString WithProjectExtension(const QString& name)
{
    if (name.endsWith(QLatin1String(".ekb"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".ekb");
}

} // namespace Transfer
