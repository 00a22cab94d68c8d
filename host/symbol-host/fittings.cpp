/*
 * Holds one constant table of the codes that the three fitting libraries draw, and answers
 * questions about it. A caller finds a definition's entry with fitting_codes, then passes that
 * entry to serves to test a part's code or to served_codes_text to list the codes. The test and
 * the text both read the same ServedCode entries, so a code added to the table is accepted and
 * listed together. The table contains vectors, which are filled during static initialization, so
 * the lookups must not run from another file's static initializer.
 */
#include "fittings.h"

namespace symbol_host {

namespace {

// The drawings of the three fitting libraries, by definition class id. "Port 1's section" is
// the width and depth of port 1; every port also carries its own port's width and depth.
const FittingCodes kFittings[] = {
    {kTeeDownDefinition,
     {
         {1, true, "filleted tee, one tangent: PartBendRadius, PartTangentLength, port 1's section"},
         {71, false, "filleted tee, one tangent: PartBendRadius, PartTangentLength, port 1's section"},
         {73, false, "filleted tee, a tangent per port: PartBendRadius, TangentLength1 to 3, port 1's section"},
         {75, false, "chamfered tee: HeaderLength, TeeBranchLength, PartTangentLength, port 1's section"},
         {77, false, "chamfered tee: HeaderLength, TeeBranchLength, TangentLength1 to 3, port 1's section"},
         {163, false, "45-degree chamfered tee: PartBendRadius, PartTangentLength, port 1's section"},
         {199, false, "45-degree chamfered tee sized by TeeBranchLength and port 1's section"},
     },
     "every length in the host's length unit"},
    {kSideBranchDefinition,
     {
         {1, true, "side branch: HeaderLength, TeeBranchLength, PartTangentLength, ports 1 and 3's sections"},
         {83, false, "side branch: HeaderLength, TeeBranchLength, PartTangentLength, ports 1 and 3's sections"},
         {85, false, "side branch: HeaderLength, TeeBranchLength, TangentLength1 to 3, ports 1 and 3's sections"},
         {164, false, "45-degree chamfered side branch: PartBendRadius, PartTangentLength, port 1's section"},
     },
     "every length in the host's length unit"},
    {kReducerDefinition,
     {
         {1, true, "reducer in thirds of PartLength, closed sections: ports 1 and 2's sections"},
         {170, false, "reducer in thirds of PartLength, closed sections: ports 1 and 2's sections"},
         {171, false, "reducer, tangents PartTangentLength outside PartLength: ports 1 and 2's sections"},
         {175, false, "reducer, tangents PartTangentLength inside PartLength: ports 1 and 2's sections"},
         {219, false, "reducer, taper from TangentLength1 and Angle within PartLength: ports 1 and 2's sections"},
         {239, false, "reducer between seats SeatToSeat apart, plates of PartPortOffset: ports 1 and 2's sections"},
     },
     "every length in the host's length unit, Angle in radians"},
};

}  // namespace

// The pointer refers into the constant table: it stays valid for the rest of the program, and the
// caller must not delete it.
const FittingCodes* fitting_codes(const platform::CLSID& definition) {
    for (const auto& fitting : kFittings)
        if (fitting.definition == definition) return &fitting;
    return nullptr;
}

// An and_below entry takes its own code and everything under it. With the tee's entries, 1, 0 and
// -5 match the first one and 71 matches exactly, while 2 and 72 match nothing.
bool serves(const FittingCodes& fitting, std::int32_t code) {
    for (const auto& served : fitting.codes)
        if (code == served.code || (served.and_below && code < served.code)) return true;
    return false;
}

std::string code_text(const ServedCode& code) {
    return (code.and_below ? "up to " : "") + std::to_string(code.code);
}

// A separator goes in only once the text is non-empty, so none leads or trails. The reducer gives
// "up to 1, 170, 171, 175, 219, 239".
std::string served_codes_text(const FittingCodes& fitting) {
    std::string text;
    for (const auto& served : fitting.codes) text += (text.empty() ? "" : ", ") + code_text(served);
    return text;
}

}  // namespace symbol_host
