#include "Cli.h"

#include "exchange/Formats.h"
#include "exchange/transfer/Transfer.h"
#include "model/KnowledgeBase.h"
#include "network/CloudClient.h"
#include "network/NetLibrary.h"
#include "network/SupportRequest.h"
#include "storage/AppConfig.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

namespace {

// --server URL, else the program folder's tessel_server_url.
bool serverOf(QStringList& args, const Cli::Command& self, Cli::Context& ctx, QString& server)
{
    bool given = false;
    if (!Cli::TakeOption(args, QStringLiteral("--server"), server, given)) {
        Cli::UsageError(self, ctx, QStringLiteral("--server needs a URL"));
        return false;
    }
    if (!given) {
        TAppConfig cfg;
        cfg.Load(ProgramFolder::Path(QStringLiteral("Config/orvx.cfg")));
        server = cfg.TesselServerUrl;
    }
    if (CloudClient::ServerBase(server).isEmpty()) {
        ctx.err << "orvx-cli " << self.name << ": not an http or https server: " << Cli::Shown(server) << "\n";
        return false;
    }
    return true;
}

// One list of the server; false (told on err) when the request failed or the answer is
// not a list.
bool getList(const QString& url, const char* command, Cli::Context& ctx, QString& answer)
{
    QString why;
    if (NetLibrary::SendRequestForGet(url, QString(), answer, &why) != 0) {
        ctx.err << "orvx-cli " << command << ": " << Cli::Shown(url) << ": " << Cli::Shown(why) << "\n";
        return false;
    }
    if (!CloudLists::IsListAnswer(answer)) {
        ctx.err << "orvx-cli " << command << ": " << Cli::Shown(url) << ": the answer is not a list\n";
        return false;
    }
    return true;
}

int cloudList(QStringList args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("cloud");
    QString server;
    if (!serverOf(args, self, ctx, server))
        return Cli::Failure;
    if (!args.isEmpty())
        return Cli::UsageError(self, ctx, QStringLiteral("cloud list takes no further arguments"));
    const QString base = CloudClient::ServerBase(server);
    QString bases, modules;
    if (!getList(base + QLatin1String(CloudClient::kBasesPath), "cloud", ctx, bases) ||
        !getList(base + QLatin1String(CloudClient::kModulesPath), "cloud", ctx, modules))
        return Cli::Failure;
    TTesselBases kbs;
    TTesselModules mods;
    CloudLists::ParseKnowledgeBases(bases, kbs);
    CloudLists::ParseModules(modules, mods);
    for (const auto& kb : kbs)
        ctx.out << kb->kbType << "\t" << Cli::Shown(kb->Name) << "\t" << Cli::Shown(kb->author) << "\n";
    for (const auto& m : mods)
        ctx.out << "module\t" << m->mType << "\t" << Cli::Shown(m->Name) << "\t" << m->mStatus << "\n";
    return Cli::Ok;
}

int cloudGet(QStringList args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("cloud");
    QString server;
    if (!serverOf(args, self, ctx, server))
        return Cli::Failure;
    bool ok = false;
    const int n = args.size() == 2 ? args.at(0).toInt(&ok) : 0;
    if (!ok || n < 0)
        return Cli::UsageError(self, ctx, QStringLiteral("cloud get takes a base number and an output file"));
    const TFormat* clips = Formats::Find(QStringLiteral("clips"));
    if (!clips || !clips->CanRead() || !Cli::LibraryPresent(*clips, "cloud", ctx))
        return Cli::Failure;
    QString file, failure;
    if (CloudClient::DownloadKnowledgeBase(server, n, file, failure) != 0) {
        ctx.err << "orvx-cli cloud: " << Cli::Shown(failure) << "\n";
        return Cli::Failure;
    }
    TKnowledgeBase kb;
    kb.Init();
    const TFormatResult read = clips->Read(file, kb);
    if (!read) {
        ctx.err << "orvx-cli cloud: " << Cli::Shown(read.Failure) << "\n";
        return Cli::Failure;
    }
    if (Cli::WriteProject(kb, Transfer::WithProjectExtension(args.at(1)), "cloud", ctx) != 0)
        return Cli::Failure;
    return Cli::Ok;
}

} // namespace

int RunCloud(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("cloud");
    if (args.isEmpty())
        return Cli::UsageError(self, ctx, QStringLiteral("expected list or get"));
    if (args.first() == QLatin1String("list"))
        return cloudList(args.mid(1), ctx);
    if (args.first() == QLatin1String("get"))
        return cloudGet(args.mid(1), ctx);
    return Cli::UsageError(self, ctx, QStringLiteral("expected list or get"));
}

int RunSupport(const QStringList& args, Cli::Context& ctx)
{
    const Cli::Command& self = Cli::Find("support");
    QStringList rest = args;
    if (rest.isEmpty() || rest.takeFirst() != QLatin1String("send"))
        return Cli::UsageError(self, ctx, QStringLiteral("expected send"));
    QString server;
    if (!serverOf(rest, self, ctx, server))
        return Cli::Failure;
    QString type;
    bool given = false;
    if (!Cli::TakeOption(rest, QStringLiteral("--type"), type, given) || !given ||
        (type != QLatin1String("wish") && type != QLatin1String("error")))
        return Cli::UsageError(self, ctx, QStringLiteral("--type takes wish or error"));
    if (rest.size() != 1 || rest.first().trimmed().isEmpty())
        return Cli::UsageError(self, ctx, QStringLiteral("expected one non-empty message"));
    // The types as the support dialog names them, in the language of the messages.
    const QString typeText = type == QLatin1String("wish") ? Translation::Get(9, QStringLiteral("Пожелание"))
                                                            : Translation::Get(9, QStringLiteral("Описание ошибки"));
    QString ticket, failure;
    if (SupportRequest::Send(server, typeText, rest.first(), ticket, failure) != 1) {
        ctx.err << "orvx-cli support: " << Cli::Shown(failure) << "\n";
        return Cli::Failure;
    }
    ctx.out << ticket << "\n";
    return Cli::Ok;
}
