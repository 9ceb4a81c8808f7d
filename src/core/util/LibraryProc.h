#pragma once
// Finding an exported procedure of a library loaded at run time.
#include <QLibrary>
#include <QString>

// The address of procedure `name` in `library`. A null or unloaded library gives -1 with
// the error text "Dll Loading Error"; a missing procedure gives -1 with a text naming it.
// 0 and the address otherwise. Nothing is thrown.
int GetLibraryProc(QLibrary* library, const char* name, QFunctionPointer& proc, QString* error = nullptr);
