#include "fitting_cases.h"

#include <cmath>
#include <stdexcept>

#include "default_parts.h"
#include "fittings.h"
#include "platform/library.h"

namespace placement {

namespace {

using standin::PartDescription;
using standin::PortValues;

// A part with `code`, PartLength, PartBendRadius, PartTangentLength, PartPortOffset, and
// ports 1 to n of the sections given.
PartDescription part(std::int32_t code, double length, double radius, double tangent, double offset,
                     std::initializer_list<PortValues> ports) {
    PartDescription p{code, length, radius, tangent, offset, {}};
    std::int32_t index = 0;
    for (const PortValues& port : ports) p.ports[++index] = port;
    return p;
}

// The embedded default part of the definition with class id `definition`, with another PDB code.
PartDescription default_part(const platform::CLSID& definition, std::int32_t code) {
    PartDescription p = symbol_host::default_part(definition).value();
    p.pdb_code = code;
    return p;
}

// The tee-down's default part (R 0.2, T 0.05, offset 0.01, three ports 0.3 by 0.1).
PartDescription tee_down_part(std::int32_t code) { return default_part(symbol_host::kTeeDownDefinition, code); }

// The side branch's default part (a header of 0.3 by 0.1, a branch of 0.2 by 0.08, T 0.05),
// with the bend radius `radius`.
PartDescription side_branch_part(std::int32_t code, double radius = 0) {
    PartDescription p = default_part(symbol_host::kSideBranchDefinition, code);
    p.bend_radius = radius;
    return p;
}

// The reducer from 0.6 by 0.1 to `port2`, PartLength `length` and PartTangentLength `tangent`.
PartDescription reducer_part(std::int32_t code, double length, double tangent, double offset = 0.01,
                             PortValues port2 = {0.3, 0.15}) {
    return part(code, length, 0, tangent, offset, {{0.6, 0.1}, port2});
}

Fitting tee_down() {
    // Codes 75 and 77 place the faces by header and branch length; 73 and 77 take the three
    // tangents from the inputs; 199 sizes everything from the branch length.
    const std::map<std::string, double> tangents = {
        {"TangentLength1", 0.05}, {"TangentLength2", 0.05}, {"TangentLength3", 0.05}};
    std::map<std::string, double> lengths_and_tangents = tangents;
    lengths_and_tangents.insert({{"HeaderLength", 1}, {"TeeBranchLength", 0.5}});
    return {"TarnVTeeDownCableTray",
            kTeeDown,
            TEE_DOWN_LIBRARY,
            {
                {1, tee_down_part(1), {}},
                {71, tee_down_part(71), {}},
                {73, tee_down_part(73), tangents},
                {75, tee_down_part(75), {{"HeaderLength", 1}, {"TeeBranchLength", 0.5}}},
                {77, tee_down_part(77), lengths_and_tangents},
                {163, tee_down_part(163), {}},
                {199, tee_down_part(199), {{"TeeBranchLength", 0.5}}},
            }};
}

Fitting side_branch() {
    // Code 85 takes the lengths and tangents from the inputs; 164 chamfers with the bend radius.
    return {"TarnCTVerDownTeeSideBr",
            "TarnCTVerDownTeeSideBr.CTVDownTSideBr",
            SIDE_BRANCH_LIBRARY,
            {
                {1, side_branch_part(1), {}},
                {83, side_branch_part(83), {}},
                {85,
                 side_branch_part(85),
                 {{"HeaderLength", 1.0},
                  {"TeeBranchLength", 0.5},
                  {"TangentLength1", 0.02},
                  {"TangentLength2", 0.04},
                  {"TangentLength3", 0.06}}},
                {164, side_branch_part(164, 0.2), {}},
            }};
}

Fitting reducer() {
    // Codes up to 1 and 170 divide PartLength in thirds; 171 and 175 put tangents of
    // PartTangentLength outside and inside it; 219 tapers at Angle to a narrower port 2;
    // 239 places the ports SeatToSeat apart with plates of the port offset beyond them.
    return {"TarnSredCableTray",
            "TarnSredCableTray.CSredCableTray",
            REDUCER_LIBRARY,
            {
                {1, reducer_part(1, 3, 0), {}},
                {170, reducer_part(170, 3, 0), {}},
                {171, reducer_part(171, 1, 0.2), {}},
                {175, reducer_part(175, 2, 0.3), {}},
                {219, reducer_part(219, 2, 0, 0.01, {0.4, 0.15}), {{"TangentLength1", 0.5}, {"Angle", std::atan(1.0)}}},
                {239, reducer_part(239, 0, 0, 0.05), {{"SeatToSeat", 1}}},
            }};
}

}  // namespace

TemporaryRegistry::TemporaryRegistry() {
    for (const Fitting& f : fittings())
        if (platform::FAILED(platform::register_library(f.file, nullptr)))
            throw std::runtime_error("cannot register " + f.file + ": " + platform::last_error());
}

const std::vector<Fitting>& fittings() {
    static const std::vector<Fitting> all = {tee_down(), side_branch(), reducer()};
    return all;
}

const Fitting& fitting(std::string_view library) {
    for (const Fitting& f : fittings())
        if (f.library == library) return f;
    throw std::out_of_range("no fitting library " + std::string(library));
}

std::string tee_down_library() { return TEE_DOWN_LIBRARY; }

const PlacementCase& tee_down_case(std::int32_t pdb_code) {
    for (const auto& c : fitting("TarnVTeeDownCableTray").cases)
        if (c.pdb_code == pdb_code) return c;
    throw std::out_of_range("the tee-down has no PDB code " + std::to_string(pdb_code));
}

}  // namespace placement
