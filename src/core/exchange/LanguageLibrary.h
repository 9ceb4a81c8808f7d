#pragma once
// The host side of the language support libraries: where they lie, the raw program text of a
// base, writing it to a file and reading a program file into a base. The element texts of the
// code page (GetDescriptionOnKBLanguage) are methods of the model classes, implemented in
// LanguageLibrary.cpp.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace LanguageLibrary {
// The platform's suffix of run-time libraries (".so").
QString Suffix();
// Program folder + "Dll/" + base name + suffix, e.g. Path("cs").
QString Path(const QString& baseName);
// The program text of the base as the library writes it (underscores kept): 0, -1 when the
// library failed, -2 when the library or its export is missing.
int KnowledgeBaseText(const QString& library, const TKnowledgeBase& kb, QString& text);
// The same text handed to use while the library still holds it (no copy is made); use is
// called only when the library made the text. Returns as KnowledgeBaseText.
int UseKnowledgeBaseText(const QString& library, const TKnowledgeBase& kb, const std::function<void(QStringView)>& use);
// Writes the program text to file as lines (CR LF), made and written a piece at a time where
// the library can, whole otherwise. 0 when written; -1 when the library failed to make the
// text (no file is written); -2 when the library or its export is missing; -3 when the file
// could not be written (why in failure).
int WriteKnowledgeBase(const QString& library, const TKnowledgeBase& kb, const QString& file, QString& failure);
// Writes the program text as lines (CR LF). Fails when the library fails (the file then holds
// "[Error]") or the file can't be written; without the library the file is written empty.
TFormatResult SaveAs(const TKnowledgeBase& kb, const QString& DllName, const QString& FileName);
// Replaces the base's elements by those read from a program file; the result's Skipped counts
// the constructs the reader left out.
TFormatResult LoadFromFileAs(TKnowledgeBase& kb, const QString& DllName, const QString& FileName);
} // namespace LanguageLibrary
