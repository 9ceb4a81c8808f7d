#include "Cli.h"

#include "storage/ProjectFile.h"

namespace Cli {

int ReadProject(const QString& path, TKnowledgeBase& kb, Context& ctx, ProjectFile::Warning* warning)
{
    ProjectFile::Failure failure;
    ProjectFile::Warning replaced;
    if (ProjectFile::ReadQuiet(path, kb, &failure, &replaced) == 0) {
        if (replaced.replaced > 0)
            ctx.err << "orvx-cli: " << Shown(path) << ": " << Shown(replaced.message) << "\n";
        ctx.err.flush();
        if (warning)
            *warning = replaced;
        return 0;
    }
    ctx.err << Shown(failure.message) << "\n";
    if (!failure.detail.isEmpty())
        ctx.err << "orvx-cli: " << Shown(path) << ": " << Shown(failure.detail) << "\n";
    return -1;
}

int WriteProject(TKnowledgeBase& kb, const QString& path, const char* command, Context& ctx)
{
    ProjectFile::Failure failure;
    if (ProjectFile::WriteQuiet(kb, path, &failure) == 0)
        return 0;
    ctx.err << Shown(failure.message) << "\n";
    if (!failure.detail.isEmpty())
        ctx.err << "orvx-cli " << command << ": " << Shown(path) << ": " << Shown(failure.detail) << "\n";
    return -1;
}

} // namespace Cli
