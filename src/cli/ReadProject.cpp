#include "Cli.h"

#include "storage/ProjectFile.h"

namespace Cli {

int ReadProject(const QString& path, TKnowledgeBase& kb, Context& ctx)
{
    ProjectFile::Failure failure;
    if (ProjectFile::ReadQuiet(path, kb, &failure) == 0)
        return 0;
    ctx.err << failure.message << "\n";
    if (!failure.detail.isEmpty())
        ctx.err << "orvx-cli: " << path << ": " << failure.detail << "\n";
    return -1;
}

} // namespace Cli
