#include "reasoning/RuleRunner.h"

#include "reasoning/EngineProtocol.h"
#include "reasoning/RRPManager.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>

namespace {

// The engine keeps time itself; past its clock limit by this much it is killed from here.
constexpr int kBackstopSlackMs = 15000;
// No record is longer (a fact is cut at 64 KB, then encoded): anything longer is not the engine.
constexpr qsizetype kMaxRecord = 1024 * 1024;
// What one turn of the event loop reads and applies at most.
constexpr qint64 kSlice = 256 * 1024;

QString decoded(QByteArrayView field)
{
    const std::string text = EngineProtocol::Decode(std::string_view(field.data(), size_t(field.size())));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

TRuleRunner::TRuleRunner(QObject* parent)
    : QObject(parent)
{
    // What the engine itself prints on stderr (a usage line, a sanitizer's report) is for
    // whoever started the workbench; the records come on stdout only.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardInputFile(QProcess::nullDevice());
    // A run's first touches of fresh memory are much of its cost in a new process: malloc
    // takes transparent huge pages where the system offers them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString tunables = env.value(QStringLiteral("GLIBC_TUNABLES"));
    env.insert(QStringLiteral("GLIBC_TUNABLES"),
               (tunables.isEmpty() ? QString() : tunables + QLatin1Char(':')) + QStringLiteral("glibc.malloc.hugetlb=1"));
    process_.setProcessEnvironment(env);
    backstop_.setSingleShot(true);
    connect(&process_, &QProcess::readyReadStandardOutput, this, &TRuleRunner::pump);
    connect(&process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        ended_ = true;
        exitCode_ = exitCode;
        exitStatus_ = status;
        pump();
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && running_) {
            kb_->End = TRunEnd::NotStarted;
            kb_->Failures << LS(QStringLiteral("Dll Loading Error"));
            finish();
        }
    });
    connect(&backstop_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        process_.kill();
    });
}

