#pragma once
// The operations of the export and import dialog, one per mode number its openers pass:
// what the window shows for each and which format an export writes.
#include <QString>

enum class TTransferKind { Load, SaveSubset, Import, Export, Reverse };

struct TTransferMode {
    int Mode = 0;
    TTransferKind Kind = TTransferKind::Export;
    const char* Title = "";  // translated through language file 012
    int Icon = 0;            // picture of the main window's list
    int Help = 0;            // help message number
    const char* Group = "";  // caption key of the elements group (language file 002)
    const char* Prompt = ""; // prompt key (language file 002)
    const char* Format = ""; // export format key of the format table; empty otherwise
    const char* Folder = ""; // folder of the program folder the save dialog starts in
    const char* FilterName = "";
    bool ValuesOnlyBox = false; // shows "Process properties with values only"
};

namespace TransferModes {
// The mode of that number; null for a number no opener uses.
const TTransferMode* Find(int mode);
// The export mode that writes the format of that key; null when none does.
const TTransferMode* ForFormat(const QString& key);
// Modes 1 and 3 name a target base and may make a new one.
inline bool HasNewBaseItem(const TTransferMode& m)
{
    return m.Kind == TTransferKind::Load || m.Kind == TTransferKind::Import;
}
} // namespace TransferModes
