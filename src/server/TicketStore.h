#pragma once
// Support tickets as files of one folder, "NNNNNNNN.txt". A ticket is written whole to a
// temporary file first and then linked under its number, which fails when the number is
// taken: no ticket ever overwrites another, also with several servers on one folder.
#include <QString>

class TTicketStore {
public:
    explicit TTicketStore(QString folder);
    // Stores the text; the ticket number (> 0), or -1 when it could not be stored.
    qint64 Store(const QString& text, const QString& from);
    const QString& Folder() const { return folder_; }

private:
    QString folder_;
    qint64 next_ = 0; // 0 until the folder has been looked at
};
