#include "util/LibraryProc.h"

int GetLibraryProc(QLibrary* library, const char* name, QFunctionPointer& proc, QString* error)
{
    proc = nullptr;
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return -1;
    };
    if (!library || !library->isLoaded())
        return fail(QStringLiteral("Dll Loading Error"));
    proc = library->resolve(name);
    if (!proc)
        return fail(QStringLiteral("Procedure not found: ") + QString::fromLatin1(name));
    return 0;
}
