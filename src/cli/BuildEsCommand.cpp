#include "Cli.h"

#include "exchange/es/ExpertSystem.h"
#include "model/KnowledgeBase.h"
#include "model/Task.h"
#include "util/ProgramFolder.h"
#ifdef ORVX_CLI_PICTURES
#include "pictures/PictureCheck.h"
#include "plugins/LoadedLibrary.h"
#endif

#include <QDir>

namespace {

// A logo is shipped only when it decodes as a picture; without the picture decoders (a
// build without them, or their library missing from the program folder) none is. The
// decoders are loaded on the first logo, so that no other command starts with them.
bool isPicture(const QByteArray& bytes)
{
#ifdef ORVX_CLI_PICTURES
    static TLoadedLibrary pictures(ProgramFolder::Path(QLatin1String(CliPictures::kLibrary)));
    static const auto decodes = pictures.Resolve<TOrvxIsPictureProc>(CliPictures::kExport);
    return decodes && decodes(bytes.constData(), bytes.size()) != 0;
#else
    Q_UNUSED(bytes);
    return false;
#endif
}

} // namespace

int RunBuildEs(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("build-es");
    QStringList rest = args;
    QString platform = QStringLiteral("ekb");
    QString name;
    QString into;
    bool givenPlatform = false, givenName = false, givenInto = false;
    if (!Cli::TakeOption(rest, QStringLiteral("--platform"), platform, givenPlatform))
        return Cli::UsageError(self, ctx, QStringLiteral("--platform takes ekb or clp"));
    if (!Cli::TakeOption(rest, QStringLiteral("--name"), name, givenName))
        return Cli::UsageError(self, ctx, QStringLiteral("--name takes a name"));
    if (!Cli::TakeOption(rest, QStringLiteral("--into"), into, givenInto))
        return Cli::UsageError(self, ctx, QStringLiteral("--into takes a folder"));
    if (platform != QLatin1String("ekb") && platform != QLatin1String("clp"))
        return Cli::UsageError(self, ctx, QStringLiteral("--platform takes ekb or clp"));
    if (rest.size() != 2)
        return Cli::UsageError(self, ctx, QStringLiteral("expected a project file and a task identifier"));

    TKnowledgeBase kb;
    kb.Init();
    if (Cli::ReadProject(rest.at(0), kb, ctx) != 0)
        return Cli::Failure;
    TTask* task = nullptr;
    for (const auto& t : *kb.Tasks)
        if (t->ID == rest.at(1)) {
            task = t.get();
            break;
        }
    if (!task) {
        ctx.err << "orvx-cli build-es: " << Cli::Shown(rest.at(0)) << " has no task " << Cli::Shown(rest.at(1)) << "\n";
        return Cli::Failure;
    }
    if (kb.Kind != 0) {
        ctx.err << "orvx-cli build-es: " << Cli::Shown(rest.at(0)) << " is a case base; expert systems are built for production bases\n";
        return Cli::Failure;
    }

    ExpertSystem::TBuildOptions options;
    options.Platform = platform == QLatin1String("clp") ? ExpertSystem::ClipsPlatform : ExpertSystem::ProjectFilePlatform;
    options.ProgramDir = ProgramFolder::Dir();
    options.Parent = givenInto ? into : ProgramFolder::Path(QStringLiteral("Expert systems"));
    options.Lang = ctx.lang;
    options.IsPicture = &isPicture;
    task->Name = ExpertSystem::AdjustedName(givenName ? name : task->Name);
    task->Platfotm = ExpertSystem::PlatformText(options.Platform);

    const ExpertSystem::TBuildResult built = ExpertSystem::Build(kb, *task, options);
    for (const QString& note : built.Notes)
        ctx.err << "orvx-cli build-es: " << Cli::Shown(note) << "\n";
    for (const QString& failure : built.Failures)
        ctx.err << "orvx-cli build-es: " << Cli::Shown(failure) << "\n";
    if (!built.Created()) {
        if (!built.Folder.isEmpty())
            ctx.err << "orvx-cli build-es: the expert system in " << Cli::Shown(built.Folder) << " is incomplete\n";
        return Cli::Failure;
    }
    ctx.out << Cli::Shown(QDir::toNativeSeparators(built.Folder)) << "\n";
    return Cli::Ok;
}
