#pragma once
// The project file (.ekb): one XML document holding a knowledge base and everything it
// owns. Read and Write report to the user themselves; the quiet forms leave reporting to
// the caller (orvx-cli, tests, benchmarks).
#include <QByteArray>
#include <QString>

#include <cstddef>

class QIODevice;
class TKnowledgeBase;

namespace ProjectFile {

// Fills kb (normally freshly initialised) from the file. 0 on success, -1 on failure
// (message shown). A read that had to replace characters shows the warning, gives it in
// *warning and succeeds.
struct Warning;
int Read(const QString& path, TKnowledgeBase& kb, Warning* warning = nullptr);
// Writes kb to path atomically. 0 on success (success message shown), -1 on failure
// (failure message shown); a failed write leaves any previous file untouched.
int Write(TKnowledgeBase& kb, const QString& path);

// What went wrong: the text Read or Write would show, and a technical detail for logs.
struct Failure {
    QString message;
    QString detail;
};

// A read that succeeded with characters the file's bytes could not give: they stand as
// U+FFFD in the base.
struct Warning {
    int replaced = 0;
    QString message; // empty when nothing was replaced
};

// As Read and Write, without showing anything; on failure *failure is filled, after a
// read that had to replace characters *warning.
int ReadQuiet(const QString& path, TKnowledgeBase& kb, Failure* failure = nullptr, Warning* warning = nullptr);
int WriteQuiet(TKnowledgeBase& kb, const QString& path, Failure* failure = nullptr);

// ReadQuiet's way with a file: the lists that make up most of a large file are parsed and
// converted about batchBytes of text at a time, so that reading takes little memory besides
// the base. Files this does not suit (other encodings than UTF-8, anything malformed) are
// read as one document, as ReadBytes does; *batched tells which way was taken. Either way
// the base, the result and the failure are those of reading the whole document.
constexpr size_t kDefaultBatchBytes = 1 << 20;
int ReadInBatches(const QString& path, TKnowledgeBase& kb, size_t batchBytes, Failure* failure = nullptr,
                  Warning* warning = nullptr, bool* batched = nullptr);

// Reads a document held in memory; kb's FileName becomes fileName.
int ReadBytes(QByteArray data, TKnowledgeBase& kb, const QString& fileName = QString(),
              Failure* failure = nullptr, Warning* warning = nullptr);
// The document Write saves (UTF-8, no declaration, no indentation). Fills empty slot data
// types and empty scale identifiers in kb, as Write does.
QByteArray ToBytes(TKnowledgeBase& kb);
// The same document streamed to an open device; false when a write to it failed.
bool WriteTo(TKnowledgeBase& kb, QIODevice& sink);

// The texts shown to the user.
QString ReadFailureText();
// "N characters could not be decoded ..." for a read that replaced n characters.
QString ReplacementWarningText(int n);
// The question before saving a base that was read with n replacements.
QString ReplacementSaveQuestion(int n);
// A failure as the user is told it, one line each: the failure's text, the file and, when the
// reader or writer gave one, its reason (e.g. "Start-end tags mismatch at byte 2999").
QString FailureReport(const QString& path, const Failure& failure);
QString WriteFailureText();
QString WriteSuccessText(const TKnowledgeBase& kb);

} // namespace ProjectFile
