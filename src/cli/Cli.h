#pragma once
// orvx-cli: a batch front end over the core. Each command lives in its own file and is
// listed once in the command table (Commands.cpp).
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <vector>

class TKnowledgeBase;
struct TFormat;
namespace ProjectFile {
struct Warning;
}

namespace Cli {

// Exit codes shared by every command.
enum Exit { Ok = 0, Findings = 1, Failure = 2 };

struct Context {
    QTextStream& out;
    QTextStream& err;
    QString lang; // "en" or "ru"
    // Large structures a command is done with (a base read, a run's records) that need not
    // be freed one by one: once the command has returned and its output is flushed, the
    // program ends without tearing them down, and the system takes the memory back at once.
    // Run in process, the command's structures are freed with the context.
    std::vector<std::shared_ptr<const void>> leftForExit;
};

struct Command {
    const char* name;
    const char* usage;   // arguments after the command name
    const char* summary; // one line for the overview
    const char* help;    // details shown by `orvx-cli NAME --help`
    int (*run)(const QStringList& args, Context& ctx);
};

const std::vector<Command>& Commands();
const Command& Find(const char* name);

// Prints "usage: orvx-cli NAME USAGE" to err and returns Failure.
int UsageError(const Command& cmd, Context& ctx, const QString& why);

// Reads a project file into kb (initialised); on failure prints the reader's message and
// the technical detail to err and returns -1. Characters the reader had to replace are
// told on err as a warning (and given in *warning); the read still succeeds.
int ReadProject(const QString& path, TKnowledgeBase& kb, Context& ctx, ProjectFile::Warning* warning = nullptr);

// Writes kb to path as a project file; on failure prints the message (and the detail,
// prefixed "orvx-cli COMMAND: path: ") to err and returns -1.
int WriteProject(TKnowledgeBase& kb, const QString& path, const char* command, Context& ctx);

// True when the format's library (if it has one) lies in the program folder; otherwise
// says so on err as "orvx-cli COMMAND: the language library … is missing".
bool LibraryPresent(const TFormat& format, const char* command, Context& ctx);

// text as one printable line: control characters (line breaks included) are shown escaped,
// as \n, \r, \t, \\ and \xHH, so a name from a file can never add or rewrite a line.
QString Shown(const QString& text);
// Shown(text) appended to out as UTF-8.
void AppendShown(QByteArray& out, const QString& text);

// Takes "NAME VALUE" out of args. Returns false when NAME is the last argument (no value
// follows); given tells whether it was there.
bool TakeOption(QStringList& args, const QString& name, QString& value, bool& given);
// The identifiers of a --select value: "ID[,ID...]", blanks ignored.
QStringList SelectedIDs(const QString& value);

} // namespace Cli

// Command entry points.
int RunTranslit(const QStringList& args, Cli::Context& ctx);
int RunInfo(const QStringList& args, Cli::Context& ctx);
int RunSave(const QStringList& args, Cli::Context& ctx);
int RunCheck(const QStringList& args, Cli::Context& ctx);
int RunRun(const QStringList& args, Cli::Context& ctx);
int RunCode(const QStringList& args, Cli::Context& ctx);
int RunFormats(const QStringList& args, Cli::Context& ctx);
int RunExport(const QStringList& args, Cli::Context& ctx);
int RunImport(const QStringList& args, Cli::Context& ctx);
int RunSubset(const QStringList& args, Cli::Context& ctx);
int RunReport(const QStringList& args, Cli::Context& ctx);
int RunRetrieve(const QStringList& args, Cli::Context& ctx);
// `import cases|rules`: delimited data into an existing base (the other import modes
// read foreign formats).
int RunDataImport(const QStringList& args, Cli::Context& ctx);
// `cloud list|get` and `support send`: the client side of the cloud server.
int RunCloud(const QStringList& args, Cli::Context& ctx);
int RunSupport(const QStringList& args, Cli::Context& ctx);
int RunDTable(const QStringList& args, Cli::Context& ctx);
int RunCfm(const QStringList& args, Cli::Context& ctx);
int RunBuildEs(const QStringList& args, Cli::Context& ctx);
int RunReverse(const QStringList& args, Cli::Context& ctx);
int RunAggregate(const QStringList& args, Cli::Context& ctx);
// `import sheaf`: canonical tables into a new base, then aggregated.
int RunSheafImport(const QStringList& args, Cli::Context& ctx);
