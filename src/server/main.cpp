// orvx-cloud: the reference server of the cloud menus, the support request and the update
// notice.
//   orvx-cloud --root DIR [--port N] [--bind ADDRESS] [--tls-cert FILE --tls-key FILE]
//              [--max-body BYTES]
//   orvx-cloud keygen PRIVATE.pem PUBLIC.pem
//   orvx-cloud sign PRIVATE.pem PACKAGE         (writes PACKAGE.sig)
#include "CloudServer.h"
#include "PackageSignature.h"

#include "util/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

const char* const kUsage =
    "usage: orvx-cloud --root DIR [--port N] [--bind ADDRESS] [--tls-cert FILE --tls-key FILE] [--max-body BYTES]\n"
    "       orvx-cloud keygen PRIVATE.pem PUBLIC.pem\n"
    "       orvx-cloud sign PRIVATE.pem PACKAGE\n"
    "\n"
    "Serves the knowledge bases of DIR/bases, the lists DIR/modules.list and DIR/knowledge-bases.list\n"
    "(when present), support tickets into DIR/tickets and the update in DIR/update (version.txt,\n"
    "update.exe, update.exe.sig). Listens on 127.0.0.1 unless --bind names another address; port 0\n"
    "takes a free one. The line \"listening on URL\" tells where.\n"
    "keygen makes an Ed25519 key pair; sign writes the package's signature beside it. Keep the\n"
    "private key outside the program folder; the public key goes to the program's Config/update_key.pem.\n";

int fail(const QString& why)
{
    QTextStream(stderr) << "orvx-cloud: " << why << "\n";
    return 2;
}

int keygen(const QStringList& args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("keygen takes PRIVATE.pem PUBLIC.pem"));
    QString why;
    if (PackageSignature::GenerateKeyPair(args[0], args[1], why) != 0)
        return fail(why);
    return 0;
}

int sign(const QStringList& args)
{
    if (args.size() != 2)
        return fail(QStringLiteral("sign takes PRIVATE.pem PACKAGE"));
    QFile package(args[1]);
    if (!package.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + args[1]);
    QByteArray signature;
    QString why;
    if (PackageSignature::Sign(package.readAll(), args[0], signature, why) != 0)
        return fail(why);
    QSaveFile out(args[1] + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
        return fail(QStringLiteral("cannot write ") + args[1] + QStringLiteral(".sig"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.contains(QLatin1String("--help"))) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == QLatin1String("keygen"))
        return keygen(args.mid(1));
    if (args.first() == QLatin1String("sign"))
        return sign(args.mid(1));

    QString root, bind = QStringLiteral("127.0.0.1"), cert, key;
    int port = 0;
    qint64 maxBody = TCloudServer::kDefaultMaxBody;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty())
            return fail(opt + QStringLiteral(" needs a value"));
        const QString value = args.takeFirst();
        bool ok = true;
        if (opt == QLatin1String("--root"))
            root = value;
        else if (opt == QLatin1String("--port"))
            port = value.toInt(&ok);
        else if (opt == QLatin1String("--bind"))
            bind = value;
        else if (opt == QLatin1String("--tls-cert"))
            cert = value;
        else if (opt == QLatin1String("--tls-key"))
            key = value;
        else if (opt == QLatin1String("--max-body"))
            maxBody = value.toLongLong(&ok);
        else
            return fail(QStringLiteral("unknown option ") + opt);
        if (!ok || port < 0 || port > 65535 || maxBody <= 0)
            return fail(QStringLiteral("bad value for ") + opt + QStringLiteral(": ") + value);
    }
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return fail(QStringLiteral("--root must name a folder"));
    if (cert.isEmpty() != key.isEmpty())
        return fail(QStringLiteral("TLS needs both --tls-cert and --tls-key"));
    const QHostAddress address(bind);
    if (address.isNull())
        return fail(QStringLiteral("not an address: ") + bind);

    TCloudServer server(QDir(root).absolutePath(), maxBody);
    if (!cert.isEmpty()) {
        QString why;
        if (!server.SetTls(cert, key, why))
            return fail(why);
    }
    const quint16 actual = server.Listen(address, static_cast<quint16>(port));
    if (actual == 0)
        return fail(QStringLiteral("cannot listen on %1:%2").arg(bind).arg(port));
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + bind + QLatin1Char(']')
                                                                               : bind;
    QTextStream(stdout) << "listening on " << (cert.isEmpty() ? "http://" : "https://") << host << ":" << actual
                        << Qt::endl;
    // A broken pipe from a client that went away must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    return app.exec();
}
