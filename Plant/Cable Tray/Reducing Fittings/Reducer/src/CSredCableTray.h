// The concentric reducer library TarnSredCableTray: its definition class CSredCableTray (the
// symbol's inputs, outputs and names), its identifiers and the description of the module that
// the platform registers and exports.
#pragma once

#include "platform/exports.h"
#include "platform/guid.h"
#include "symbol_framework/definition.h"

namespace sred {

inline constexpr platform::GUID LIBID_TarnSredCableTray = platform::guid("{088480A7-52DB-47A7-94F6-3440389557AD}");
inline constexpr platform::CLSID CLSID_CSredCableTray = platform::guid("{3241C991-E00B-4285-B5F6-4FCF4BE8F189}");
inline constexpr platform::IID IID__CSredCableTray = platform::guid("{DFC6539E-7AA4-4EC4-8426-65D9F8B52DC3}");
inline constexpr platform::CLSID CLSID_CPhysical = platform::guid("{C8238527-6467-4899-9FF4-0B6711DC621A}");
inline constexpr platform::IID IID__CPhysical = platform::guid("{15709FF0-719A-49D9-A444-5361253F3486}");
inline constexpr platform::CLSID CLSID_COperation = platform::guid("{D3AC5C9D-9623-4908-A738-17F27AF52493}");
inline constexpr platform::IID IID__COperation = platform::guid("{99BD5C6B-27FC-49C7-9D18-5A079B750C27}");

// The definition class's creator (a class factory calls it); it declares the three inputs and
// the two ports of the "Physical" aspect with the framework's protocol (its
// IJDUserSymbolServices_InitializeSymbolDefinition is the framework's: one representation entry
// of its own per aspect).
extern const platform::CreatorFn CreateCSredCableTray;

// What the library tells the platform about itself: versions, type library, the three classes.
extern const platform::ModuleInfo kModuleInfo;

}  // namespace sred
