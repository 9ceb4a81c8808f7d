#pragma once
// Reads CLIPS program text into a knowledge base: deftemplates, deffacts, defrules with slot
// patterns, tests, or/and, assert, retract and modify, deffunctions and defglobals; the text
// the CLIPS generator writes reads back into an equal base. What it does not understand is
// left out and counted, never failing the whole file.
#include "model/KnowledgeBase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

struct TClipsReadResult {
    std::unique_ptr<TKnowledgeBase> Base; // null when the file cannot be read
    int Skipped = 0;                      // constructs (or parts of them) left out
    QStringList SkippedWhat;              // one short note per construct left out
    QString Error;                        // why the file could not be read
};

namespace ClipsReader {
TClipsReadResult ReadFile(const QString& path);
// name: the base's name when the text names none.
TClipsReadResult ReadText(const QString& text, const QString& name = QString());
// File bytes as text, as TextFile::Decode reads them: UTF-8 (with or without a byte-order
// mark), or windows-1251 when the bytes are not UTF-8 (files made on Windows).
QString DecodeBytes(const QByteArray& bytes);
} // namespace ClipsReader