TRuleRunner::~TRuleRunner()
{
    process_.disconnect(this);
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void TRuleRunner::Start(const QString& programFile, const QString& traceFile, std::shared_ptr<TRRPKnowledgeBase> kb,
                        const TRunLimits& limits)
{
    preparing_ = false;
    kb_ = std::move(kb);
    kb_->FiredRules.clear();
    kb_->FinalFacts.clear();
    kb_->Failures.clear();
    kb_->End = TRunEnd::NotRun;
    kb_->Limits = limits;
    kb_->DFileName = traceFile;
    programFile_ = programFile;
    pending_.clear();
    lastRule_.clear();
    lastRuleBytes_.clear();
    stop_.clear();
    fired_ = 0;
    cancelled_ = timedOut_ = sawHello_ = sawEnd_ = ended_ = false;
    running_ = true;

    // The trace and the facts files are for people to look at; the run does not need them.
    trace_.setFileName(traceFile);
    trace_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    facts_.setFileName(traceFile + QLatin1Char('f'));
    facts_.open(QIODevice::WriteOnly | QIODevice::Truncate);

    const QString engine = ProgramFolder::Path(QStringLiteral("orvx-engine"));
    if (!QFileInfo(engine).isExecutable()) {
        kb_->Failures << LS(QStringLiteral("Dll Loading Error"));
        EndUnstarted(kb_);
        return;
    }
    const QStringList args = {
        QStringLiteral("--firings"), QString::number(limits.Firings),
        QStringLiteral("--cpu"), QString::number(limits.CpuSeconds),
        QStringLiteral("--wall"), QString::number(limits.WallSeconds),
        QStringLiteral("--memory"), QString::number(limits.MemoryMB),
        QStringLiteral("--stack"), QString::number(limits.StackMB),
        QStringLiteral("--library"), ProgramFolder::Path(QStringLiteral("Dll/inference.so")),
        programFile,
    };
    backstopAt_ = limits.WallSeconds > 0 ? QDeadlineTimer(qint64(limits.WallSeconds) * 1000 + kBackstopSlackMs)
                                         : QDeadlineTimer(QDeadlineTimer::Forever);
    if (limits.WallSeconds > 0 && QCoreApplication::instance()) // (WaitForFinished keeps it otherwise)
        backstop_.start(int(backstopAt_.remainingTime()));
    process_.start(engine, args);
}

void TRuleRunner::Prepare(std::shared_ptr<TRRPKnowledgeBase> kb)
{
    kb_ = std::move(kb);
    preparing_ = running_ = true;
    cancelled_ = false;
    fired_ = 0;
}

void TRuleRunner::EndUnstarted(std::shared_ptr<TRRPKnowledgeBase> kb)
{
    preparing_ = false;
    kb_ = std::move(kb);
    kb_->End = TRunEnd::NotStarted;
    running_ = true;
    QMetaObject::invokeMethod(this, &TRuleRunner::finish, Qt::QueuedConnection);
}

void TRuleRunner::Cancel()
{
    if (!running_)
        return;
    cancelled_ = true;
    if (preparing_) {
        preparing_ = false;
        kb_->End = TRunEnd::Cancelled;
        finish();
        return;
    }
    if (process_.state() != QProcess::NotRunning)
        process_.kill();
}

bool TRuleRunner::WaitForFinished(int msecs)
{
    const QDeadlineTimer deadline = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs);
    waiting_ = true;
    const auto done = qScopeGuard([this] { waiting_ = false; });
    while (running_) {
        if (preparing_) { // Start comes from the event loop
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
            if (deadline.hasExpired())
                return false;
            continue;
        }
        if (ended_) {
            pump(); // what a slice left, all of it now
            break;
        }
        if (process_.state() == QProcess::NotRunning) {
            finish(); // the engine never started: the end is already set
            break;
        }
        if (backstopAt_.hasExpired()) {
            timedOut_ = true;
            process_.kill();
        }
        if (deadline.hasExpired())
            return false;
        // In slices, so that the backstop is kept without an event loop.
        process_.waitForFinished(int(std::min<qint64>(deadline.remainingTime() < 0 ? 200 : deadline.remainingTime(), 200)));
    }
    return true;
}

void TRuleRunner::pump()
{
    pumpQueued_ = false;
    if (!running_)
        return;
    const qint64 before = fired_;
    do {
        // Read straight behind the unfinished last line; records are taken from the buffer
        // in place, and what they add to the facts file goes out once a slice.
        const qsizetype kept = pending_.size();
        pending_.resize(kept + kSlice);
        const qint64 got = process_.read(pending_.data() + kept, kSlice);
        pending_.resize(kept + qsizetype(std::max<qint64>(got, 0)));
        const QByteArrayView buffer(pending_);
        qsizetype from = 0;
        // Records that go to the trace as they are come in runs (the firings): a run is
        // written whole, from the buffer, when a record of another kind or the slice's end
        // ends it.
        qsizetype traceFrom = -1;
        for (qsizetype nl = buffer.indexOf('\n'); nl >= 0; nl = buffer.indexOf('\n', from)) {
            const bool traced = record(buffer.sliced(from, nl - from));
            if (traced && traceFrom < 0)
                traceFrom = from;
            if (!traced && traceFrom >= 0) {
                trace_.write(buffer.data() + traceFrom, from - traceFrom);
                traceFrom = -1;
            }
            from = nl + 1;
        }
        if (traceFrom >= 0)
            trace_.write(buffer.data() + traceFrom, from - traceFrom);
        pending_.remove(0, from);
        if (!factsOut_.isEmpty()) {
            facts_.write(factsOut_);
            factsOut_.clear();
        }
        if (pending_.size() > kMaxRecord) {
            pending_.clear();
            sawEnd_ = false;
            process_.kill(); // not the engine talking: the run counts as crashed
        }
    } while (waiting_ && process_.bytesAvailable() > 0);
    if (fired_ != before)
        Q_EMIT Progress(fired_);
    if (process_.bytesAvailable() > 0) {
        if (!pumpQueued_) {
            pumpQueued_ = true;
            QMetaObject::invokeMethod(this, &TRuleRunner::pump, Qt::QueuedConnection);
        }
        return;
    }
    if (ended_)
        conclude();
}

