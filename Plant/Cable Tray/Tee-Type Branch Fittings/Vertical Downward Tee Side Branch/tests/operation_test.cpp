// The "Operation" aspect drawn through the definition class for every construction: the
// envelope's outputs in order under their fixed names, read back from the stand-in host.
#include "side_branch_support.h"

namespace sidebr::test {
namespace {

// x1, x2, y, z; g1, g2; branch half width, branch front; end z, tangent top z, T3; ports (not drawn)
// clang-format off
// A part without port 3: the branch has no section and lies on the back plane.
const BodyFigures kNoPort3{-0.35, 0.35, 0.15, 0.05, -0.3, 0.3, 0.0, 0.15, -0.31, -0.26, 0.05, {}};
// H, y, z, branch front; X1, X2; V, D; ports (not drawn)
// Code 164 without port 1: W = D = 0 and the envelope is drawn with them (k = 0.2 x (2 - sqrt 2)).
const ChamferFigures kNoPort1{0.25, 0, 0, 0, {-0.1171573, 0, 0}, {0, 0, -0.1171573}, 0.25, 0, {}};
// clang-format on

standin::PartDescription without_port3() {
    auto part = side_part(83, 0.05, std::nullopt);
    part.ports.erase(3);
    return part;
}

standin::PartDescription without_port1() {
    auto part = side_part(164, 0.05, 0.01, 0.2);
    part.ports.erase(1);
    return part;
}

TEST(SideBranchOperation, WorkedExamplesReadBackFromTheHost) {
    check_examples(Aspect::Operation,
                   {
                       {"83: the body's surfaces and the header cover", side_part(83, 0.05, 0.01), kDefaultInputs,
                        operation_body(kCode83Figures)},
                       {"85: tangents from the inputs",
                        side_part(85, 9, 0.01),
                        {1.0, 0.5, 0.02, 0.04, 0.06},
                        operation_body(kCode85Figures)},
                       {"83: no port 3: the branch is drawn without a section", without_port3(), kDefaultInputs,
                        operation_body(kNoPort3)},
                       {"164: the chamfered body, its front closed, and the header cover",
                        side_part(164, 0.05, 0.01, 0.2), kDefaultInputs, operation_chamfered(kCode164Figures)},
                       {"164: no port 1: the chamfered body is drawn without a section", without_port1(),
                        kDefaultInputs, operation_chamfered(kNoPort1)},
                   });
}

}  // namespace
}  // namespace sidebr::test
