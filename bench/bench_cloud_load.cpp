// Load on orvx-cloud over loopback: 2,000 list requests, 50 at once, and 500 support
// tickets all at once. Bounded (it ends by itself); prints the latencies (p50, p99) and,
// as the reference measured in the same run, the same list load against a trivial server
// that answers a fixed text, with the ratio of the two p99s. Errors and tickets not stored
// exactly once are counted (both must be 0).
//   bench_cloud_load [--benchmark_...]
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Result of one drive call: one latency per answered request, the error count, and the answer
// bodies in the order they completed.
struct Load {
    std::vector<double> latenciesMs;
    int errors = 0;
    QList<QByteArray> bodies;
};

// Nearest-rank percentile on a sorted copy, taken by value so the caller's vector stays unsorted.
// The index is p·(n−1) rounded. With 2,000 values, p = 0.99 gives 1979.01 + 0.5, i.e. index 1979,
// and p = 0.5 gives 999.5 + 0.5, i.e. index 1000. An empty vector gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Sends `total` requests over `lanes` keep-alive connections at once; every request is
// made by make(i). Ends when all are answered or after the time limit (the rest count as
// errors).
Load drive(quint16 port, int total, int lanes, const std::function<QByteArray(int)>& make, int limitMs = 60000)
{
    Load load;
    // next is the index of the next request to send. done counts requests answered or failed. All
    // lanes share both, and all of them run on this one event loop.
    int next = 0, done = 0;
    QEventLoop loop;
    // One keep-alive connection with at most one request in flight. buffer gathers the answer,
    // since times the request, and busy marks a request in flight.
    struct Lane {
        std::unique_ptr<QTcpSocket> socket;
        QByteArray buffer;
        QElapsedTimer since;
        bool busy = false;
    };
    // The vector is sized once and never grows, so the lane addresses captured by the lambdas
    // below stay valid.
    std::vector<Lane> all(static_cast<size_t>(lanes));
    // Hands this lane the next request, or marks it idle when none is left. The buffer is cleared
    // so the previous answer's bytes can't count towards this one.
    std::function<void(Lane&)> send = [&](Lane& lane) {
        if (next >= total) {
            lane.busy = false;
            if (done >= total)
                loop.quit();
            return;
        }
        const int i = next++;
        lane.busy = true;
        lane.buffer.clear();
        lane.since.start();
        lane.socket->write(make(i));
    };
    for (Lane& lane : all) {
        lane.socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = lane.socket.get();
        // The first request goes out when the connection is made; each later one follows a
        // complete answer on the same lane.
        QObject::connect(s, &QTcpSocket::connected, s, [&, l = &lane] { send(*l); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, l = &lane] {
            l->buffer += l->socket->readAll();
            // An answer is complete only once the header's blank line has arrived. The header is
            // lowercased so Content-Length matches in any case, and 15 is the length of
            // "content-length:". Without that header the body length is 0.
            const qsizetype end = l->buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = l->buffer.left(end).toLower();
            const qsizetype cl = head.indexOf("content-length:");
            const qsizetype length = cl < 0 ? 0 : head.mid(cl + 15, head.indexOf('\r', cl) - cl - 15).trimmed().toLongLong();
            // Body not complete yet. Example: header end at 100, buffer of 150 bytes, length 60;
            // 150 − 100 − 4 = 46 < 60, so wait for more data.
            if (l->buffer.size() - end - 4 < length)
                return;
            // Latency runs from the write of the request to its complete answer.
            load.latenciesMs.push_back(double(l->since.nsecsElapsed()) / 1e6);
            // Any status other than 200 is an error, but the request still counts as done.
            if (!l->buffer.startsWith("HTTP/1.1 200"))
                ++load.errors;
            load.bodies.append(l->buffer.mid(end + 4, length));
            ++done;
            if (done >= total) {
                loop.quit();
                return;
            }
            send(*l);
        });
        // Errors count only while a request is in flight, so an idle lane that fails changes
        // neither errors nor done.
        QObject::connect(s, &QTcpSocket::errorOccurred, s, [&, l = &lane](QAbstractSocket::SocketError) {
            if (l->busy) {
                ++load.errors;
                ++done;
                l->busy = false;
                if (done >= total)
                    loop.quit();
            }
        });
        s->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    // Time limit. Requests not done by then are added as errors just below.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    load.errors += total - done;
    return load;
}

// The reference: a server that answers every request with a fixed list text, on a thread of
// its own, with the same keep-alive handling.
class FixedServer : public QThread {
public:
    // Starts the thread and spins until run() has set the port. port_ is atomic because the server
    // thread writes it and this thread reads it.
    FixedServer()
    {
        start();
        while (port_ == 0)
            QThread::msleep(1);
    }
    // quit ends the thread's event loop, and wait joins the thread before the QThread object goes.
    ~FixedServer() override
    {
        quit();
        wait();
    }
    quint16 Port() const { return port_; }

protected:
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system choose a free port, which is read back after listen.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                // Each socket gets its own buffer, kept alive by the lambda. The loop answers
                // every complete request header already buffered, so several requests in one read
                // each get an answer; request bodies aren't read, and only GETs are sent here.
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, buffer] {
                    *buffer += s->readAll();
                    qsizetype end;
                    while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                        buffer->remove(0, end + 4);
                        static const QByteArray body = "id=1;name=Reference base;type=1;status=1";
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Set only after listen, so the constructor returns once the server is listening.
        port_ = server.serverPort();
        exec();
    }

private:
    std::atomic<quint16> port_{0};
};

