// Reading and writing project files with the user-visible reports.
#include "storage/ProjectFile.h"

#include "model/KnowledgeBase.h"
#include "util/Messages.h"

#include <QSaveFile>

namespace ProjectFile {

QString ReadFailureText()
{
    return LS(QStringLiteral("Выбран неверный файл"));
}

QString ReplacementWarningText(int n)
{
    return LS(QStringLiteral("Characters of the file that could not be decoded were replaced with U+FFFD"))
        + QStringLiteral(": ") + QString::number(n);
}

QString ReplacementSaveQuestion(int n)
{
    return ReplacementWarningText(n) + QLatin1Char('\n')
        + LS(QStringLiteral("Saving keeps the replacements and loses the original characters for good. Save anyway?"));
}

QString WriteFailureText()
{
    return LS(QStringLiteral("Sorry, there was an error while saving the knowledge base (project)"));
}

QString WriteSuccessText(const TKnowledgeBase& kb)
{
    return LS(QStringLiteral("The knowledge base: ")) + kb.Name + LS(QStringLiteral("is successfully saved"));
}

QString FailureReport(const QString& path, const Failure& failure)
{
    QString text = failure.message + QLatin1Char('\n') + LS(QStringLiteral("File")) + QStringLiteral(": ") + path;
    if (!failure.detail.isEmpty())
        text += QLatin1Char('\n') + LS(QStringLiteral("Reason")) + QStringLiteral(": ") + failure.detail;
    return text;
}

int Read(const QString& path, TKnowledgeBase& kb, Warning* warning)
{
    Failure failure;
    Warning replaced;
    if (ReadQuiet(path, kb, &failure, &replaced) == 0) {
        if (replaced.replaced > 0)
            Messages::Show(TMessageKind::Warning, replaced.message);
        if (warning)
            *warning = replaced;
        return 0;
    }
    Messages::Show(TMessageKind::Plain, FailureReport(path, failure));
    return -1;
}

// The document goes to a temporary file beside the target, which replaces the target
// only once it is complete and synced: a failure at any step leaves the old file as it was.
int WriteQuiet(TKnowledgeBase& kb, const QString& path, Failure* failure)
{
    auto fail = [&](const QString& detail) {
        if (failure)
            *failure = Failure{WriteFailureText(), detail};
        return -1;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    bool written = false;
    try {
        written = WriteTo(kb, file);
    } catch (const std::exception& e) {
        file.cancelWriting();
        return fail(QString::fromUtf8(e.what()));
    }
    if (!written) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return 0;
}

int Write(TKnowledgeBase& kb, const QString& path)
{
    Failure failure;
    if (WriteQuiet(kb, path, &failure) != 0) {
        Messages::Show(TMessageKind::Error, FailureReport(path, failure));
        return -1;
    }
    Messages::Show(TMessageKind::Information, WriteSuccessText(kb));
    return 0;
}

} // namespace ProjectFile
