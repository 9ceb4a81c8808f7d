// The cloud loop end to end: orvx-cloud on a free loopback port, driven by orvx-cli and by
// plain sockets, from a program folder of the test's own.
#include "CloudServerProcess.h"
#include "E2eApp.h"
#include "RawHttp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A program folder of the test's own: the tools copied (they find their folder by their
// real path), the libraries and language files linked, Config/ its own.
struct ProgramCopy {
    // Removed with the ProgramCopy, so each test gets a fresh folder and leaves nothing behind.
    QTemporaryDir dir;
    ProgramCopy()
    {
        const QString from = QStringLiteral(ORVX_PROGRAM_DIR);
        for (const char* tool : {"orvx-cli", "orvx-cloud", "ORVX_uc"})
            QFile::copy(from + "/" + tool, dir.filePath(tool));
        for (const char* linked : {"lib", "Dll", "Lang"})
            QFile::link(from + "/" + linked, dir.filePath(linked));
        // A real folder rather than a link, so settings and logs the tools write stay in this copy
        // and never reach the built program folder.
        QDir(dir.path()).mkpath("Config");
    }
    QString Path(const QString& relative) const { return dir.filePath(relative); }
    // Truncate drops earlier contents, so each call sets the whole settings file.
    void WriteConfig(const QByteArray& text) const
    {
        QFile f(dir.filePath("Config/orvx.cfg"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
};

// exitCode stays -1 when the tool timed out or crashed.
struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

// Waits up to 60 s. On a timeout it kills the tool and returns exit code -1 with "timed out" in
// err and no output read. Both streams are read whole only after the tool has ended.
ToolRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits for the killed process to end before QProcess goes out of scope.
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    // A crash gives -1, so a test expecting 0 or 2 still fails.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Answers every request with the same bytes, on a thread of its own so the test may block.
class FixedAnswerServer : public QThread {
public:
    // Blocks on ready_ until run() has bound its port, so Port() is valid as soon as the object
    // exists.
    explicit FixedAnswerServer(QByteArray answer)
        : answer_(std::move(answer))
    {
        start();
        ready_.acquire();
    }
    // quit() ends the exec() loop in run() and wait() joins the thread, so the server and its
    // sockets are destroyed on that thread.
    ~FixedAnswerServer() override
    {
        quit();
        wait();
    }
    quint16 Port() const { return port_; }

protected:
    // The QTcpServer is made here so it belongs to this thread and its signals are handled by the
    // exec() below.
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system pick a free loopback port.
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        // Capturing server by reference holds because it lives until run() returns, after exec()
        // ends.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    buffer_ += s->readAll();
                    // No blank line yet means the head is incomplete, so it waits for more bytes.
                    const qsizetype end = buffer_.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // The header value starts 15 characters after "content-length:" and ends at
                    // the next CR. "Content-Length: 12\r\n" gives " 12", trimmed to 12. When it is
                    // the last header the head holds no CR, the length argument goes negative and
                    // mid takes the rest. A missing header counts as 0.
                    const QByteArray head = buffer_.left(end).toLower();
                    const qsizetype cl = head.indexOf("content-length:");
                    const qsizetype length =
                        cl < 0 ? 0 : head.mid(cl + 15, head.indexOf('\r', cl) - cl - 15).trimmed().toLongLong();
                    // Body bytes so far are size - end - 4. It answers only once the whole
                    // declared body has arrived.
                    if (buffer_.size() - end - 4 < length)
                        return;
                    buffer_.clear();
                    s->write(answer_);
                    // The answer carries "Connection: close", so the client reads to the end of
                    // the stream.
                    s->disconnectFromHost();
                });
                // The socket is also a child of the server, so any still open go with it when
                // run() returns.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        ready_.release();
        exec();
    }

private:
    QByteArray answer_;
    QByteArray buffer_;
    quint16 port_ = 0;
    QSemaphore ready_;
};

