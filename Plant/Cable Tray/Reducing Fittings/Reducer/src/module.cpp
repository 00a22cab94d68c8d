// The exported entry points of the shared library TarnSredCableTray.
#include "CSredCableTray.h"

PLATFORM_DEFINE_MODULE(sred::kModuleInfo)
