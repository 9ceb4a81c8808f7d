#pragma once
// The templates and rule templates of a base as a Rational Rose class model: one class per
// template with its slots as attributes, one association per condition and action of each
// rule template, and a class diagram showing them, filled into the skeleton model
// Dll/101.dlx of the program folder.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QString>

// skeleton: the model text to fill; empty takes Dll/101.dlx of the program folder.
TFormatResult SaveToMDLFile(const TKnowledgeBase& kb, const QString& fName, const QString& skeleton = QString());
// The filled model text itself.
TFormatResult MDLText(const TKnowledgeBase& kb, const QString& skeleton, QString& text);

namespace MdlSkeleton {
inline const QString kClassesMarker = QStringLiteral("<PUTYOURCODEHERE_CLASSES>");
inline const QString kViewMarker = QStringLiteral("<PUTYOURCODEHERE_VIEW>");
// Program folder + "Dll/101.dlx".
QString Path();
} // namespace MdlSkeleton