// Content-Length always matches body. The reason phrase is a fixed "X", so only the status number
// varies. httpAnswer(404, "3") ends in "Content-Length: 1\r\nConnection: close\r\n\r\n3".
QByteArray httpAnswer(int status, const QByteArray& body, const QByteArray& type = "text/plain")
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A port nobody listens on.
quint16 closedPort()
{
    // Binds a free port, closes it and returns its number. Connecting to it is refused as long as
    // nothing else binds it in the meantime.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// SetUp only prepares the server's files. Tests write more files and then call start().
class CloudLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QProcess and the sockets need the QCoreApplication to exist first.
        coreTestApp();
        // The leading number of each published name is the number the list prints first (1 and 2).
        // The .txt beside base 1 supplies the author that ends its list line.
        server.Publish("car_diagnosis_en.ekb", "1 cars.ekb");
        server.Publish("patients_en.ekb", "2 patients.ekb");
        server.Write("bases/1 cars.txt", "author=Ann Lee\r\nsubject_domain=Car repair\r\n");
    }
    // Turns a failed Start into a non-fatal failure carrying the server's reason, so
    // ASSERT_TRUE(start()) stops the test with that reason.
    bool start()
    {
        if (!server.Start()) {
            ADD_FAILURE() << server.why.toStdString();
            return false;
        }
        return true;
    }
    ToolRun cli(const QStringList& args) { return run(program.Path("orvx-cli"), args); }

    // Members are destroyed in reverse order, so the server stops before the program folder it may
    // log into is removed.
    ProgramCopy program;
    CloudServerProcess server;
};

