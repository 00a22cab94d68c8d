// The catalog part each fitting definition draws when `draw` is given no part file.
#pragma once

#include <optional>

#include "platform/guid.h"
#include "standin/parts.h"

namespace symbol_host {

// The embedded default part of the definition with class id `definition`; none for a
// definition without one.
std::optional<standin::PartDescription> default_part(const platform::CLSID& definition);

}  // namespace symbol_host
