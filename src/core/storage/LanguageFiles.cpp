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
    return pathOf(Language(), file);
}

QString TLanguageFiles::pathOf(const QString& folder, int file) const
{
    return QDir(QDir(root_).filePath(folder)).filePath(QStringLiteral("%1.lan").arg(file, 3, 10, QLatin1Char('0')));
}

std::shared_ptr<const TLanguageFiles::Table> TLanguageFiles::table(int file) const
{
    QString folder;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folder = folder_;
        const auto& files = cache_[folder];
        if (const auto it = files.constFind(file); it != files.constEnd())
            return it.value();
    }
    auto t = std::make_shared<Table>();
    QStringList lines;
    // A missing or unreadable file is cached empty: every text stays English.
    if (TextFile::ReadLines(pathOf(folder, file), lines) == 0) {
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
    return cache_[folder].insert(file, std::move(t)).value();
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