bool TRuleRunner::record(QByteArrayView line)
{
    using namespace EngineProtocol;
    if (!sawHello_) {
        sawHello_ = line == QByteArrayView(kHello.data(), qsizetype(kHello.size()));
        return false;
    }
    if (sawEnd_)
        return false;
    if (line.startsWith("FIRE ")) {
        // A rule that fires again and again shares one name text.
        const auto plain = TRRPKnowledgeBase::PlainFiredRuleName(line);
        if (!plain)
            kb_->FiredRules.append(TRRPKnowledgeBase::GetFiredRuleName(QString::fromUtf8(line)));
        else if (*plain == QByteArrayView(lastRuleBytes_) && !lastRule_.isNull())
            kb_->FiredRules.append(lastRule_);
        else {
            lastRuleBytes_ = plain->toByteArray();
            lastRule_ = QString::fromLatin1(*plain);
            kb_->FiredRules.append(lastRule_);
        }
        ++fired_;
        return true;
    } else if (line.startsWith("FACT ")) {
        const QByteArrayView field = line.sliced(5);
        std::string& text = factText_;
        text.clear();
        DecodeTo(text, std::string_view(field.data(), size_t(field.size())));
        const QByteArrayView bytes(text.data(), qsizetype(text.size()));
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            // ASCII reads the same as Latin-1 and comes back from UTF-16 unchanged.
            kb_->FinalFacts.append(QString::fromLatin1(bytes));
            factsOut_.append(bytes).append('\n');
        } else {
            const QString fact = QString::fromUtf8(bytes);
            kb_->FinalFacts.append(fact);
            factsOut_.append(fact.toUtf8()).append('\n');
        }
    } else if (line.startsWith("LOAD ")) {
        const QList<QByteArray> words = line.toByteArray().split(' ');
        if (words.value(1).toInt() != 1) {
            QString text = LS(QStringLiteral("Error loading: ")) + programFile_;
            if (const QString detail = decoded(words.value(2)).trimmed(); !detail.isEmpty())
                text += QLatin1Char('\n') + detail;
            kb_->Failures << text;
        }
    } else if (line.startsWith("STOP ")) {
        stop_ = line.sliced(5).toByteArray();
        return true;
    } else if (line.startsWith("END ")) {
        sawEnd_ = true;
    }
    return false;
}

void TRuleRunner::conclude()
{
    using namespace EngineProtocol;
    const int exitCode = exitCode_;
    const QProcess::ExitStatus status = exitStatus_;
    TRunEnd end = TRunEnd::Crashed;
    if (cancelled_)
        end = TRunEnd::Cancelled;
    else if (timedOut_)
        end = TRunEnd::TimeLimit;
    else if (status == QProcess::NormalExit) {
        switch (exitCode) {
        case ExitDone:
            if (sawEnd_)
                end = stop_ == "firings" ? TRunEnd::FiringLimit
                    : stop_.isEmpty()    ? TRunEnd::Finished
                                         : TRunEnd::TimeLimit;
            break;
        case ExitLibrary:
            end = TRunEnd::NotStarted;
            kb_->Failures << LS(QStringLiteral("Dll Loading Error"));
            break;
        case ExitCpu:
        case ExitWall:
            end = TRunEnd::TimeLimit;
            break;
        case ExitMemory:
            end = TRunEnd::MemoryLimit;
            break;
        case ExitStack:
            end = TRunEnd::StackLimit;
            break;
        default:
            break;
        }
    }
    kb_->End = end;
    finish();
}

void TRuleRunner::finish()
{
    if (!running_)
        return;
    running_ = false;
    backstop_.stop();
    trace_.close();
    facts_.close();
    Q_EMIT Finished();
}
