#pragma once
// The boundary of liborvx-cli-pictures (lib/ of the program folder), which orvx-cli loads
// only for the commands that decode pictures.

extern "C" {
// "OrvxIsPicture": 1 when the size bytes at data decode as a picture, 0 otherwise.
typedef int (*TOrvxIsPictureProc)(const char* data, long long size);
}

namespace CliPictures {
inline constexpr const char* kLibrary = "lib/liborvx-cli-pictures.so";
inline constexpr const char* kExport = "OrvxIsPicture";
} // namespace CliPictures
