// libFuzzer target for the project file reader: any input is answered with 0 or -1, and
// an accepted input writes back stably (write, read, write gives the same bytes).
#include "model/KnowledgeBase.h"
#include "storage/ProjectFile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

std::unique_ptr<TKnowledgeBase> freshBase()
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    return kb;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto kb = freshBase();
    const int rc = ProjectFile::ReadBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), *kb);
    if (rc == -1)
        return 0;
    if (rc != 0)
        std::abort();
    const QByteArray first = ProjectFile::ToBytes(*kb);
    auto again = freshBase();
    if (ProjectFile::ReadBytes(first, *again) != 0 || ProjectFile::ToBytes(*again) != first)
        std::abort();
    return 0;
}