const QByteArray kListRequest = "GET /api/get-all-knowledge-bases-list HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Form-encoded body: '+' stands for a space and "%25" for '%'. The number makes each ticket
// distinct. Example: i = 7 gives "txt=load+ticket+7+100%25", 24 bytes, so Content-Length is 24.
QByteArray ticketRequest(int i)
{
    const QByteArray body = "txt=load+ticket+" + QByteArray::number(i) + "+100%25";
    return "POST /cgi-bin/orvx/orvx_send_ticket.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void BM_CloudLoad(benchmark::State& state)
{
    // A fresh root with three sample bases copied into bases/, so the server has lists to serve.
    QTemporaryDir root;
    QDir(root.path()).mkpath("bases");
    for (const char* sample : {"car_diagnosis_en.ekb", "patients_en.ekb", "car_diagnosis_ru.ekb"})
        QFile::copy(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data/") + sample, root.filePath(QStringLiteral("bases/") + sample));
    QProcess server;
    // The server picks its own port and prints it. Standard output is read up to 100 times,
    // waiting up to 100 ms each, until ":digits" followed by a space appears.
    server.start(QStringLiteral(ORVX_PROGRAM_DIR "/orvx-cloud"), {"--root", root.path(), "--port", "0"});
    QByteArray out;
    quint16 port = 0;
    for (int i = 0; i < 100 && port == 0; ++i) {
        server.waitForReadyRead(100);
        out += server.readAllStandardOutput();
        const auto m = QRegularExpression(QStringLiteral(":(\\d+)\\s")).match(QString::fromUtf8(out));
        if (m.hasMatch())
            port = static_cast<quint16>(m.captured(1).toUInt());
    }
    if (port == 0) {
        state.SkipWithError("orvx-cloud did not start");
        return;
    }
    FixedServer reference;
    for (auto _ : state) {
        // The three loads run one after another, not together: lists on the server, the same lists
        // on the reference, then 500 tickets, each on its own connection.
        const Load lists = drive(port, 2000, 50, [](int) { return kListRequest; });
        const Load ref = drive(reference.Port(), 2000, 50, [](int) { return kListRequest; });
        const Load tickets = drive(port, 500, 500, ticketRequest);

        // Every ticket stored exactly once: 500 distinct numbers, 500 files, 500 distinct texts.
        QSet<QByteArray> numbers;
        // Distinct answer bodies to the ticket requests.
        for (const QByteArray& b : tickets.bodies)
            numbers.insert(b);
        // Each ticket file's text after its first blank line, trimmed, and collected as a set so
        // repeated texts count once.
        const QStringList files = QDir(root.filePath("tickets")).entryList({"*.txt"}, QDir::Files);
        QSet<QString> texts;
        for (const QString& f : files) {
            QFile file(root.filePath("tickets/" + f));
            file.open(QIODevice::ReadOnly);
            const QByteArray b = file.readAll();
            texts.insert(QString::fromUtf8(b.mid(b.indexOf("\r\n\r\n") + 4)).trimmed());
        }
        // 500 minus the smallest of the three counts. Example: 500 distinct answers, 499 files and
        // 500 texts give 1.
        const int notOnce = 500 - std::min<int>({int(numbers.size()), int(files.size()), int(texts.size())});

        const double p99 = percentile(lists.latenciesMs, 0.99), refP99 = percentile(ref.latenciesMs, 0.99);
        state.counters["list_p50_ms"] = percentile(lists.latenciesMs, 0.50);
        state.counters["list_p99_ms"] = p99;
        state.counters["ref_p99_ms"] = refP99;
        // A ratio of 0 when the reference had no latencies.
        state.counters["p99_ratio"] = refP99 > 0 ? p99 / refP99 : 0;
        state.counters["ticket_p50_ms"] = percentile(tickets.latenciesMs, 0.50);
        state.counters["ticket_p99_ms"] = percentile(tickets.latenciesMs, 0.99);
        state.counters["errors"] = lists.errors + tickets.errors;
        state.counters["tickets_not_once"] = notOnce;
        // 1 if the server process is still running after the load.
        state.counters["server_up"] = server.state() == QProcess::Running ? 1 : 0;
    }
    // The process is killed and awaited before the temporary root is removed.
    server.kill();
    server.waitForFinished();
}
// A single iteration in wall-clock time, since most of the work happens in the server process.
BENCHMARK(BM_CloudLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The event loops, sockets and QProcess need this application object to exist first.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
