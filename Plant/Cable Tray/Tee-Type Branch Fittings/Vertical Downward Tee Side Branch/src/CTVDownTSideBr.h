// The side-branch library TarnCTVerDownTeeSideBr: its definition class CTVDownTSideBr (the
// symbol's inputs, outputs and names), its identifiers and the description of the module that
// the platform registers and exports.
#pragma once

#include "platform/exports.h"
#include "platform/guid.h"
#include "symbol_framework/definition.h"

namespace sidebr {

inline constexpr platform::GUID LIBID_TarnCTVerDownTeeSideBr = platform::guid("{7C7DC8A8-333F-4709-849B-AAFADB5F5FBF}");
inline constexpr platform::CLSID CLSID_CTVDownTSideBr = platform::guid("{BD4EDF03-0067-4024-8055-8A907E1F7E75}");
inline constexpr platform::IID IID__CTVDownTSideBr = platform::guid("{B487FDB6-BB38-4CEC-89F1-392551CE62E8}");
inline constexpr platform::CLSID CLSID_CPhysical = platform::guid("{0FDA4C93-4ED3-43E8-A33D-0B7A51F1F075}");
inline constexpr platform::IID IID__CPhysical = platform::guid("{F84C0199-D4F0-47D9-A01B-E39603816BBD}");
inline constexpr platform::CLSID CLSID_COperation = platform::guid("{7A799BD1-CC31-44DB-9F5A-61C338D8AEF9}");
inline constexpr platform::IID IID__COperation = platform::guid("{8B3EF050-04CD-4DA7-B398-DA6215C40CAF}");

// The definition class's creator (a class factory calls it); it declares the five length
// inputs and the nine outputs of the "Physical" aspect.
extern const platform::CreatorFn CreateCTVDownTSideBr;

// What the library tells the platform about itself: versions, type library, the three classes.
extern const platform::ModuleInfo kModuleInfo;

}  // namespace sidebr
