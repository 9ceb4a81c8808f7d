#include "plugins/LoadedLibrary.h"

TLoadedLibrary::TLoadedLibrary(const QString& path)
    : lib_(path)
{
    if (!lib_.load())
        return;
    const auto version = reinterpret_cast<OrvxAbiVersionFn>(lib_.resolve(LibraryAbi::kExport));
    const int theirs = version ? version() : 0;
    if (theirs != LibraryAbi::kVersion) {
        refusal_ = version ? QStringLiteral("%1 is built for another version of the program (interface %2, this "
                                            "program needs %3)")
                                 .arg(path)
                                 .arg(theirs)
                                 .arg(LibraryAbi::kVersion)
                           : QStringLiteral("%1 is not a library of this program (it has no interface version)")
                                 .arg(path);
        return;
    }
    loaded_ = true;
}

QString TLoadedLibrary::TakeText(OrvxChar* text)
{
    const QString s = LibraryBoundary::FromText(text);
    freeText(text);
    return s;
}

void TLoadedLibrary::freeText(OrvxChar* text)
{
    if (text)
        if (auto free = Resolve<OrvxFreeTextFn>(LibraryBoundary::kFreeText))
            free(text);
}

int TLoadedLibrary::CallText(const char* name, QString& text)
{
    text.clear();
    auto fn = Resolve<OrvxDllInfoFn>(name);
    if (!fn)
        return -2;
    OrvxChar* out = nullptr;
    const int rc = fn(&out);
    text = TakeText(out);
    return rc == 0 ? 0 : -1;
}
