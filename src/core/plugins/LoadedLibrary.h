#pragma once
// The one loader of run-time libraries: a library loaded by path for one use. It is never
// unloaded: objects and code it handed out may still be in use (the system loader keeps one
// copy however often it loads). A library built for another version of the boundary (see
// plugins/LibraryAbi.h) is refused: it counts as not loaded, and ErrorString says why.
#include "plugins/LibraryBoundary.h"

#include <QLibrary>
#include <QString>
#include <QStringView>

class TLoadedLibrary {
public:
    explicit TLoadedLibrary(const QString& path);
    bool IsLoaded() const { return loaded_; }
    // Why the library is not loaded: the system loader's reason, or the version mismatch.
    QString ErrorString() const { return refusal_.isEmpty() ? lib_.errorString() : refusal_; }
    // True when the library loaded but was refused for its boundary version.
    bool IsRefused() const { return !refusal_.isEmpty(); }

    template <class Fn>
    Fn Resolve(const char* name)
    {
        return loaded_ ? reinterpret_cast<Fn>(lib_.resolve(name)) : nullptr;
    }
    bool Has(const char* name) { return loaded_ && lib_.resolve(name) != nullptr; }

    // The library's text as a QString; the library's FreeText releases it.
    QString TakeText(OrvxChar* text);
    // Hands the library's text to use without copying it, then releases it as TakeText does.
    template <class Use>
    void UseText(OrvxChar* text, Use use)
    {
        struct Release {
            TLoadedLibrary* lib;
            OrvxChar* text;
            ~Release() { lib->freeText(text); }
        } release{this, text};
        use(text ? QStringView(text) : QStringView());
    }
    // Calls an export that gives one text: 0 with the text, -1 when the export failed, -2
    // when the library or the export is missing.
    int CallText(const char* name, QString& text);

private:
    void freeText(OrvxChar* text);
    QLibrary lib_;
    bool loaded_ = false;
    QString refusal_;
};
