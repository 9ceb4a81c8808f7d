#pragma once
// A run-time library loaded by path for one use. It is never unloaded: objects and code it
// handed out may still be in use (the system loader keeps one copy however often it loads).
#include "plugins/LibraryBoundary.h"

#include <QLibrary>
#include <QString>

class TLoadedLibrary {
public:
    explicit TLoadedLibrary(const QString& path);
    bool IsLoaded() const { return loaded_; }
    QString ErrorString() const { return lib_.errorString(); }

    template <class Fn>
    Fn Resolve(const char* name)
    {
        return loaded_ ? reinterpret_cast<Fn>(lib_.resolve(name)) : nullptr;
    }
    bool Has(const char* name) { return loaded_ && lib_.resolve(name) != nullptr; }

    // The library's text as a QString; the library's FreeText releases it.
    QString TakeText(OrvxChar* text);
    // Calls an export that gives one text: 0 with the text, -1 when the export failed, -2
    // when the library or the export is missing.
    int CallText(const char* name, QString& text);

private:
    QLibrary lib_;
    bool loaded_ = false;
};
