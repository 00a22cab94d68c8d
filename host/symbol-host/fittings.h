// What each fitting definition draws: the PDB codes it serves (every other code fails a
// drawing), what each code draws and reads, and the units of its inputs. `describe` prints it
// and `draw` uses it to say why a drawing with an unserved code failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/guid.h"

namespace symbol_host {

// The definition classes of the three fitting libraries, by class id.
inline constexpr platform::CLSID kTeeDownDefinition = platform::guid("{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}");
inline constexpr platform::CLSID kSideBranchDefinition = platform::guid("{BD4EDF03-0067-4024-8055-8A907E1F7E75}");
inline constexpr platform::CLSID kReducerDefinition = platform::guid("{3241C991-E00B-4285-B5F6-4FCF4BE8F189}");

// One code, or every code up to `code` (negative ones included) when `and_below`.
struct ServedCode {
    std::int32_t code;
    bool and_below;
    const char* draws;  // what the code draws and which part fields and symbol inputs it reads
};

struct FittingCodes {
    platform::CLSID definition;  // the class id of the definition class
    std::vector<ServedCode> codes;
    const char* units;
};

// The codes of the definition with class id `definition`; nullptr for a class this program
// does not know.
const FittingCodes* fitting_codes(const platform::CLSID& definition);

// Whether `fitting` draws parts of PDB code `code`.
bool serves(const FittingCodes& fitting, std::int32_t code);

// "up to 1", "71".
std::string code_text(const ServedCode& code);

// Every served code, as "up to 1, 71, 73".
std::string served_codes_text(const FittingCodes& fitting);

}  // namespace symbol_host
