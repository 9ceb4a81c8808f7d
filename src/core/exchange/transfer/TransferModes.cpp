#include "exchange/transfer/TransferModes.h"

#include <array>

namespace {

constexpr const char* kExporting = "Exporting objects";
constexpr const char* kExportPrompt = "You need to select the objects for export";

constexpr TTransferMode exportMode(int mode, const char* format, const char* folder, const char* filter)
{
    return {mode, TTransferKind::Export, "Export", 74, 23, kExporting, kExportPrompt, format, folder, filter, mode == 11};
}

constexpr std::array kModes = {
    TTransferMode{1, TTransferKind::Load, "Open", 7, 201, "GroupBox1c", "You need to select the objects for open", "", "Data", "EKB files", false},
    TTransferMode{2, TTransferKind::SaveSubset, "Save", 45, 22, "Saving objects", "You need to select the objects for save", "", "Data", "EKB files", false},
    TTransferMode{3, TTransferKind::Import, "Import", 73, 203, "Importing objects", "You need to select the objects for import", "", "", "", false},
    exportMode(4, "clips", "Data", "CLIPS files"),
    exportMode(5, "mdl", "Models", "Rational Rose files"),
    exportMode(6, "xtm", "Models", "CmapTools files"),
    exportMode(7, "xmi", "Models", "StarUml files"),
    exportMode(8, "owl", "Models", "Protege files"),
    exportMode(9, "rdf", "Models", "RDF files"),
    exportMode(10, "php", "Data", "PHP files"),
    exportMode(11, "dtables", "Data", "CSV files"),
    TTransferMode{12, TTransferKind::Reverse, "Reversing", 80, 212, "Processing elements", "You need to select the objects for processing", "", "", "", false},
    exportMode(44, "drools", "Data", "DROOLS files"),
};

} // namespace

namespace TransferModes {

const TTransferMode* Find(int mode)
{
    for (const TTransferMode& m : kModes)
        if (m.Mode == mode)
            return &m;
    return nullptr;
}

const TTransferMode* ForFormat(const QString& key)
{
    for (const TTransferMode& m : kModes)
        if (m.Kind == TTransferKind::Export && key.compare(QLatin1String(m.Format), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

} // namespace TransferModes
