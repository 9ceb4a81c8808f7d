#pragma once
// The version of the boundary between the program and every library it loads from Dll/
// (language support, inference, plug-ins). Each library exports OrvxAbiVersion() giving the
// number it was built with; the loader refuses a library whose number differs, or that has
// none, instead of calling into code that expects other structures. Raise the number when
// the boundary headers or the model classes that cross it change shape.
// Plain C++ only: the inference library includes it without Qt.

namespace LibraryAbi {
inline constexpr int kVersion = 1;
inline constexpr const char* kExport = "OrvxAbiVersion";
} // namespace LibraryAbi

extern "C" {
// "OrvxAbiVersion": LibraryAbi::kVersion of the library's build.
typedef int (*OrvxAbiVersionFn)();
}

// Defines the export in one source file of a library.
#define ORVX_DEFINE_ABI_VERSION()                                                                                      \
    extern "C" __attribute__((visibility("default"))) int OrvxAbiVersion() { return LibraryAbi::kVersion; }
