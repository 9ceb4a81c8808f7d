#pragma once
// The entity report: one base as a word-processor document (.docx) with its name and
// description, then its templates with their slots, its facts grouped by template, its rule
// templates and its rules with the facts of their conditions and actions.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QString>
#include <functional>

namespace EntityReport {

// Told the progress text ("Processing: Facts (40%)") whenever the percentage changes.
using TProgress = std::function<void(const QString& text)>;

// Writes the report of kb to file; the file appears only when the whole report was written.
TFormatResult Write(const TKnowledgeBase& kb, const QString& file, const TProgress& progress = {});

// Where the window's report command writes: folder + "/" + the base's name + "_" +
// milliseconds since the start of the year + ".docx", with characters a file name cannot
// hold replaced by "_".
QString FileNameFor(const TKnowledgeBase& kb, const QString& folder);

} // namespace EntityReport
