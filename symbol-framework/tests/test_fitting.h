// A small fitting built only for the framework's tests, and the fixture every test starts
// from. Its tables hold what the real fittings do not: an output under mask 65 (shares a bit
// with both aspects, equals neither), an output under mask 0, and a second library without
// inputs. Its aspect classes record what they receive and draw a little through the helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "symbol_framework/definition.h"
#include "symbol_framework/host_access.h"

namespace fitting {

// What one `run` received.
struct RunRecord {
    std::string aspect;                 // "Physical" or "Operation"
    int runs_on_this_object = 0;        // 1 when each request has an object of its own
    bool outputs_sized = false;         // arrayOfOutputs was ever sized
    std::int32_t outputs_lbound = 0;
    std::vector<std::string> outputs;   // its elements, in order
    std::int32_t inputs_lbound = 0;
    std::int32_t inputs_count = 0;
};

// The records of the runs since the last clear, in order.
std::vector<RunRecord>& runs();
// Aspect objects alive now.
int aspects_alive();
// When set, the next `run` of either aspect appends an element (the text "added") to
// arrayOfInputs, to show that the host's array reaches `run` by reference.
extern bool grow_inputs_in_run;

// "TestSymbols.CTestFitting": inputs Length (default 0.25) and Angle (default 1.5); outputs
// "Body" (1), "Both" (65), "Nowhere" (0), "Wall" (1).
//
// Its "Physical" aspect serves PDB code 1 only: it reads port 1's width and depth, takes
// Length from arrayOfInputs element 2 (replaced by MinimumTangentLength when it is not above
// LengthTolerance), adds one projection of a width-long line per name of arrayOfOutputs
// (made in a helper, through PlaceProjection: three calls deep), then port 1 as "Port1" at
// (0, 0, -PartPortOffset). Its "Operation" aspect adds one projection as "Cover".
const symbols::SymbolLibrary& test_fitting();
// "TestSymbols.CBareFitting": no inputs; output "Body" (1).
const symbols::SymbolLibrary& bare_fitting();

// The two ways the host reaches a definition-class operation: the IJDUserSymbolServices
// vtable, and the class's own interface by name.
enum class Path { Vtable, ByName };
inline constexpr Path kPaths[] = {Path::Vtable, Path::ByName};
inline const char* path_name(Path p) { return p == Path::Vtable ? "IJDUserSymbolServices" : "by name"; }

// A catalog part with PDB code `pdb`, ports 1 and 2 (width 0.3 and 0.2, depth 0.1 and 0.08)
// and a port offset of 0.01.
platform::com_ptr<host::CatalogPart> two_port_part(std::int32_t pdb = 1);

// The host's input array for the test fitting: the part, then the given inputs.
platform::SafeArray input_array(host::CatalogPart* part, const std::vector<double>& inputs);

// The calls of the host members `members` that `act` makes, in order; calls of other members
// (such as the reads a host object makes of the objects handed to it) are left out. Found by
// failing each call in turn: `act` stops at the failed call, so the run that fails call k
// makes one call of the k-th member more than the run that fails call k - 1. `prepare` makes
// what `act` works on, afresh before every run; its own calls are not counted.
std::vector<std::string> host_call_order(const std::function<void()>& prepare, const std::function<void()>& act,
                                         const std::vector<std::string>& members);

// The code `act` fails with (a ComError), S_OK when it does not fail.
platform::HRESULT failure_of(const std::function<void()>& act);

}  // namespace fitting

// Every test starts with the host's classes offered, no fault armed, no floating-point flag
// raised and no run recorded.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
