// The symbol the tee-down library declares to the host, read back from the stand-in host's
// definition entity.
#include "symbol_testing/library_checks.h"
#include "tee_down_support.h"

namespace vtdown::test {
namespace {

TEST(TeeDownDefinition, DeclaresInputsRepresentationsAndHandlers) {
    // The order of the inputs matters, because parts of the program that draw the symbol pass
    // values by position: header length, branch length, then the tangents of ports 1, 2 and 3. The
    // output list is not a count of what a drawing produces. The Physical tests also expect a
    // `CurvedSection2`, which has no entry here, so a change to the drawn walls does not by itself
    // call for a change to this list.
    symbols::test::check_declared(linked_definition(), {"TarnVTeeDownCableTray.CVTDownCableTray",
                                                        {{"HeaderLength", "Header Length", 0.0},
                                                         {"TeeBranchLength", "Tee Branch Length", 0.0},
                                                         {"TangentLength1", "Tangent Length 1", 0.0},
                                                         {"TangentLength2", "Tangent Length 2", 0.0},
                                                         {"TangentLength3", "Tangent Length 3", 0.0}},
                                                        {{"FrontTeeSection", "Front Tee-Section"},
                                                         {"RearTeeSection", "Rear Tee-Section"},
                                                         {"CurvedSection", "Curved Section"},
                                                         {"CTTeePort1", "CT Tee Port 1"},
                                                         {"CTTeePort2", "CT Tee Port 2"},
                                                         {"CTTeePort3", "CT Tee Port 3"}}});
}

}  // namespace
}  // namespace vtdown::test
