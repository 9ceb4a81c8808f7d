/*
 * Holds the command table of orvx-cli and the helpers its commands share. Each command function
 * looks up its own entry with Find, using the name the table gives it. When its arguments don't
 * fit, it passes that entry to UsageError, so the usage line printed comes from the table.
 * LibraryPresent lets a command stop before reading a project when a format's library file is
 * absent. Shown and AppendShown put text into one-line form for output, escaping backslashes and
 * control characters so that a printed name or fact keeps to one line.
 */
#include "Cli.h"

#include "exchange/Formats.h"
#include "util/OneLine.h"

#include <QFileInfo>

#include <algorithm>

namespace Cli {

// Builds the table on the first call and returns the same object on every later call. A
// function-local static is initialised once, thread-safely since C++11, so callers may keep the
// returned reference for the life of the program.
const std::vector<Command>& Commands()
{
    // Each entry gives four things: the name Find matches, the usage string UsageError prints,
    // further help text, and the function that runs the command. Names must stay distinct, since
    // Find returns the first match. An entry's name must also equal the literal its function
    // passes to Find, or that function ends the process on its first line.
    static const std::vector<Command> commands = {
        {"translit", "fl|bl TEXT", "transliterate TEXT Russian-to-Latin (fl) or Latin-to-Russian (bl)",
         "Applies the substitution table FL (Russian to Latin, as service names are made)\n"
         "or BL (Latin to Russian) to TEXT and prints the result.",
         &RunTranslit},
        {"info", "FILE.ekb", "print the name, kind and element counts of a project file",
         "Reads FILE.ekb and prints one `key: value` line each for name, shortname, kind,\n"
         "templates, facts, grules, rules, functions, vars, tasks and scales. Control\n"
         "characters in names are shown escaped (\\n, \\xHH), so each key keeps one line.\n"
         "A file that cannot be read: the reader's message on stderr, exit 2. Bytes that\n"
         "could not be decoded are read as U+FFFD and told on stderr as a warning.",
         &RunInfo},
        {"save", "IN.ekb OUT.ekb [--force]", "read a project file and write it again",
         "Reads IN.ekb and writes the base to OUT.ekb the way the program saves it (UTF-8,\n"
         "fixed element order). OUT.ekb is replaced only once it is completely written;\n"
         "a failed save leaves it untouched. Prints nothing on success (exit 0).\n"
         "An unreadable IN.ekb or a failed save: the message on stderr, exit 2.\n"
         "When IN.ekb holds bytes that could not be decoded (they are read as U+FFFD and\n"
         "told on stderr), nothing is written (exit 2) unless --force is given.",
         &RunSave},
        {"check", "FILE.ekb", "check the integrity of a project file",
         "Reads FILE.ekb, checks it for dangling references, duplicates, restricted symbols\n"
         "and stray slots, and prints the problems numbered as the main window lists them\n"
         "(\"1. [T002]: ...\"). Exit 0 when there are none, 1 when there are, 2 when the file\n"
         "cannot be read.",
         &RunCheck},
        {"run", "FILE.ekb [--limit N] [--seconds S] [--memory MB] [--force]",
         "test-run a production base on the CLIPS engine",
         "Turns FILE.ekb into CLIPS program text (Dll/cs), runs it in orvx-engine (the process\n"
         "that hosts Dll/inference) and prints one line `fired: NAME` per rule firing in order,\n"
         "then one line `fact: (...)` per fact left at the end. Names and facts are shown on one\n"
         "line each, control characters escaped (\\n, \\xHH).\n"
         "The run is bound by N firings (default 100000), S seconds of processor and of clock\n"
         "time (default 60, loading included) and MB megabytes of memory (default 1024); a run\n"
         "that stops at a limit, crashes or recurses too deep ends with a line `stopped: WHY`\n"
         "and exit 1.\n"
         "A base with integrity problems is not run: its problems are listed as `orvx-cli check`\n"
         "lists them, exit 1; --force runs it anyway (the problems then go to stderr).\n"
         "Load errors of the engine go to stderr. An unreadable file or no engine: exit 2.",
         &RunRun},
        {"code", "clips|drools|fuzzyclips FILE.ekb [OUT] [--ordered]", "print or write the program text of a base",
         "Reads FILE.ekb and makes its program text with the language library of the program\n"
         "folder (Dll/cs, Dll/drls, Dll/fzcs): printed, or written to OUT with CR LF line ends.\n"
         "Facts are written as template facts; --ordered writes ordered facts (all slots).\n"
         "An unreadable file, a missing library or a failed write: exit 2.",
         &RunCode},
        {"retrieve", "FILE.ekb TEMPLATE SLOT=VALUE[:WEIGHT]... [--save-task OUT.ekb]",
         "rank the cases of a case base by their similarity to a query",
         "Reads the case base FILE.ekb and builds a query on the template whose service name is\n"
         "TEMPLATE: each SLOT (a slot's name or service name) gets VALUE and the weight WEIGHT,\n"
         "1 to 5 (default 1); slots not given have no value and weight 1. A value holding \":\"\n"
         "takes an explicit weight (Time=10:30:1). Prints the ranking as the task keeps it,\n"
         "one line CASEID=similarity per case, best first (\".\" as the decimal mark), exit 0.\n"
         "--save-task also writes the base with the retrieval as a new task to OUT.ekb.\n"
         "A retrieval that fails (every value empty): the message on stderr, exit 1. An\n"
         "unreadable file, a base that is not a case base, an unknown template or slot: exit 2.",
         &RunRetrieve},
        {"formats", "", "list the exchange formats",
         "Prints one line per format of the program's format table: its key (what `code`\n"
         "and the other commands take), a tab, its caption, a tab, its file extension, a tab,\n"
         "whether it is exported, imported or both, and the library that handles it, if any.",
         &RunFormats},
        {"export", "FORMAT IN.ekb OUT [--select ID[,ID...]]", "write a base, or chosen elements, in an exchange format",
         "Reads IN.ekb and writes all of it to OUT in FORMAT, one of the exported formats that\n"
         "`orvx-cli formats` lists: clips, drools, fuzzyclips (program text made by Dll/cs,\n"
         "Dll/drls, Dll/fzcs), mdl (Rational Rose model; needs Dll/101.dlx), owl (OWL in\n"
         "RDF/XML), rdf (Turtle), php, php2 (PHP with substring tests), dtables (decision\n"
         "tables: for OUT X.csv the files X-facts-N.csv and X-rules-N.csv, not X.csv itself),\n"
         "txt (entity summary), xmi (StarUML XMI 1.1) and xtm (CmapTools topic map, through the\n"
         "plug-in Dll/topicout; its subject indicators are the xtm_concept, xtm_linking_phrase,\n"
         "xtm_incoming and xtm_outgoing keys of Config/orvx.cfg). The ontology URI of owl and rdf\n"
         "is `ontology_uri` of Config/orvx.cfg. OUT is replaced only once completely written; the decision tables\n"
         "are written all or none. --select writes only the elements of those identifiers\n"
         "(templates, facts, rule templates, rules, tasks), each fact with its template and each\n"
         "rule with the templates of its conditions and actions, in a base that keeps the name\n"
         "but not the identifier of IN.ekb; OUT gets the extension unless it ends with it (any\n"
         "case), and php also writes OUT_V2.php. Prints nothing on success (exit 0). An unknown\n"
         "format or identifier, an unreadable IN.ekb, a missing library or a failed write: the\n"
         "message on stderr, exit 2.",
         &RunExport},
        {"import",
         "FORMAT IN OUT.ekb [--into BASE.ekb] | cases|rules DATA IN.ekb OUT.ekb [OPTIONS] |\n"
         "       sheaf A.csv [B.csv...] OUT.ekb [--strategies N[,N...]] [--no-instances]",
         "read a foreign file into a new or an existing base, or delimited data into a base",
         "import cases|rules DATA IN.ekb OUT.ekb [--delim D] [--start N] [--structure]\n"
         "                   [--target ID] [--map KEY=COL ...]\n"
         "Reads the delimited lines of DATA into the base IN.ekb and writes it to OUT.ekb: each\n"
         "line from row N (default 1, 2 with --structure) becomes a case of the template ID or a\n"
         "rule of the rule template ID. D is the delimiter: spacing (default), tabstop or any\n"
         "character. --structure takes a template (cases) or templates and a rule template\n"
         "(rules) from the first line's Template::Slot cells, adding what the base lacks; without\n"
         "--target the import uses it. KEY is name, a slot's Name (cases) or C<i>.<slot> /\n"
         "A<i>.<slot> (rules, i from 1); COL a column from 1, or auto for the name. Without --map,\n"
         "--structure maps each column to the slot its header names. Lines equal to an element\n"
         "of the base are skipped. Prints `added: N`. A line that lacks a mapped column: the\n"
         "message naming the file and line on stderr, exit 2, and OUT.ekb is not written.\n\n"
         "import sheaf A.csv [B.csv...] OUT.ekb [--strategies N[,N...]] [--no-instances]\n"
         "Reads canonical tables (value;row path;column path per line) into a new base: entities\n"
         "become templates, attributes slots, relationships rule templates and, unless\n"
         "--no-instances, instances rules; then aggregates the base with the strategies (as in\n"
         "`aggregate`, all by default) and writes it to OUT.ekb. Prints `read: FILE (skipped:\n"
         "N)` per file with one indented line per line left out, then the counts of templates,\n"
         "slots, grules and rules. A file that cannot be read or holds a malformed line is told\n"
         "on stderr (naming the file and line) and left out: exit 1. A failed write: exit 2.\n\n"
         "import FORMAT IN OUT.ekb [--into BASE.ekb]\n"
         "Reads IN in FORMAT (clips: CLIPS program text through Dll/cs; mdl: a Rational Rose\n"
         "class model, whose classes become templates, attributes slots and associations rule\n"
         "templates; mdj: a StarUML project; xmi: XMI 1.x of StarUML and other UML tools,\n"
         "through Dll/xmiin; cxl: a CmapTools concept map, through Dll/cxl.i) into a new base and writes it to OUT.ekb. Prints one `key: count` line each\n"
         "for templates, facts, grules, rules, functions and vars, then `skipped: N` followed by\n"
         "one indented line per construct left out, saying why. Exit 0 when IN was read, even\n"
         "with constructs skipped; an unknown format, an unreadable IN or a failed write: the\n"
         "message on stderr, exit 2, and OUT.ekb is left as it was.\n"
         "--into adds the templates, facts, rule templates, rules and tasks read to the base of\n"
         "BASE.ekb and writes that base to OUT.ekb (BASE.ekb itself is not changed): each added\n"
         "element gets a new identifier of that base, and one equal in every field to an element\n"
         "the base holds is left out. The counts are then those of the whole base, followed by\n"
         "`already present: N` and one indented line `KIND ID NAME` per element left out.",
         &RunImport},
        {"subset", "IN.ekb OUT.ekb --select ID[,ID...]", "save chosen elements as a base of their own",
         "Reads IN.ekb and writes to OUT.ekb a base with its identifier, name, kind and\n"
         "description and only the elements of those identifiers (templates, facts, rule\n"
         "templates, rules, tasks, scales), each fact with its template and each rule with the\n"
         "templates of its conditions and actions; folders come along with what they hold.\n"
         "Prints nothing on success (exit 0). An unknown identifier, an unreadable IN.ekb or a\n"
         "failed write: the message on stderr, exit 2, and OUT.ekb is left as it was.",
         &RunSubset},
        {"report", "IN.ekb OUT.docx", "write the entity report of a base as a Word document",
         "Reads IN.ekb and writes to OUT.docx the entity report: the base's name and\n"
         "description, its templates with their slots, its facts grouped by template in\n"
         "tables, its rule templates and its rules with the facts of their conditions and\n"
         "actions. OUT.docx is replaced only once completely written. Prints nothing on success\n"
         "(exit 0); an unreadable IN.ekb or a failed write: the message on stderr, exit 2.",
         &RunReport},
        {"dtable", "FILE.ekb [--vertical]", "print the decision tables of a base as a layout",
         "Reads FILE.ekb and prints its rules as the decision tables window lays them out: a line\n"
         "`extent WxH`, then per table (one per rule template; rules of none last) a line\n"
         "`table TITLE at X,Y size WxH rules I...` and one indented line per cell:\n"
         "`X,Y WxH colour C [tag T] [bold] \"TEXT\"`. --vertical shows one column per rule.",
         &RunDTable},
        {"cfm", "write IN.ekb DIR | read FILE.cfm... OUT.ekb", "write or read CFM template specifications",
         "cfm write: writes one .cfm file per template of IN.ekb and the list of its rule\n"
         "templates (SHORTNAME_rules.cfg) into DIR/NAME, NAME being the base's name made safe\n"
         "as a file name; prints `folder: PATH`. DIR must exist. A failed write: exit 2.\n"
         "cfm read: reads each FILE.cfm as one template of a new base written to OUT.ekb and\n"
         "prints `templates: N` and `skipped: N`. A file that cannot be read is told on stderr\n"
         "and skipped (exit 1); a failed write: exit 2.",
         &RunCfm},
        {"cloud", "list | get N OUT.ekb [--server URL]", "list or download the bases of a cloud server",
         "cloud list: one line per published base: its number (the `type` its download\n"
         "address takes), a tab, its name, a tab, its author; then one line per module:\n"
         "`module`, its type, its name and its status, tab-separated.\n"
         "cloud get: downloads base N as CLIPS code, reads it as the CLIPS import does and\n"
         "writes it to OUT.ekb.\n"
         "The server is --server (host[:port], http://… or https://…), else tessel_server_url of\n"
         "Config/orvx.cfg. An unreachable server or a bad answer: a message and exit 2.",
         &RunCloud},
        {"support", "send --type wish|error TEXT [--server URL]", "send a support request",
         "Sends TEXT as a wish or an error description to the support service of the server\n"
         "(as `cloud`) and prints the ticket number it answered. An unreachable server, an\n"
         "error status or an answer that is not a ticket number: a message and exit 2.",
         &RunSupport},
        {"build-es", "IN.ekb TASK_ID [--platform ekb|clp] [--name NAME] [--into DIR]",
         "build the stand-alone expert system of a task",
         "Builds the expert system of task TASK_ID of IN.ekb in a new folder of the program\n"
         "folder's `Expert systems` (or of DIR, which must exist), named after the time and\n"
         "NAME (default the task's name) made safe as a file name. The folder holds the program,\n"
         "what Config/es_files_list.txt lists, the base (IN.ekb's base as a project file, or as\n"
         "CLIPS program text headed by the task lines with --platform clp) and Config/orvx.cfg\n"
         "with mode=es. A logo that is no readable picture is left out (told on stderr).\n"
         "Prints the folder's path (exit 0). A task that is not found, a folder that cannot be\n"
         "made or anything that could not be copied: the message on stderr, exit 2.",
         &RunBuildEs},
        {"reverse", "IN.ekb OUT.ekb [ID...]", "reverse rules and rule templates",
         "Reads IN.ekb, turns the rules and rule templates of the identifiers given (all of them\n"
         "when none is) around, the IF part becoming the THEN part and the THEN part the IF part,\n"
         "and writes the base to OUT.ekb. A reversed rule keeps its name and identifier; its new\n"
         "actions are \"add\", its new conditions \"and\". Prints `reversed rule|grule: ID NAME`\n"
         "per element and `reversed: N`. An unknown identifier, an unreadable IN.ekb or a failed\n"
         "write: the message on stderr, exit 2, and OUT.ekb is left as it was.",
         &RunReverse},
        {"aggregate", "IN.ekb OUT.ekb [--strategies N[,N...]]", "aggregate templates and relationships",
         "Reads IN.ekb, aggregates it and writes it to OUT.ekb. Slots named like another\n"
         "template always become relationships (rule templates has_a_ID), rule templates with\n"
         "the same conditions always become one, and rule templates that aggregation leaves\n"
         "without conditions or actions go. Strategies (all by default): 1 merge similar and\n"
         "equally built templates, 4 remove duplicate relationships, 5 merge similar slots,\n"
         "6 remove templates without slots, 7 merge templates with the same name (2 and 3 do\n"
         "nothing). Prints the counts before and after (`templates: A -> B`, slots, grules,\n"
         "rules), then the templates and rule templates removed and the rule templates made.\n"
         "A failure: the message on stderr, exit 2, and OUT.ekb is left as it was.",
         &RunAggregate},
    };
    // A reference into the static, so it stays valid after return.
    return commands;
}

// A linear scan over the nineteen entries. qstrcmp compares the C strings byte by byte, so the
// match is exact and case-sensitive: "Code" does not find "code".
const Command& Find(const char* name)
{
    for (const Command& c : Commands())
        if (qstrcmp(c.name, name) == 0)
            return c;
    // Reached only for a name missing from the table, which the shown callers never pass since
    // they use literal names from it. qFatal ends the process by default, so no reference has to
    // be returned.
    qFatal("orvx-cli: no command %s in the table", name);
}

// Prints an optional reason, then the command's usage line, to the error stream, and returns
// Failure so a caller can write `return UsageError(...)` in one step. Example: for `code` with why
// "expected a language and a project file", stderr gets two lines. The first is "orvx-cli code:
// expected a language and a project file" and the second is "usage: orvx-cli code
// clips|drools|fuzzyclips FILE.ekb [OUT] [--ordered]".
int UsageError(const Command& cmd, Context& ctx, const QString& why)
{
    // An empty why prints only the usage line.
    if (!why.isEmpty())
        ctx.err << "orvx-cli " << cmd.name << ": " << why << "\n";
    // cmd.usage may hold a line break, as the import entry's does, and is printed as it stands.
    ctx.err << "usage: orvx-cli " << cmd.name << " " << cmd.usage << "\n";
    // Flushed so both lines reach the stream's device before the caller returns.
    ctx.err.flush();
    // The same Failure the commands return after their own errors, so usage mistakes and failed
    // reads share one result.
    return Failure;
}

} // namespace Cli

