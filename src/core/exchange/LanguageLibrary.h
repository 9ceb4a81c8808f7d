#pragma once
// The host side of the language support libraries: where they lie, and the raw program text
// of a base. The element operations (GetDescriptionOnKBLanguage, SaveAs, LoadFromFileAs) are
// methods of the model classes, implemented in LanguageLibrary.cpp.
#include "model/ModelFwd.h"

#include <QString>

namespace LanguageLibrary {
// The platform's suffix of run-time libraries (".so").
QString Suffix();
// Program folder + "Dll/" + base name + suffix, e.g. Path("cs").
QString Path(const QString& baseName);
// The program text of the base as the library writes it (underscores kept): 0, -1 when the
// library failed, -2 when the library or its export is missing.
int KnowledgeBaseText(const QString& library, const TKnowledgeBase& kb, QString& text);
} // namespace LanguageLibrary
