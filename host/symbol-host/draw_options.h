// The catalog part and symbol inputs of one `draw`, as the command line gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bounded_input.h"
#include "platform/guid.h"
#include "standin/parts.h"

namespace symbol_host {

// A usage or set-up error: the program prints its message on one line and exits with 2.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `text` in single quotes as a message shows a name or value: a long one only by its start.
inline std::string quoted_prefix(std::string_view text) { return "'" + platform::text_prefix(text) + "'"; }

// The largest part file read, and how deeply its JSON may nest (a part needs 3 levels).
inline constexpr std::size_t kMaxPartFileBytes = platform::kMaxInputFileBytes;
inline constexpr std::size_t kMaxPartFileDepth = 16;

// The embedded default part of the definition with class id `definition`; none for a
// definition without one.
std::optional<standin::PartDescription> default_part(const platform::CLSID& definition);

// A finite number, the whole text; SetupError naming `what` otherwise.
double parse_number(std::string_view text, std::string_view what);

// Applies one `FIELD=VALUE` to the part: PdbCode, PartLength, PartBendRadius,
// PartTangentLength, PartPortOffset (or PartPortOffset=absent), PortN.PortWidth,
// PortN.PortDepth, PortN.PortAuxValue1, PortN.PortAuxValue2 (adding port N when absent).
void apply_setting(standin::PartDescription& part, std::string_view setting);

// `NAME=VALUE` split at the first '='; SetupError when there is none.
std::pair<std::string, std::string> split_assignment(std::string_view text, std::string_view what);

// Reads a part file; SetupError naming the file and the problem.
standin::PartDescription read_part_file(const std::string& path);

}  // namespace symbol_host
