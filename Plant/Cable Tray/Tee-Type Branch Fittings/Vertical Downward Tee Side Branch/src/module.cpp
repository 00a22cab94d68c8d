// The exported entry points of the shared library TarnCTVerDownTeeSideBr.
#include "CTVDownTSideBr.h"

PLATFORM_DEFINE_MODULE(sidebr::kModuleInfo)
