// The members of host objects that the libraries call late-bound, by name.
#pragma once

#include <string_view>

namespace host::names {

inline constexpr std::u16string_view CreateEntity = u"CreateEntity";  // DefinitionEntityFactory
inline constexpr std::u16string_view Type = u"Type";                  // InputDefaultValue
inline constexpr std::u16string_view uomValue = u"uomValue";          // InputDefaultValue
inline constexpr std::u16string_view ResourceManager = u"ResourceManager";  // OutputCollector
inline constexpr std::u16string_view AddOutput = u"AddOutput";              // OutputCollector
inline constexpr std::u16string_view Transform = u"Transform";              // PlaneSurface
inline constexpr std::u16string_view CreateCableTrayNozzleFromPart = u"CreateCableTrayNozzleFromPart";  // NozzleFactory

}  // namespace host::names
