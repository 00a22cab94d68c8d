/*
 * Builds the placements that get drawn and points the process at a registry of its own holding the
 * tee-down library. A TemporaryRegistry must exist before a definition is created by programmatic
 * id and must outlive that use, because SYMBOL_REGISTRY is set for the whole process. The cases
 * and the part meet through the PDB code: one lookup gives the inputs, the other the catalog part.
 */
#include "tee_down_cases.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/library.h"

namespace placement {

std::string tee_down_library() { return TEE_DOWN_LIBRARY; }

TemporaryRegistry::TemporaryRegistry() {
    // dir_ is already constructed here, so the folder exists. The variable has to be set before
    // the registration below, which would otherwise go to another registry.
    setenv("SYMBOL_REGISTRY", (dir_ / "registry").c_str(), 1);
    if (platform::FAILED(platform::register_library(tee_down_library(), nullptr)))
        throw std::runtime_error("cannot register " + tee_down_library() + ": " + platform::last_error());
}

// This body runs before dir_ is destroyed, so the variable stops naming the registry before its
// folder goes.
TemporaryRegistry::~TemporaryRegistry() { unsetenv("SYMBOL_REGISTRY"); }

const std::vector<TeeDownCase>& tee_down_cases() {
    // Codes 75 and 77 place the faces by header and branch length; 73 and 77 take the three
    // tangents from the inputs; 199 sizes everything from the branch length.
    static const std::vector<TeeDownCase> cases = {
        {1, {}},
        {71, {}},
        {73, {{"TangentLength1", 0.05}, {"TangentLength2", 0.05}, {"TangentLength3", 0.05}}},
        {75, {{"HeaderLength", 1}, {"TeeBranchLength", 0.5}}},
        {77,
         {{"HeaderLength", 1}, {"TeeBranchLength", 0.5}, {"TangentLength1", 0.05}, {"TangentLength2", 0.05},
          {"TangentLength3", 0.05}}},
        {163, {}},
        {199, {{"TeeBranchLength", 0.5}}},
    };
    return cases;
}

const TeeDownCase& tee_down_case(std::int32_t pdb_code) {
    // The reference returned points into the static list, so it stays valid after the call.
    for (const auto& c : tee_down_cases())
        if (c.pdb_code == pdb_code) return c;
    throw std::out_of_range("the tee-down has no PDB code " + std::to_string(pdb_code));
}

standin::PartDescription tee_down_part(std::int32_t pdb_code) {
    standin::PartDescription part;
    part.pdb_code = pdb_code;
    part.bend_radius = 0.2;
    part.tangent_length = 0.05;
    part.port_offset = 0.01;
    for (std::int32_t index : {1, 2, 3}) part.ports[index] = standin::PortValues{0.3, 0.1};
    return part;
}

}  // namespace placement
