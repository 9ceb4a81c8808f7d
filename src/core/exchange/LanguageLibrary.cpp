// The language support libraries from the host side: the program text of elements, saving
// it to a file, and reading a program file into a base.
#include "exchange/LanguageLibrary.h"

#include "exchange/common/ExportFiles.h"

#include "model/Fact.h"
#include "model/Funct.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "plugins/ImportedBase.h"
#include "plugins/LoadedLibrary.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QSaveFile>
#include <exception>
#include <memory>

using namespace LibraryBoundary;

namespace {

// Calls an export that fills one text: 0, -1 (the library failed), -2 (missing).
template <class Fn, class... Args>
int callForText(const QString& library, const char* name, QString& text, Args... args)
{
    // Cleared first, so a missing export or an exception hands back an empty text.
    text.clear();
    TLoadedLibrary lib(library);
    auto fn = lib.Resolve<Fn>(name);
    if (!fn)
        return -2;
    try {
        OrvxChar* out = nullptr;
        // The library's output goes through TakeText whatever rc is, so on failure the caller may
        // still get the library's text along with -1.
        const int rc = fn(&out, args...);
        text = lib.TakeText(out);
        return rc == 0 ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

// What the program code page shows: the text with "_" as " ".
template <class Fn, class... Args>
QString describe(const QString& library, const char* name, Args... args)
{
    QString text;
    // 0 gives the text with blanks for underscores, -1 gives the "[Error]" placeholder, and -2
    // (library or export missing) gives an empty text, so the code page shows nothing.
    switch (callForText<Fn>(library, name, text, args...)) {
    case 0:
        // replace works in place, so "my_slot" becomes "my slot" within the same string.
        return text.replace(QLatin1Char('_'), QLatin1Char(' '));
    case -1:
        return QStringLiteral("[Error]");
    default:
        return QString();
    }
}

} // namespace

namespace LanguageLibrary {

QString Suffix()
{
    return QStringLiteral(".so");
}

QString Path(const QString& baseName)
{
    // Path("cs") is "Dll/cs.so" under the program folder.
    return ProgramFolder::Path(QStringLiteral("Dll/") + baseName + Suffix());
}

int KnowledgeBaseText(const QString& library, const TKnowledgeBase& kb, QString& text)
{
    return callForText<OrvxGetKnowledgeBaseInfoFn>(library, kGetKnowledgeBaseInfo, text, &kb);
}

int WriteKnowledgeBase(const QString& library, const TKnowledgeBase& kb, const QString& file, QString& failure)
{
    failure.clear();
    TLoadedLibrary lib(library);
    // A writer exported by the library is used first; otherwise the whole text is made and then
    // written.
    if (auto write = lib.Resolve<OrvxWriteKnowledgeBaseFn>(kWriteKnowledgeBase)) {
        OrvxChar* why = nullptr;
        int rc = -1;
        try {
            rc = write(TextOf(file), &kb, &why);
        } catch (...) {
            rc = -1;
        }
        failure = lib.TakeText(why);
        // When the export fails without a reason, it returns -1 (the text could not be made); when
        // it fails with a reason, it returns -3 with that reason in failure. rc = 1 with the
        // reason "disk full" gives -3.
        return rc == 0 ? 0 : failure.isEmpty() ? -1 : -3;
    }
    TFormatResult written = TFormatResult::Success();
    // The handler runs only when the library made the text; on any other result the function
    // returns before written is read.
    const int rc = UseKnowledgeBaseText(library, kb, [&](QStringView text) { written = ExportFiles::WriteTextLines(file, text); });
    if (rc != 0)
        return rc;
    // On success this copies an empty reason, so failure is set on every path that reaches here.
    failure = written.Failure;
    return written ? 0 : -3;
}

int UseKnowledgeBaseText(const QString& library, const TKnowledgeBase& kb, const std::function<void(QStringView)>& use)
{
    TLoadedLibrary lib(library);
    auto fn = lib.Resolve<OrvxGetKnowledgeBaseInfoFn>(kGetKnowledgeBaseInfo);
    if (!fn)
        return -2;
    OrvxChar* out = nullptr;
    int rc = -1;
    try {
        rc = fn(&out, &kb);
    } catch (...) {
        rc = -1;
    }
    if (rc != 0) {
        // The failed output is still handed to UseText, with a handler that ignores it; use itself
        // is never called.
        lib.UseText(out, [](QStringView) {});
        return -1;
    }
    // use must not keep the view: it refers to the library's text, and lib goes out of scope on
    // return.
    lib.UseText(out, use);
    return 0;
}

} // namespace LanguageLibrary

QString TKnowledgeBase::GetDescriptionOnKBLanguage(const QString& DllName) const
{
    return describe<OrvxGetKnowledgeBaseInfoFn>(DllName, kGetKnowledgeBaseInfo, this);
}

QString TTemplate::GetDescriptionOnKBLanguage(const QString& DllName, const TKnowledgeBase* kb) const
{
    return describe<OrvxGetTemplateInfoFn>(DllName, kGetTemplateInfo, this, kb);
}

QString TSlot::GetDescriptionOnKBLanguage(const QString& DllName, const QString& kind) const
{
    // The kind text is converted and passed ahead of the slot itself, in the order the export
    // takes them.
    return describe<OrvxGetSlotInfoFn>(DllName, kGetSlotInfo, TextOf(kind), this);
}

QString TRule::GetDescriptionOnKBLanguage(const QString& DllName) const
{
    return describe<OrvxGetRuleInfoFn>(DllName, kGetRuleInfo, this);
}

QString TFact::GetDescriptionOnKBLanguage(const QString& DllName) const
{
    return describe<OrvxGetFactInfoFn>(DllName, kGetFactInfo, this);
}

QString TFunct::GetDescriptionOnKBLanguage(const QString& DllName) const
{
    return describe<OrvxGetFunctionInfoFn>(DllName, kGetFunctionInfo, this);
}

QString TGlobalVar::GetDescriptionOnKBLanguage(const QString& DllName) const
{
    return describe<OrvxGetGlobalVarInfoFn>(DllName, kGetGlobalVarInfo, this);
}

namespace LanguageLibrary {

TFormatResult SaveAs(const TKnowledgeBase& kb, const QString& DllName, const QString& FileName)
{
    QString text;
    // Only -1 is replaced by "[Error]". -2 leaves the text empty, so an empty file is written and
    // success is returned.
    const int rc = KnowledgeBaseText(DllName, kb, text);
    if (rc == -1)
        text = QStringLiteral("[Error]");
    QByteArray bytes;
    if (!text.isEmpty()) {
        // "a\r\nb\n" splits into "a\r", "b" and "", drops the last empty piece, chops the "\r" and
        // writes "a\r\nb\r\n", so CR is never doubled.
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        for (QString& l : lines) {
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
            bytes += l.toUtf8() + "\r\n";
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return TFormatResult::Fail(LS(QStringLiteral("Cannot write the file")) + QStringLiteral(" ") + FileName);
    // The "[Error]" file is written before the library failure is reported; a write failure is
    // reported in its place.
    if (rc == -1)
        return TFormatResult::Fail(QStringLiteral("the language library %1 failed").arg(DllName));
    return TFormatResult::Success();
}

TFormatResult LoadFromFileAs(TKnowledgeBase& kb, const QString& DllName, const QString& FileName)
{
    try {
        // Runs before the library is opened, so the base has been cleared for import even when a
        // later step fails.
        ImportedBase::ClearForImport(kb);
        TLoadedLibrary lib(DllName);
        auto load = lib.Resolve<OrvxLoadKnowledgeBaseFn>(kLoadKnowledgeBase);
        // A library that loaded but lacks the export is told apart from one that did not load at
        // all.
        if (!load)
            return TFormatResult::Fail(lib.IsLoaded() ? QStringLiteral("the library %1 reads no program files").arg(DllName)
                                                      : lib.ErrorString());
        int left = 0;
        // left receives the number of constructs the reader skipped.
        TKnowledgeBase* loaded = load(TextOf(FileName), &left);
        if (!loaded)
            return TFormatResult::Fail(LS(QStringLiteral("Cannot read the file")) + QStringLiteral(" ") + FileName);
        // The loaded base is completed and taken over into kb, then freed by the library's own
        // export, since the library made it.
        ImportedBase::DeriveRuleTemplates(*loaded);
        ImportedBase::TakeOver(kb, *loaded, false);
        if (auto release = lib.Resolve<OrvxFreeKnowledgeBaseFn>(kFreeKnowledgeBase))
            release(loaded);
        TFormatResult result = TFormatResult::Success();
        result.Skipped = left;
        // The note is added only when something was skipped.
        if (left > 0)
            result.Notes << LS(QStringLiteral("Constructs of the program file that were not understood and were skipped"))
                                + QStringLiteral(": ") + QString::number(left);
        return result;
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace LanguageLibrary
