#pragma once
// The numbered language files Lang/<lang>/NNN.lan: lines key=value, the first "="
// separating. A message key is the English text itself; a control key is a control's name
// followed by "c" (caption), "h" (hint), "cr" or "hr" (the key of another line whose value
// becomes the caption or hint). Files are read once per language and kept.
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

struct TControlTexts {
    std::optional<QString> Caption;
    std::optional<QString> Hint;
};

class TLanguageFiles {
public:
    // langRoot: the folder holding ru/ and en/.
    explicit TLanguageFiles(QString langRoot);

    // "ru/" or "en/".
    void SetLanguage(const QString& folder);
    QString Language() const;
    QString FilePath(int file) const;

    // The value of `key` in file `file` of the current language; empty when the file or the
    // line is missing.
    QString Value(int file, const QString& key) const;
    // The translation of a message: its value, or the English text when there is none.
    QString Message(int file, const QString& key) const;
    // What the file says about a control: "c" before "cr", "h" before "hr"; empty values
    // count as missing.
    TControlTexts ControlTexts(int file, const QString& controlName) const;

    // Makes LS and Translation::Get answer from these files.
    static void Install(const std::shared_ptr<TLanguageFiles>& files);

private:
    using Table = QHash<QString, QString>;
    std::shared_ptr<const Table> table(int file) const;
    QString pathOf(const QString& folder, int file) const;

    const QString root_;
    mutable std::mutex mutex_;
    QString folder_ = QStringLiteral("en/");
    // Per language folder, per file number: looked up on every LS, so no path is built then.
    mutable QHash<QString, QHash<int, std::shared_ptr<const Table>>> cache_;
};
