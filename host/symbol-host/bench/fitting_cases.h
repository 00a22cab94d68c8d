// What the benchmark and the soak check draw: the three fitting libraries registered in a
// registry of their own, and for each library one placement for every PDB code it serves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform_testing/temp_dir.h"
#include "standin/parts.h"

namespace placement {

// A temporary registry holding the three fitting libraries, named by SYMBOL_REGISTRY while
// it lives.
class TemporaryRegistry {
public:
    TemporaryRegistry();  // std::runtime_error when a library does not register

private:
    platform_testing::TemporaryRegistry registry_{"symbol-host"};
};

// One placed fitting: a catalog part with `pdb_code`, and the symbol inputs that code reads
// (the others keep their defaults).
struct PlacementCase {
    std::int32_t pdb_code;
    standin::PartDescription part;
    std::map<std::string, double> inputs;
};

struct Fitting {
    std::string library;  // the library's name, which is the first part of its programmatic id
    std::string progid;   // of its definition class
    std::string file;     // the built shared library
    std::vector<PlacementCase> cases;  // one per code served, the lowest code first
};

// The tee-down, the side branch and the reducer.
const std::vector<Fitting>& fittings();
const Fitting& fitting(std::string_view library);  // throws std::out_of_range

inline constexpr const char* kTeeDown = "TarnVTeeDownCableTray.CVTDownCableTray";
std::string tee_down_library();
const PlacementCase& tee_down_case(std::int32_t pdb_code);  // throws std::out_of_range

}  // namespace placement
