// A stand-in for Dll/cs in the command-line tests of hostile programs: the "program text" of a
// base is its description, as it stands. Whatever text a language library hands over, the
// engine must survive it; this is how the tests hand over the worst.
#include "model/KnowledgeBase.h"
#include "plugins/LibraryBoundary.h"

#include <cstdlib>

ORVX_DEFINE_ABI_VERSION()

extern "C" {

__attribute__((visibility("default"))) void FreeText(OrvxChar* text)
{
    std::free(text);
}

__attribute__((visibility("default"))) int GetKnowledgeBaseInfo(OrvxChar** text, const TKnowledgeBase* base)
{
    if (!text || !base)
        return -1;
    *text = LibraryBoundary::NewText(base->Description);
    return *text ? 0 : -1;
}

} // extern "C"
