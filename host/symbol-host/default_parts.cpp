#include "default_parts.h"

#include <utility>

#include "fittings.h"

namespace symbol_host {

std::optional<standin::PartDescription> default_part(const platform::CLSID& definition) {
    using standin::PortValues;
    // Each definition's embedded part, by the class id of the definition (so that any spelling
    // of its programmatic id finds it): PdbCode, PartLength, PartBendRadius,
    // PartTangentLength, PartPortOffset, then its ports by index with width and depth.
    static const std::pair<platform::CLSID, standin::PartDescription> parts[] = {
        {kTeeDownDefinition,
         {71, 0, 0.2, 0.05, 0.01, {{1, PortValues{0.3, 0.1}}, {2, PortValues{0.3, 0.1}}, {3, PortValues{0.3, 0.1}}}}},
        {kSideBranchDefinition,
         {83, 0, 0, 0.05, 0.01, {{1, PortValues{0.3, 0.1}}, {2, PortValues{0.3, 0.1}}, {3, PortValues{0.2, 0.08}}}}},
        {kReducerDefinition, {171, 1, 0, 0.2, 0.01, {{1, PortValues{0.6, 0.1}}, {2, PortValues{0.3, 0.1}}}}},
    };
    for (const auto& [clsid, part] : parts)
        if (clsid == definition) return part;
    return std::nullopt;
}

}  // namespace symbol_host
