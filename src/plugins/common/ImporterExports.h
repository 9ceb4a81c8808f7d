#pragma once
// What each importer plug-in supplies to the exports they share (ImporterExports.cpp): its
// texts and the reading of one file.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace pugi {
class xml_document;
}

#define ORVX_EXPORT extern "C" __attribute__((visibility("default")))

struct TPluginTexts {
    QString DllInfo; // version for the about box
    QString About;   // one line
};

// What one run could not map, one line each; Failure says why the file was not read at all.
struct TImportReport {
    QStringList Skipped;
    QString Failure;
};

// Reads and parses an XML file of any encoding (bounded in size, never a device or FIFO);
// false with report.Failure set when it cannot be read or is not well-formed.
bool LoadXmlFile(const QString& fileName, pugi::xml_document& doc, TImportReport& report);

const TPluginTexts& PluginTexts();
// A new base read from the file, or null with report.Failure set. May throw: the shared
// exports catch everything at the boundary.
std::unique_ptr<TKnowledgeBase> ImportFile(const QString& fileName, int mode, TImportReport& report);
