// What the benchmark and the soak check draw: the tee-down library registered in a registry
// of their own, and one placement for each PDB code the tee-down supports.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "standin/parts.h"
#include "temp_dir.h"

namespace placement {

inline constexpr const char* kTeeDown = "TarnVTeeDownCableTray.CVTDownCableTray";
std::string tee_down_library();

// A temporary registry holding the tee-down library, named by SYMBOL_REGISTRY while it lives.
class TemporaryRegistry {
public:
    TemporaryRegistry();
    ~TemporaryRegistry();
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

private:
    TempDir dir_;
};

// One placed tee-down: the default catalog part with `pdb_code`, and the symbol inputs that
// code reads.
struct TeeDownCase {
    std::int32_t pdb_code;
    std::map<std::string, double> inputs;
};
const std::vector<TeeDownCase>& tee_down_cases();
const TeeDownCase& tee_down_case(std::int32_t pdb_code);  // throws std::out_of_range

// The tee-down's default catalog part (PdbCode 71, R 0.2, T 0.05, offset 0.01, three ports
// 0.3 by 0.1) with another PDB code.
standin::PartDescription tee_down_part(std::int32_t pdb_code);

}  // namespace placement
