/*
 * Collects engine records in memory and writes them to the descriptor in batches. Each record is
 * appended with its line break, and the whole buffer goes out once it holds 32 KiB or 100 ms have
 * passed since the last write.
 */
#include "Channel.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace {
constexpr size_t kChunk = 32 * 1024;
constexpr auto kLatency = std::chrono::milliseconds(100);
} // namespace

void TChannel::Record(std::string_view line)
{
    pending_.append(line);
    pending_ += '\n';
    // The time is checked only when a record arrives, so a quiet engine keeps its last records
    // until Flush is called.
    if (pending_.size() >= kChunk || Now() - lastFlush_ >= kLatency)
        Flush();
}

std::chrono::milliseconds TChannel::Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::milliseconds(static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

void TChannel::Flush()
{
    size_t done = 0;
    // A partial write continues where it stopped. An interrupted call is retried, while any other
    // failure or a zero-byte write drops the rest of the buffer.
    while (done < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the workbench has gone; nothing to tell
        done += static_cast<size_t>(n);
    }
    pending_.clear();
    lastFlush_ = Now();
}
