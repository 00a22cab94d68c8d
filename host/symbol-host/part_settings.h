// `--set FIELD=VALUE`: a change to the catalog part after it is read.
#pragma once

#include <string_view>

#include "standin/parts.h"

namespace symbol_host {

// Applies one `FIELD=VALUE` to the part: PdbCode, PartLength, PartBendRadius,
// PartTangentLength, PartPortOffset (or PartPortOffset=absent), PortN.PortWidth,
// PortN.PortDepth, PortN.PortAuxValue1, PortN.PortAuxValue2 (adding port N when absent).
// SetupError naming the field or value that is wrong.
void apply_setting(standin::PartDescription& part, std::string_view setting);

}  // namespace symbol_host
