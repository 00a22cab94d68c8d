// The exported entry points of the shared library TarnVTeeDownCableTray.
#include "CVTDownCableTray.h"

PLATFORM_DEFINE_MODULE(vtdown::kModuleInfo)
