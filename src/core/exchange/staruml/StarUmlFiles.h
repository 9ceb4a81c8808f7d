#pragma once
// Which reader takes a file of the StarUML import command, by its name.
#include <QString>

namespace StarUmlFiles {
// "mdj" for a name containing ".mdj" (the program's own reader), "xmi" for one containing
// ".xml" (the xmiin plug-in), "xmi21" (the XMI 2.1 plug-in) for any other name. Without an
// XMI 2.1 reader in the format table, such files go to the xmiin plug-in as well, which reads
// the XMI 1.x files of other UML tools (.xmi) too.
QString FormatFor(const QString& fileName);
// The open dialog's filter of the command.
QString OpenFilter(const QString& allCaption);
} // namespace StarUmlFiles