TEST_F(CloudLoop, ListsThePublishedBasesAndModules)
{
    // Records are separated by "~" and fields by ";". The status 0 module is still listed, so
    // status does not filter.
    server.Write("modules.list", "id=m1;name=Fuzzy sets;type=4;status=1~id=m2;name=Retired;type=5;status=0");
    ASSERT_TRUE(start());
    const ToolRun r = cli({"cloud", "list", "--server", server.Url});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("1\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("\tAnn Lee")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("2\t")) << lines[1].toStdString();
    // Module lines are "module", type, name and status, separated by tabs.
    EXPECT_EQ(lines[2], "module\t4\tFuzzy sets\t1");
    EXPECT_EQ(lines[3], "module\t5\tRetired\t0");
}

TEST_F(CloudLoop, ServerSettingOfTheProgramFolderIsUsedWithoutOption)
{
    ASSERT_TRUE(start());
    // No --server option. The tool must take tessel_server_url from Config/orvx.cfg of its own
    // folder, given here as server.Host() rather than the full Url.
    program.WriteConfig(("lang=en\r\ntessel_server_url=" + server.Host() + "\r\n").toUtf8());
    const ToolRun r = cli({"cloud", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Two lines for the two bases from SetUp. No modules.list was written, so no module lines.
    EXPECT_EQ(r.out.count('\n'), 2) << r.out.toStdString();
}

// list is written as the server's knowledge-bases.list, and out is the exact stdout expected.
struct ListCase {
    const char* name;
    const char* list;
    int exitCode;
    const char* out;
};

class CloudListAnswers : public CloudLoop, public ::testing::WithParamInterface<ListCase> {};

TEST_P(CloudListAnswers, ArePrintedOrRefused)
{
    server.Write("knowledge-bases.list", GetParam().list);
    ASSERT_TRUE(start());
    const ToolRun r = cli({"cloud", "list", "--server", server.Url});
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8(GetParam().out));
    // A refused answer must also leave stdout empty, which out checks as "".
    if (GetParam().exitCode != 0)
        EXPECT_TRUE(r.err.contains("not a list")) << r.err.toStdString();
}

// The name lambda turns each case's name into the test name, so names must be unique. "false" is
// an empty list that still exits 0, while the HTML page is refused with 2.
INSTANTIATE_TEST_SUITE_P(
    Cloud, CloudListAnswers,
    ::testing::Values(
        // Blanks in names survive; a record without type is number 0.
        ListCase{"BlanksAndMissingType", "id=a;name=Three word name;status=1~id=b;name=Other base;type=2;author=Bo Li",
                 0, "0\tThree word name\t\n2\tOther base\tBo Li\n"},
        ListCase{"False", "false", 0, ""},
        // A name cannot add a line to the output.
        ListCase{"LineBreakInName", "\"name=Evil\nfake line\";type=1", 0, "1\tEvil\\nfake line\t\n"},
        ListCase{"ErrorPage", "<html><body><h1>502 Bad Gateway</h1></body></html>", 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudLoop, DownloadsABaseAsClipsAndSavesIt)
{
    ASSERT_TRUE(start());
    QTemporaryDir out;
    const ToolRun r = cli({"cloud", "get", "1", out.filePath("cars.ekb"), "--server", server.Url});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const ToolRun info = cli({"info", out.filePath("cars.ekb")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // Non-zero template and rule counts show that the downloaded CLIPS text was turned into a real
    // base.
    EXPECT_FALSE(info.out.contains("templates: 0")) << info.out.toStdString();
    EXPECT_FALSE(info.out.contains("rules: 0\n")) << info.out.toStdString();
    // The downloaded text is the request log of the program folder.
    QFile log(program.Path("Config/Tessel_request.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("deftemplate"));
}

// The stale list answer in the log must neither be saved as a base nor be overwritten.
TEST_F(CloudLoop, AFailedDownloadSaysSoAndNeverReadsTheOldLog)
{
    ASSERT_TRUE(start());
    // The log holds a list answer from before.
    QFile log(program.Path("Config/Tessel_request.log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("id=1;name=Old list;type=1\r\n");
    log.close();
    QTemporaryDir out;
    // Neither 0 nor 99 is published (only 1 and 2 are), so both downloads fail with exit 2 and
    // leave no output file.
    for (const char* n : {"0", "99"}) {
        const ToolRun r = cli({"cloud", "get", n, out.filePath("x.ekb"), "--server", server.Url});
        EXPECT_EQ(r.exitCode, 2) << n;
        EXPECT_TRUE(r.err.contains("could not be downloaded")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out.filePath("x.ekb")));
    }
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "id=1;name=Old list;type=1\r\n");
}

TEST_F(CloudLoop, LogsGoToTheUsersFolderWhenTheProgramFolderIsReadOnly)
{
    ASSERT_TRUE(start());
    QTemporaryDir home;
    // Config/ that cannot be written: read-only, or (for a user who writes anyway) a file.
    QFile::setPermissions(program.Path("Config"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFile(program.Path("Config/probe")).open(QIODevice::WriteOnly)) {
        QDir(program.Path("Config")).removeRecursively();
        QFile blocker(program.Path("Config"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    const ToolRun r = run(program.Path("orvx-cli"), {"cloud", "get", "2", home.filePath("p.ekb"), "--server", server.Url}, env);
    // Write permission is restored before the ASSERT below can end the test, so the temporary
    // folder can still be removed.
    QFile::setPermissions(program.Path("Config"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(program.Path("Config/Tessel_request.log")));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.filePath("Orvex/Config/Tessel_request.log")));
}

TEST_F(CloudLoop, SupportRequestArrivesAsTypedAndGetsATicket)
{
    ASSERT_TRUE(start());
    // Percent, quotes, ampersand, plus, equals and non-ASCII letters all need escaping in a form
    // body. The stored ticket must hold the text unchanged.
    const QString text = QString::fromUtf8("Works 100% \"well\" & it's fine + more = Ёж");
    const ToolRun r = cli({"support", "send", "--type", "wish", text, "--server", server.Url});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // stdout is the ticket number alone, which must be above zero.
    const QString ticket = r.out.trimmed();
    EXPECT_GT(ticket.toLongLong(), 0) << r.out.toStdString();
    ASSERT_EQ(server.Tickets().size(), 1);
    EXPECT_TRUE(server.TicketText(ticket).contains(QString::fromUtf8("Wish: ") + text))
        << server.TicketText(ticket).toStdString();

    const ToolRun second = cli({"support", "send", "--type", "error", "Crash on save", "--server", server.Url});
    ASSERT_EQ(second.exitCode, 0);
    // The two tickets get distinct numbers, and type "error" prefixes the text with "Error
    // description: ".
    EXPECT_NE(second.out.trimmed(), ticket);
    EXPECT_TRUE(server.TicketText(second.out.trimmed()).contains(QString::fromUtf8("Error description: Crash on save")));
}

struct BadAnswerCase {
    const char* name;
    int status;
    const char* body;
};

class SupportBadAnswers : public CloudLoop, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(SupportBadAnswers, AreFailures)
{
    // Taken together, the cases mean only status 200 with a body that is a number above zero
    // counts as a ticket. An HTML page, "0", an empty body, or a number under 404 or 500 all fail.
    FixedAnswerServer fake(httpAnswer(GetParam().status, GetParam().body));
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(fake.Port());
    const ToolRun r = cli({"support", "send", "--type", "error", "it broke", "--server", url});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cloud, SupportBadAnswers,
                         ::testing::Values(BadAnswerCase{"ErrorPage", 200, "<html><body>Thanks!</body></html>"},
                                           BadAnswerCase{"Zero", 200, "0"}, BadAnswerCase{"Nothing", 200, ""},
                                           BadAnswerCase{"ServerErrorWithNumber", 500, "17"},
                                           BadAnswerCase{"NotFoundWithNumber", 404, "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudLoop, UnreachableServerIsAFailure)
{
    // Each of the three network commands must fail with exit 2 and a message, rather than hang or
    // print output.
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    for (const QStringList& args : {QStringList{"cloud", "list", "--server", url},
                                    QStringList{"cloud", "get", "1", "x.ekb", "--server", url},
                                    QStringList{"support", "send", "--type", "wish", "hi", "--server", url}}) {
        const ToolRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // A scheme other than http is refused with exit 2.
    const ToolRun bad = cli({"cloud", "list", "--server", "ftp://127.0.0.1"});
    EXPECT_EQ(bad.exitCode, 2);
}

struct HostileCase {
    const char* name;
    QByteArray request;
    // 0 allows any status, or a connection that closes with no answer.
    int status; // 0: the connection may also just close
};

class HostileRequests : public CloudLoop, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileRequests, AreRefusedAndTheServerStaysUp)
{
    server.Write("update/version.txt", "9.9");
    ASSERT_TRUE(start());
    const RawAnswer a = rawExchange(static_cast<quint16>(server.Port()), GetParam().request);
    if (GetParam().status != 0)
        EXPECT_EQ(a.status, GetParam().status) << a.all.left(300).toStdString();
    // "root:" would come from the system password file and "lang=" from orvx.cfg; both lie outside
    // the server root.
    EXPECT_FALSE(a.all.contains("root:")) << "a file outside the root was served";
    EXPECT_FALSE(a.all.contains("lang=")) << "a file outside the root was served";
    // Refused POSTs must not store a ticket.
    EXPECT_TRUE(server.Tickets().isEmpty());
    ASSERT_TRUE(server.Running());
    // The server still serves an ordinary request afterwards; "type=2" comes from the patients
    // base.
    const RawAnswer after = rawExchange(static_cast<quint16>(server.Port()), getRequest("/api/get-all-knowledge-bases-list"));
    EXPECT_EQ(after.status, 200);
    EXPECT_TRUE(after.body.contains("type=2"));
}

// A 200 KiB body exceeds the size limit, and a declared 100 MB is refused from the header alone
// while only five bytes follow. "100%" is an escape without two hex digits, and "+++" decodes to
// blanks only. The garbage bytes are given with an explicit length of 30 so that their NULs are
// sent.
INSTANTIATE_TEST_SUITE_P(
    Cloud, HostileRequests,
    ::testing::Values(
        HostileCase{"OversizeBody", postRequest("/cgi-bin/orvx/orvx_send_ticket.php", "txt=" + QByteArray(200 * 1024, 'a')), 413},
        HostileCase{"OversizeDeclared",
                    "POST /cgi-bin/orvx/orvx_send_ticket.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                    "application/x-www-form-urlencoded\r\nContent-Length: 100000000\r\n\r\ntxt=a",
                    413},
        HostileCase{"NegativeLength",
                    "POST /cgi-bin/orvx/orvx_send_ticket.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
                    "application/x-www-form-urlencoded\r\nContent-Length: -5\r\n\r\ntxt=a",
                    400},
        HostileCase{"DotDotInExport", getRequest("/api/export-knowledge-base/../../../etc/passwd"), 0},
        HostileCase{"EncodedDotDot", getRequest("/downloads/orvx/%2e%2e/%2e%2e/etc/passwd"), 404},
        HostileCase{"DotDotToConfig", getRequest("/downloads/orvx/../../Config/orvx.cfg"), 0},
        HostileCase{"ExportNotANumber", getRequest("/api/export-knowledge-base/1;rm"), 400},
        HostileCase{"ExportHugeNumber", getRequest("/api/export-knowledge-base/99999999999999"), 400},
        HostileCase{"WrongMethod", postRequest("/api/get-all-modules-list", "x=1"), 405},
        HostileCase{"BrokenEscape", postRequest("/cgi-bin/orvx/orvx_send_ticket.php", "txt=100%"), 400},
        HostileCase{"NotUtf8", postRequest("/cgi-bin/orvx/orvx_send_ticket.php", "txt=%C3%28"), 400},
        HostileCase{"EmptyMessage", postRequest("/cgi-bin/orvx/orvx_send_ticket.php", "txt=+++"), 400},
        HostileCase{"NotAForm", postRequest("/cgi-bin/orvx/orvx_send_ticket.php", "{\"txt\":1}", "application/json"), 400},
        HostileCase{"GarbageBytes", QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\xff\xfe\r\n\r\n\0\0garbage", 30), 0},
        HostileCase{"NoRequestLine", QByteArray("\r\n\r\n\r\n"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// All 40 sockets connect and send before any answer is read, so the server has them in hand at the
// same time.
TEST_F(CloudLoop, ConcurrentTicketsAreEachStoredOnce)
{
    ASSERT_TRUE(start());
    constexpr int kTickets = 40;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < kTickets; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost("127.0.0.1", static_cast<quint16>(server.Port()));
        ASSERT_TRUE(s->waitForConnected(5000));
        sockets.push_back(std::move(s));
    }
    for (int i = 0; i < kTickets; ++i)
        sockets[size_t(i)]->write(postRequest("/cgi-bin/orvx/orvx_send_ticket.php", "txt=message+" + QByteArray::number(i)));
    QSet<QByteArray> numbers;
    for (auto& s : sockets) {
        QByteArray all;
        // Up to 100 waits of 100 ms for the end of the head, then one more wait in case the body
        // arrives in a later segment.
        for (int t = 0; t < 100 && !all.contains("\r\n\r\n"); ++t) {
            s->waitForReadyRead(100);
            all += s->readAll();
        }
        s->waitForReadyRead(100);
        all += s->readAll();
        ASSERT_TRUE(all.startsWith("HTTP/1.1 200")) << all.toStdString();
        // The body after the blank line is the ticket number, and the set keeps only distinct
        // ones.
        numbers.insert(all.mid(all.indexOf("\r\n\r\n") + 4));
    }
    EXPECT_EQ(numbers.size(), kTickets);
    const QStringList files = server.Tickets();
    ASSERT_EQ(files.size(), kTickets);
    QSet<QString> texts;
    for (const QString& f : files) {
        QFile file(server.root.filePath("tickets/" + f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray body = file.readAll();
        // The stored message follows the head of each ticket file. "message+7" arrives as "message
        // 7" because "+" decodes to a space.
        texts.insert(QString::fromUtf8(body.mid(body.indexOf("\r\n\r\n") + 4)).trimmed());
    }
    EXPECT_EQ(texts.size(), kTickets);
    EXPECT_TRUE(texts.contains("message 7"));
    // A restarted server goes on after the highest number.
    server.Stop();
    ASSERT_TRUE(start());
    const ToolRun r = cli({"support", "send", "--type", "wish", "after restart", "--server", server.Url});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 40 distinct positive numbers whose highest is 40 (next is 41) must be exactly 1 to 40. After
    // the restart the next number is 41.
    EXPECT_EQ(r.out.trimmed().toLongLong(), kTickets + 1);
}

TEST_F(CloudLoop, ServesOverTls)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "no openssl tool to make a test certificate";
    QTemporaryDir keys;
    QProcess gen;
    gen.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keys.filePath("key.pem"), "-out",
                          keys.filePath("cert.pem"), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                          "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(gen.waitForFinished(60000) && gen.exitCode() == 0) << gen.readAllStandardError().toStdString();
    CloudServerProcess tls({"--tls-cert", keys.filePath("cert.pem"), "--tls-key", keys.filePath("key.pem")});
    tls.Publish("car_diagnosis_en.ekb", "cars.ekb");
    ASSERT_TRUE(tls.Start()) << tls.why.toStdString();
    EXPECT_TRUE(tls.Url.startsWith("https://127.0.0.1:"));
    // A client that trusts only the test certificate.
    QSslSocket s;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // Only the test certificate is accepted as an authority, so the handshake succeeds only if the
    // server presents it.
    conf.setCaCertificates(QSslCertificate::fromPath(keys.filePath("cert.pem")));
    s.setSslConfiguration(conf);
    s.connectToHostEncrypted("127.0.0.1", static_cast<quint16>(tls.Port()));
    ASSERT_TRUE(s.waitForEncrypted(10000)) << s.errorString().toStdString();
    s.write(getRequest("/api/get-all-knowledge-bases-list"));
    QByteArray all;
    // Reads for at most 50 times 100 ms, until the list line appears.
    for (int i = 0; i < 50 && !all.contains("type=1"); ++i) {
        s.waitForReadyRead(100);
        all += s.readAll();
    }
    EXPECT_TRUE(all.startsWith("HTTP/1.1 200")) << all.toStdString();
    EXPECT_TRUE(all.contains("type=1"));
    // Plain HTTP to the TLS port gets no list.
    const RawAnswer plain = rawExchange(static_cast<quint16>(tls.Port()), getRequest("/api/get-all-knowledge-bases-list"), 2000);
    EXPECT_NE(plain.status, 200);
}

TEST_F(CloudLoop, BindsToLoopbackUnlessToldOtherwise)
{
    ASSERT_TRUE(start());
    EXPECT_TRUE(server.Url.startsWith("http://127.0.0.1:")) << server.Url.toStdString();
    // An invalid bind address and a missing root are each refused with exit 2.
    const ToolRun bad = run(program.Path("orvx-cloud"), {"--root", server.root.path(), "--bind", "not-an-address"});
    EXPECT_EQ(bad.exitCode, 2);
    const ToolRun noRoot = run(program.Path("orvx-cloud"), {"--root", server.root.filePath("missing")});
    EXPECT_EQ(noRoot.exitCode, 2);
}

} // namespace
