// The interface version every library of Dll/ exports for the loader's check.
#include "plugins/LibraryAbi.h"

ORVX_DEFINE_ABI_VERSION()
