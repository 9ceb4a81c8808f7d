#pragma once
// A word-processor document written straight into a .docx package (WordprocessingML in a
// zip) as it is made: paragraphs of bold and plain runs and simple tables, streamed to the
// package so a report of a large base needs no copy of itself in memory. The file appears
// only once the package is complete.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDocxWriter {
public:
    struct TRun {
        QString Text;
        bool Bold = false;
    };

    TDocxWriter();
    ~TDocxWriter();
    TDocxWriter(const TDocxWriter&) = delete;
    TDocxWriter& operator=(const TDocxWriter&) = delete;

    // Starts the package; false with the reason in failure.
    bool Open(const QString& file, QString& failure);
    // One paragraph; sizes in points. A line break inside a run's text becomes a break in
    // the paragraph.
    void Paragraph(const std::vector<TRun>& runs, int points = 12, bool centred = false, bool bold = false);
    void BeginTable(int columns);
    // One row of the open table; cells beyond the table's columns are dropped, missing ones
    // stay empty.
    void Row(const QStringList& cells, bool bold = false);
    // The same row given cell by cell, for rows built in a loop: BeginRow, Cell for each,
    // EndRow.
    void BeginRow();
    void Cell(const QString& text, bool bold = false);
    void EndRow();
    void EndTable();
    // Finishes and puts the package in place; false with the reason when anything failed
    // (the previous file, if any, is left as it was).
    bool Commit(QString& failure);

private:
    void runs(const std::vector<TRun>& runs, int points, bool boldAll);
    void run(const QString& value, const QByteArray& size, bool bold);
    void text(const QString& value);
    void write(const char* xml);
    void flush();

    struct TState;
    std::unique_ptr<TState> d_;
};
