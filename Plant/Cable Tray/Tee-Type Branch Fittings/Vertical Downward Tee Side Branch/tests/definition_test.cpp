// The symbol the side-branch library declares to the host, read back from the stand-in host's
// definition entity.
#include "side_branch_support.h"
#include "symbol_testing/library_checks.h"

namespace sidebr::test {
namespace {

// Compares the linked definition with the expected program id, the five inputs with their
// descriptions and defaults, and the nine named outputs. Order matters in both lists, because the
// drawing code takes inputs and Physical output names by position: the part is element 1 of the
// input array, so HeaderLength is element 2 and the tangents are elements 4 to 6.
TEST(SideBranchDefinition, DeclaresInputsRepresentationsAndHandlers) {
    // BottomSurfacePort1 and BottomSurfacePort2 are not declared although code 83 draws them: they
    // go out under fixed names and use up none of these nine, which is how that code reaches 11
    // Physical outputs.
    symbols::test::check_declared(linked_definition(), {"TarnCTVerDownTeeSideBr.CTVDownTSideBr",
                                                        {{"HeaderLength", "Length of the header", 0.7},
                                                         {"TeeBranchLength", "Tee Branch Length", 0.36},
                                                         {"TangentLength1", "Tangent Length 1", 0.0},
                                                         {"TangentLength2", "Tangent Length 2", 0.0},
                                                         {"TangentLength3", "Tangent Length 3", 0.0}},
                                                        {{"HeaderSideSurface", "Header Side Surface"},
                                                         {"BranchBase", "Branch Base surface at the back"},
                                                         {"LeftInclinedSurface", "Left Inclined Surface"},
                                                         {"RightInclinedSurface", "Right Inclined Surface"},
                                                         {"FrontInclinedSurface", "Front Inclined Surface"},
                                                         {"TangentPort3", "Tangent Port 3"},
                                                         {"CTPort1", "Cable Tray Port 1"},
                                                         {"CTPort2", "Cable Tray Port 2"},
                                                         {"CTPort3", "Cable Tray Port 3"}}});
}

}  // namespace
}  // namespace sidebr::test
