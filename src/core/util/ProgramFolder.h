#pragma once
// The program folder: everything the program needs lies beside its own file, so a copied
// folder works where it lands.
#include <QString>

namespace ProgramFolder {
// The folder of the running program (tests may point it elsewhere).
QString Dir();
void SetDir(const QString& dir);
// A path inside the program folder, e.g. Path("Config/orvx.cfg").
QString Path(const QString& relative);
} // namespace ProgramFolder
