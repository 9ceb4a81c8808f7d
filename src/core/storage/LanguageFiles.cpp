#include "storage/LanguageFiles.h"

#include "storage/TextFile.h"
#include "util/Messages.h"

#include <QDir>

TLanguageFiles::TLanguageFiles(QString langRoot)
    : root_(std::move(langRoot))
{
}

void TLanguageFiles::SetLanguage(const QString& folder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    folder_ = folder;
}

QString TLanguageFiles::Language() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return folder_;
}

QString TLanguageFiles::FilePath(int file) const
{
    return QDir(QDir(root_).filePath(Language())).filePath(QStringLiteral("%1.lan").arg(file, 3, 10, QLatin1Char('0')));
}

std::shared_ptr<const TLanguageFiles::Table> TLanguageFiles::table(int file) const
{
    const QString path = FilePath(file);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const auto it = cache_.constFind(path); it != cache_.constEnd())
            return it.value();
    }
    auto t = std::make_shared<Table>();
    QStringList lines;
    // A missing or unreadable file is cached empty: every text stays English.
    if (TextFile::ReadLines(path, lines) == 0) {
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq);
            if (!t->contains(key))
                t->insert(key, line.mid(eq + 1));
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return cache_.insert(path, std::move(t)).value();
}

QString TLanguageFiles::Value(int file, const QString& key) const
{
    return table(file)->value(key);
}

QString TLanguageFiles::Message(int file, const QString& key) const
{
    const QString v = Value(file, key);
    return v.isEmpty() ? key : v;
}

TControlTexts TLanguageFiles::ControlTexts(int file, const QString& controlName) const
{
    const auto t = table(file);
    const auto resolve = [&](const QString& direct, const QString& indirect) -> std::optional<QString> {
        QString v = t->value(controlName + direct);
        if (v.isEmpty()) {
            const QString ref = t->value(controlName + indirect);
            if (!ref.isEmpty())
                v = t->value(ref);
        }
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    };
    return {resolve(QStringLiteral("c"), QStringLiteral("cr")), resolve(QStringLiteral("h"), QStringLiteral("hr"))};
}

void TLanguageFiles::Install(const std::shared_ptr<TLanguageFiles>& files)
{
    Translation::SetLookup([files](int file, const QString& key) { return files->Value(file, key); });
}
