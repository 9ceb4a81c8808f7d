#pragma once
// The one table of exchange formats. Every place that writes or reads a foreign file (orvx-cli,
// the code page, the test run, the menus, the export and import dialog, the plug-in host)
// looks its format up here by key instead of naming a library or a file type itself. The
// readers and writers are free functions under exchange/<format>/; an entry only binds them.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <list>

enum class TFormatDirection { Export, Import, Both };

// What a reader or writer reports: success, or the failure text for the caller to show.
struct TFormatResult {
    bool Ok = false;
    QString Failure;   // why it failed, ready to show
    int Skipped = 0;   // constructs a reader left out
    QStringList Notes; // what a reader or writer wants the user to know beside the result
    QStringList SkippedWhat; // one line per construct left out, saying which and why

    static TFormatResult Success() { return TFormatResult{true, {}, 0, {}, {}}; }
    static TFormatResult Fail(const QString& why) { return TFormatResult{false, why, 0, {}, {}}; }
    explicit operator bool() const { return Ok; }
};

struct TFormat {
    QString Key;           // what orvx-cli and the settings call it: "clips", "drools" …
    QString Caption;       // menu and dialog caption
    QString Extension;     // without the dot: "clp"
    QString Filter;        // file dialog filter: "CLIPS files (*.clp)"
    QString DefaultFolder; // folder of the program folder that dialogs start in: "Models"
    QString Library;       // run-time library base name in Dll/ ("cs"), empty when built in
    TFormatDirection Direction = TFormatDirection::Export;

    // The whole base as program text (rule-engine formats only): what the code page, the
    // test run and `orvx-cli code` show. Underscores are kept.
    std::function<TFormatResult(const TKnowledgeBase& kb, QString& text)> Text;
    // Writes the base to a file; nothing half-written is left on failure.
    std::function<TFormatResult(const TKnowledgeBase& kb, const QString& file)> Write;
    // Fills an initialised base from a file.
    std::function<TFormatResult(const QString& file, TKnowledgeBase& into)> Read;

    bool CanWrite() const { return static_cast<bool>(Write); }
    bool CanRead() const { return static_cast<bool>(Read); }
    // Program folder + "Dll/" + Library + the platform's suffix; empty when built in.
    QString LibraryPath() const;
    // file with this format's extension appended unless it already ends with it (any case).
    QString WithExtension(const QString& file) const;
};

namespace Formats {
// Every format, built-in ones first, in the order they were added. Entries stay where they
// are while others come and go, so a pointer from Find lasts until its own key is removed.
const std::list<TFormat>& All();
// The format of that key (letter case ignored), null when there is none.
const TFormat* Find(const QString& key);
// Adds a format, or replaces the one of the same key (a plug-in found later wins). Returns
// the format as it stands in the table.
const TFormat& Register(TFormat format);
// Removes the format of that key; false when there was none.
bool Unregister(const QString& key);

// Keys of the rule-engine formats the program itself uses.
inline const QString kClips = QStringLiteral("clips");
inline const QString kDrools = QStringLiteral("drools");
inline const QString kFuzzyClips = QStringLiteral("fuzzyclips");
} // namespace Formats
