#pragma once
// The whole boundary between the program and the libraries it loads at run time from the
// Dll folder beside it: the language support libraries (Dll/cs, Dll/drls, Dll/fzcs) and the
// plug-ins (importers and exporters). Both sides are built against liborvx-core, so model
// objects cross as plain pointers into it. Text crosses as NUL-terminated UTF-16 that the
// library allocates and the caller hands back to the same library's FreeText. Every export
// returns 0 on success and -1 on failure and lets no exception out.
#include "model/ModelFwd.h"
#include "plugins/LibraryAbi.h"

#include <QString>
#include <cstdlib>
#include <cstring>

extern "C" {

typedef char16_t OrvxChar;

// --- every library ------------------------------------------------------------------
// "FreeText": releases a text the library returned.
typedef void (*OrvxFreeTextFn)(OrvxChar* text);
// "DllInfo": the version text shown in the about box.
typedef int (*OrvxDllInfoFn)(OrvxChar** text);
// "About": a one-line description.
typedef int (*OrvxAboutFn)(OrvxChar** text);

// --- language support libraries ---------------------------------------------------------
// "DllInfoV2": the language's name and version; with "GetKnowledgeBaseInfo" it marks a
// language support library.
typedef int (*OrvxDllInfoV2Fn)(OrvxChar** text);
// Program text of the whole base and of single elements.
typedef int (*OrvxGetKnowledgeBaseInfoFn)(OrvxChar** text, const TKnowledgeBase* base);
typedef int (*OrvxGetTemplateInfoFn)(OrvxChar** text, const TTemplate* element, const TKnowledgeBase* base);
typedef int (*OrvxGetSlotInfoFn)(OrvxChar** text, const OrvxChar* kind, const TSlot* element);
typedef int (*OrvxGetRuleInfoFn)(OrvxChar** text, const TRule* element);
typedef int (*OrvxGetFactInfoFn)(OrvxChar** text, const TFact* element);
typedef int (*OrvxGetFunctionInfoFn)(OrvxChar** text, const TFunct* element);
typedef int (*OrvxGetGlobalVarInfoFn)(OrvxChar** text, const TGlobalVar* element);
// "LoadKnowledgeBase": a new base read from a program file, null when the file cannot be
// read; *skipped (when not null) receives the number of constructs left out. The caller
// releases the base with the library's FreeKnowledgeBase.
typedef TKnowledgeBase* (*OrvxLoadKnowledgeBaseFn)(const OrvxChar* fileName, int* skipped);
typedef void (*OrvxFreeKnowledgeBaseFn)(TKnowledgeBase* base);
// "WriteKnowledgeBase" (optional): writes the base's program text to the file as
// GetKnowledgeBaseInfo's text would be written (lines, CR LF, UTF-8), made and written a piece
// at a time; the file is replaced only once complete. 0, or -1 with *failure (when not null)
// set to why the file could not be written, or left null when the program could not be made.
typedef int (*OrvxWriteKnowledgeBaseFn)(const OrvxChar* fileName, const TKnowledgeBase* base, OrvxChar** failure);

// --- plug-ins ---------------------------------------------------------------------------
// "Execute" of an importer: a new base read from the file (full path); mode is always 3.
// Released with the plug-in's FreeKnowledgeBase when it exports one.
typedef TKnowledgeBase* (*OrvxImporterExecuteFn)(const OrvxChar* fileName, int mode);
// "ExecuteV2" of an importer (preferred when present): as Execute, and *report (when not
// null) receives one line per construct of the file the plug-in could not map, or, with a
// null base, why the file could not be read. The caller releases the report with FreeText.
typedef TKnowledgeBase* (*OrvxImporterExecuteV2Fn)(const OrvxChar* fileName, int mode, OrvxChar** report);
// "Execute" of an exporter: reads the project file, writes the output file and returns the
// text it wrote.
typedef int (*OrvxExporterExecuteFn)(OrvxChar** text, const OrvxChar* projectFile, const OrvxChar* outputFile);

} // extern "C"

// Export names.
namespace LibraryBoundary {
inline constexpr const char* kFreeText = "FreeText";
inline constexpr const char* kDllInfo = "DllInfo";
inline constexpr const char* kAbout = "About";
inline constexpr const char* kDllInfoV2 = "DllInfoV2";
inline constexpr const char* kGetKnowledgeBaseInfo = "GetKnowledgeBaseInfo";
inline constexpr const char* kGetTemplateInfo = "GetTemplateInfo";
inline constexpr const char* kGetSlotInfo = "GetSlotInfo";
inline constexpr const char* kGetRuleInfo = "GetRuleInfo";
inline constexpr const char* kGetFactInfo = "GetFactInfo";
inline constexpr const char* kGetFunctionInfo = "GetFunctionInfo";
inline constexpr const char* kGetGlobalVarInfo = "GetGlobalVarInfo";
inline constexpr const char* kLoadKnowledgeBase = "LoadKnowledgeBase";
inline constexpr const char* kFreeKnowledgeBase = "FreeKnowledgeBase";
inline constexpr const char* kWriteKnowledgeBase = "WriteKnowledgeBase";
inline constexpr const char* kExecute = "Execute";
inline constexpr const char* kExecuteV2 = "ExecuteV2";

// Library side: a copy of s for the caller, allocated so that FreeText (std::free) releases it.
inline OrvxChar* NewText(const QString& s)
{
    const size_t n = static_cast<size_t>(s.size());
    auto* p = static_cast<OrvxChar*>(std::malloc((n + 1) * sizeof(OrvxChar)));
    if (!p)
        return nullptr;
    std::memcpy(p, s.utf16(), n * sizeof(OrvxChar));
    p[n] = 0;
    return p;
}

inline QString FromText(const OrvxChar* p)
{
    return p ? QString::fromUtf16(p) : QString();
}

inline const OrvxChar* TextOf(const QString& s)
{
    return reinterpret_cast<const OrvxChar*>(s.utf16());
}
} // namespace LibraryBoundary
