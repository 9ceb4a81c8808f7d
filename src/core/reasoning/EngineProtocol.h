#pragma once
// What orvx-engine writes to the workbench on its standard output: one record a line, words
// split by single blanks. Text from the program (rule names, facts, the engine's complaints)
// is percent-encoded, so it holds no blank and no line break and can never add or end a
// record; only the engine writes to the channel, never the program it runs.
//
//   ORVX-ENGINE 1                 the engine started
//   LOAD rc ERRORS                LoadKnowledgeBase's result and what CLIPS said meanwhile
//   FIRE    n RULE: BASIS         one rule firing, numbered from 1 (CLIPS's watch layout)
//   STOP firings|time|cpu         the run was stopped at a limit, the results so far follow
//   FACT TEXT                     one fact left at the end
//   END n                         the run is over after n firings
//
// A run that ends any other way ends the process: its exit code (TEngineExit) or signal
// says why. Qt-free: the engine includes it too.
#include <string>
#include <string_view>

namespace EngineProtocol {

inline constexpr std::string_view kHello = "ORVX-ENGINE 1";

enum TEngineExit {
    ExitDone = 0,
    ExitUsage = 2,
    ExitLibrary = 3,  // Dll/inference.so could not be loaded
    ExitCpu = 20,     // processor time limit
    ExitWall = 21,    // clock time limit, the engine did not stop in time by itself
    ExitMemory = 22,  // memory limit
    ExitStack = 23,   // recursion too deep for the engine's stack
};

// Bytes up to the blank, '%' and DEL become %HH; everything else (UTF-8 included) stays.
// Appended to out.
inline void EncodeTo(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b == '%' || b == 0x7F) {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += ch;
        }
    }
}

inline std::string Encode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    EncodeTo(out, text);
    return out;
}

// The inverse of Encode; a '%' without two hex digits stays as it is. Appended to out, the
// text between escapes a run at a time.
inline void DecodeTo(std::string& out, std::string_view text)
{
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    size_t from = 0;
    for (size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i)) {
        if (i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out.append(text.data() + from, i - from);
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 3;
            from = i;
        } else {
            ++i;
        }
    }
    out.append(text.data() + from, text.size() - from);
}

inline std::string Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    DecodeTo(out, text);
    return out;
}

} // namespace EngineProtocol
