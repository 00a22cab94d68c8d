// The tee-down library TarnVTeeDownCableTray: its definition class CVTDownCableTray (the symbol's
// inputs, outputs and names), its identifiers and the description of the module that the platform
// registers and exports.
#pragma once

#include "platform/exports.h"
#include "platform/guid.h"
#include "symbol_framework/definition.h"

namespace vtdown {

inline constexpr platform::GUID LIBID_TarnVTeeDownCableTray = platform::guid("{DBEC514B-E618-4C55-8A38-44337B68C253}");
inline constexpr platform::CLSID CLSID_CVTDownCableTray = platform::guid("{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}");
inline constexpr platform::IID IID__CVTDownCableTray = platform::guid("{8FF323A5-B5B3-40A5-8867-703A9F2E36C2}");
inline constexpr platform::CLSID CLSID_CPhysical = platform::guid("{FC0A478F-12E0-45EB-92B4-7120A9C95680}");
inline constexpr platform::IID IID__CPhysical = platform::guid("{8A820F8C-5AA7-43B1-B652-D659E8D2BED6}");
inline constexpr platform::CLSID CLSID_COperation = platform::guid("{0EA5BFAA-5AEE-476D-B073-5B190403AAEA}");
inline constexpr platform::IID IID__COperation = platform::guid("{8F7C637B-8AA8-4149-A383-5902AD657394}");

// The definition class's creator (a class factory calls it); it declares the five length
// inputs and the six outputs of the "Physical" aspect.
extern const platform::CreatorFn CreateCVTDownCableTray;

// What the library tells the platform about itself: versions, type library, the three classes.
extern const platform::ModuleInfo kModuleInfo;

}  // namespace vtdown
