#pragma once
// The project file (.ekb): one XML document holding a knowledge base and everything it
// owns. Read and Write report to the user themselves; the quiet forms leave reporting to
// the caller (orvx-cli, tests, benchmarks).
#include <QByteArray>
#include <QString>

class QIODevice;
class TKnowledgeBase;

namespace ProjectFile {

// Fills kb (normally freshly initialised) from the file. 0 on success, -1 on failure
// (message shown).
int Read(const QString& path, TKnowledgeBase& kb);
// Writes kb to path atomically. 0 on success (success message shown), -1 on failure
// (failure message shown); a failed write leaves any previous file untouched.
int Write(TKnowledgeBase& kb, const QString& path);

// What went wrong: the text Read or Write would show, and a technical detail for logs.
struct Failure {
    QString message;
    QString detail;
};

// As Read and Write, without showing anything; on failure *failure is filled.
int ReadQuiet(const QString& path, TKnowledgeBase& kb, Failure* failure = nullptr);
int WriteQuiet(TKnowledgeBase& kb, const QString& path, Failure* failure = nullptr);

// Reads a document held in memory; kb's FileName becomes fileName.
int ReadBytes(QByteArray data, TKnowledgeBase& kb, const QString& fileName = QString(),
              Failure* failure = nullptr);
// The document Write saves (UTF-8, no declaration, no indentation). Fills empty slot data
// types and empty scale identifiers in kb, as Write does.
QByteArray ToBytes(TKnowledgeBase& kb);
// The same document streamed to an open device; false when a write to it failed.
bool WriteTo(TKnowledgeBase& kb, QIODevice& sink);

// The texts shown to the user.
QString ReadFailureText();
// A failure as the user is told it, one line each: the failure's text, the file and, when the
// reader or writer gave one, its reason (e.g. "Start-end tags mismatch at byte 2999").
QString FailureReport(const QString& path, const Failure& failure);
QString WriteFailureText();
QString WriteSuccessText(const TKnowledgeBase& kb);

} // namespace ProjectFile