// Tells whether a command may go on with this format. It is true when the format names no library
// (an empty path) or when a file exists at that path. Otherwise it names the missing library on
// stderr and returns false. It checks only that the file is present; whether the library loads
// shows only when the format is used.
bool Cli::LibraryPresent(const TFormat& format, const char* command, Context& ctx)
{
    const QString library = format.LibraryPath();
    // QFileInfo::exists resolves a relative path against the process's current directory.
    if (library.isEmpty() || QFileInfo::exists(library))
        return true;
    // command is the caller's name, so the message reads like that command's other errors, e.g.
    // "orvx-cli export: the language library ... is missing".
    ctx.err << "orvx-cli " << command << ": the language library " << library << " is missing\n";
    return false;
}

// Appends text to out in the one-line form Shown gives, encoded as UTF-8, without building a
// QString when the text is plain printable ASCII. Example: "Rule 1" adds six bytes copied straight
// from its UTF-16 units. "Café" reaches 0xE9, so the bytes written are dropped and
// Shown("Café").toUtf8() is appended instead, five bytes. A text holding a backslash also falls
// back and gets it doubled.
void Cli::AppendShown(QByteArray& out, const QString& text)
{
    // Printable ASCII, as most names and facts are, is shown as it is: a byte a character.
    const qsizetype start = out.size();
    // Grows out by one byte per UTF-16 unit up front; the fast path writes exactly that many.
    out.resize(start + text.size());
    // Taken after the resize, because resizing may move the buffer; it is not used again once the
    // fallback resizes out.
    char* to = out.data() + start;
    // utf16() yields code units, so a character outside the BMP appears as two surrogate units,
    // both above 0x7E, and takes the fallback.
    const char16_t* from = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i];
        // This test is wider than Shown's. Any unit from 0x7F up stops the fast path, because
        // UTF-8 needs more than one byte for units from 0x80 and one byte per unit would no longer
        // hold. A backslash stops it too, because Shown doubles it.
        if (c < 0x20 || c > 0x7E || c == u'\\') {
            // Drops the bytes already copied for this text, leaving out as it was before the call,
            // so the slow path appends the whole text afresh.
            out.resize(start);
            // Shown returns non-ASCII printable characters unchanged, so here they are simply
            // encoded as UTF-8.
            out += Shown(text).toUtf8();
            return;
        }
        // c lies in 0x20..0x7E here, so the narrowing cast keeps its value.
        to[i] = static_cast<char>(c);
    }
}

// Returns text in one-line form. A backslash becomes two backslashes, and newline, carriage return
// and tab become \n, \r and \t. Any other character that OneLine::IsControl flags becomes \x
// followed by its code in lower-case hex. Doubling backslashes keeps the result unambiguous: a
// literal backslash followed by n in a name prints differently from a newline.
QString Cli::Shown(const QString& text)
{
    // Most names and facts have nothing to escape: they are shown as they are, uncopied.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\\' || OneLine::IsControl(c); }))
        return text;
    // Escapes only lengthen the text, so its length is a lower bound for the result.
    QString out;
    out.reserve(text.size());
    // Walks UTF-16 units, so each half of a surrogate pair is copied on its own unless IsControl
    // flags it.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (OneLine::IsControl(c))
            out += QStringLiteral("\\x%1").arg(unsigned(u), u > 0xFF ? 4 : 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
