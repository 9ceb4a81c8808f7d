/*
 * Chooses the import reader for a StarUML file by its name and builds the open dialog's filter for
 * that command.
 */
#include "exchange/staruml/StarUmlFiles.h"

#include "exchange/Formats.h"

namespace StarUmlFiles {

QString FormatFor(const QString& fileName)
{
    // These are substring tests, so "a.mdj.bak" also counts as an mdj file, and ".mdj" is checked
    // before ".xml".
    if (fileName.contains(QLatin1String(".mdj")))
        return QStringLiteral("mdj");
    if (fileName.contains(QLatin1String(".xml")))
        return QStringLiteral("xmi");
    const TFormat* xmi21 = Formats::Find(QStringLiteral("xmi21"));
    return xmi21 && xmi21->CanRead() ? QStringLiteral("xmi21") : QStringLiteral("xmi");
}

QString OpenFilter(const QString& allCaption)
{
    // The filter alternates caption and pattern, separated by "|".
    return QStringLiteral("StarUML files |*.mdj|StarUML files (XMI 1.1)|*.xml|StarUML files (XMI 2.1)|*.xmi|") +
           allCaption + QStringLiteral("|*.*");
}

} // namespace StarUmlFiles
