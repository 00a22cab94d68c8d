// Catalog part files: JSON, read bounded.
#pragma once

#include <cstddef>
#include <string>

#include "platform/bounded_input.h"
#include "standin/parts.h"

namespace symbol_host {

// The largest part file read, and how deeply its JSON may nest (a part needs 3 levels).
inline constexpr std::size_t kMaxPartFileBytes = platform::kMaxInputFileBytes;
inline constexpr std::size_t kMaxPartFileDepth = 16;

// Reads a part file; SetupError naming the file and the problem.
standin::PartDescription read_part_file(const std::string& path);

}  // namespace symbol_host
