// A library that looks like a language library but was built for another interface version
// (or, without ORVX_TEST_ABI, for none): the loader must refuse it before calling anything.
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifdef ORVX_TEST_ABI
EXPORT int OrvxAbiVersion() { return ORVX_TEST_ABI; }
#endif

// Calling either would be a fault of the loader: it aborts the test program.
EXPORT int DllInfoV2(char16_t**) { std::abort(); }
EXPORT int GetKnowledgeBaseInfo(char16_t**, const void*) { std::abort(); }
EXPORT int DllInfo(char16_t**) { std::abort(); }
