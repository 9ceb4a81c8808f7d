#pragma once
// What the server publishes from its root folder:
//   bases/*.ekb               the knowledge bases, numbered 1, 2, … in file-name order (the
//                             number is the `type` of the list and of the download address);
//                             an optional bases/NAME.txt beside a base gives "author=" and
//                             "subject_domain=" lines;
//   knowledge-bases.list,     when present, the list texts served as they are (a curated
//   modules.list              list); without modules.list there are no modules ("false");
//   update/version.txt,       the latest version and its signed package.
//   update/update.exe(.sig)
// The folder is looked at again whenever its files change.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

class TCatalogue {
public:
    explicit TCatalogue(QString root);

    QByteArray ModulesList();
    QByteArray BasesList();
    // The CLIPS program text of base number n: 0; -1 when there is no such base; -2 when it
    // cannot be read or turned into program text (why says which).
    int ExportBase(int n, QByteArray& text, QString& why);
    // A file of update/ ("version.txt", "update.exe", "update.exe.sig"): false when missing.
    bool UpdateFile(const QString& name, QByteArray& bytes) const;

    const QString& Root() const { return root_; }

private:
    struct TEntry {
        QString File;
        QDateTime Modified;
        qint64 Size = 0;
        QString Name, Description, Author, SubjectDomain;
        bool Readable = false;
        QByteArray Clips; // made on first export
    };
    void refresh();
    static QByteArray field(const QString& value);

    QString root_;
    QString stamp_;
    std::vector<TEntry> entries_;
};
