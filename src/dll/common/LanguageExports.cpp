// The exports every language support library has: its texts and the program text of a base
// and of its elements. Failures and exceptions end as -1 with a null text.
#include "LanguageExports.h"
#include "exchange/common/ExportFiles.h"
#include "plugins/LibraryBoundary.h"

#include <QHash>
#include <exception>
#include <mutex>

using LibraryBoundary::NewText;

namespace {

// A long text (a whole base's program runs to a hundred megabytes) is handed over in the
// string that made it rather than copied: it is kept here under its address until FreeText
// is given that address. Short texts are copies, as every other library's are.
constexpr qsizetype kHandOverFrom = 64 * 1024;

std::mutex& heldMutex()
{
    static std::mutex m;
    return m;
}

QHash<const OrvxChar*, QString>& heldTexts()
{
    static QHash<const OrvxChar*, QString> texts;
    return texts;
}

OrvxChar* handOver(QString s)
{
    if (s.size() < kHandOverFrom)
        return NewText(s);
    // Writing through data() makes the string this one's alone; its characters end in a NUL.
    auto* p = reinterpret_cast<OrvxChar*>(s.data());
    if (p[s.size()] != 0)
        return NewText(s);
    const std::lock_guard<std::mutex> lock(heldMutex());
    heldTexts().insert(p, std::move(s));
    return p;
}

template <class Make>
int giveText(OrvxChar** text, Make make)
{
    if (!text)
        return -1;
    *text = nullptr;
    try {
        *text = handOver(make());
        return *text ? 0 : -1;
    } catch (const std::exception&) {
        return -1;
    } catch (...) {
        return -1;
    }
}

template <class T, class Make>
int giveElementText(OrvxChar** text, const T* element, Make make)
{
    if (!element) {
        if (text)
            *text = nullptr;
        return -1;
    }
    return giveText(text, [&] { return make(*element); });
}

} // namespace

ORVX_DEFINE_ABI_VERSION()

ORVX_EXPORT void FreeText(OrvxChar* text)
{
    if (!text)
        return;
    {
        const std::lock_guard<std::mutex> lock(heldMutex());
        if (heldTexts().remove(text))
            return;
    }
    std::free(text);
}

ORVX_EXPORT int DllInfo(OrvxChar** text)
{
    return giveText(text, [] { return LanguageTexts().DllInfo; });
}

ORVX_EXPORT int DllInfoV2(OrvxChar** text)
{
    return giveText(text, [] { return LanguageTexts().DllInfoV2; });
}

ORVX_EXPORT int About(OrvxChar** text)
{
    return giveText(text, [] { return LanguageTexts().About; });
}

ORVX_EXPORT int GetKnowledgeBaseInfo(OrvxChar** text, const TKnowledgeBase* base)
{
    return giveElementText(text, base, [](const TKnowledgeBase& kb) { return MakeLanguageGenerator()->KnowledgeBase(kb); });
}

ORVX_EXPORT int WriteKnowledgeBase(const OrvxChar* fileName, const TKnowledgeBase* base, OrvxChar** failure)
{
    if (failure)
        *failure = nullptr;
    if (!fileName || !base)
        return -1;
    try {
        ExportFiles::TLineFile file(LibraryBoundary::FromText(fileName));
        MakeLanguageGenerator()->KnowledgeBasePieces(*base, [&](QStringView piece) { file.Add(piece); });
        const TFormatResult written = file.Finish();
        if (written)
            return 0;
        if (failure)
            *failure = NewText(written.Failure);
        return -1;
    } catch (...) {
        return -1;
    }
}

ORVX_EXPORT int GetTemplateInfo(OrvxChar** text, const TTemplate* element, const TKnowledgeBase* base)
{
    return giveElementText(text, element, [&](const TTemplate& t) { return MakeLanguageGenerator()->Template(t, base); });
}

ORVX_EXPORT int GetSlotInfo(OrvxChar** text, const OrvxChar* kind, const TSlot* element)
{
    return giveElementText(text, element, [&](const TSlot& s) {
        return MakeLanguageGenerator()->Slot(LibraryBoundary::FromText(kind), s);
    });
}

ORVX_EXPORT int GetRuleInfo(OrvxChar** text, const TRule* element)
{
    return giveElementText(text, element, [](const TRule& r) { return MakeLanguageGenerator()->Rule(r); });
}

ORVX_EXPORT int GetFactInfo(OrvxChar** text, const TFact* element)
{
    return giveElementText(text, element, [](const TFact& f) { return MakeLanguageGenerator()->Fact(f); });
}

ORVX_EXPORT int GetFunctionInfo(OrvxChar** text, const TFunct* element)
{
    return giveElementText(text, element, [](const TFunct& f) { return MakeLanguageGenerator()->Function(f); });
}

ORVX_EXPORT int GetGlobalVarInfo(OrvxChar** text, const TGlobalVar* element)
{
    return giveElementText(text, element, [](const TGlobalVar& v) { return MakeLanguageGenerator()->GlobalVar(v); });
}
