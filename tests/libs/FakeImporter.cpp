// An importer plug-in for the host's tests: Execute gives a base with one template named after
// the file it was asked to read, and counts its calls.
#include "model/KnowledgeBase.h"
#include "model/Template.h"
#include "plugins/LibraryBoundary.h"

#include <QFileInfo>

ORVX_DEFINE_ABI_VERSION()

extern "C" __attribute__((visibility("default"))) TKnowledgeBase* Execute(const OrvxChar* fileName, int mode)
{
    if (mode != 3)
        return nullptr;
    // Never freed by the host: the plug-in keeps what it returned.
    static TKnowledgeBase* kb = nullptr;
    kb = new TKnowledgeBase;
    kb->Init();
    auto t = New<TTemplate>();
    t->ID = QStringLiteral("T001");
    t->Name = QFileInfo(LibraryBoundary::FromText(fileName)).completeBaseName();
    t->ShortName = t->Name;
    kb->Templates->Add(t);
    return kb;
}
