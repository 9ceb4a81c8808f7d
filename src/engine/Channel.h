#pragma once
// The engine's records to the workbench (EngineProtocol.h), written on a descriptor of their
// own. Records are buffered whole and written whole, so a process that ends abruptly leaves
// at most an unfinished last line, which the reader drops.
#include <chrono>
#include <string>
#include <string_view>

class TChannel {
public:
    explicit TChannel(int fd) : fd_(fd) {}

    // Appends one record (no line break in it); written out within a tenth of a second so
    // the workbench can show progress.
    void Record(std::string_view line);
    void Flush();

private:
    // The time of the system's last tick: a tenth of a second needs no finer clock, and it
    // is asked for every record.
    static std::chrono::milliseconds Now();

    int fd_;
    std::string pending_;
    std::chrono::milliseconds lastFlush_ = Now();
};
