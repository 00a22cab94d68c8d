// The "Physical" aspect drawn through the definition class for every construction: the outputs
// in order, their names, geometry and ports, read back from the stand-in host.
#include "side_branch_support.h"

namespace sidebr::test {
namespace {

// x1, x2, y, z; g1, g2; branch half width, branch front; end z, tangent top z, T3; ports
// clang-format off
// Tangents of 0, -0.05 and 1e-7 are each drawn 0.0001 long.
const BodyFigures kGuarded{-0.35, 0.35, 0.15, 0.05, -0.3499, 0.3499, 0.1, 0.07, -0.31, -0.3099, 0.0001,
                           {{{-0.35, 0, 0}, {0.35, 0, 0}, {0, 0.11, -0.31}}}};
// A tangent of 2e-7 is drawn as it is.
const BodyFigures kJustAbove{-0.35, 0.35, 0.15, 0.05, -0.3499998, 0.3499998, 0.1, 0.07, -0.31, -0.3099998, 2e-7,
                             {{{-0.35, 0, 0}, {0.35, 0, 0}, {0, 0.11, -0.31}}}};
// A branch shorter than the header depth: its end face lies above the header bottom.
const BodyFigures kShortBranch{-0.35, 0.35, 0.15, 0.05, -0.3, 0.3, 0.1, 0.07, 0.0, 0.05, 0.05,
                               {{{-0.35, 0, 0}, {0.35, 0, 0}, {0, 0.11, 0.0}}}};

// H, y, z, branch front; X1, X2; V, D; ports
// R = 0: both chamfer ends fall on the corner; the repeated points go to the host as they are.
const ChamferFigures kNoRadius{0.2, 0.15, 0.05, 0.05, {-0.15, 0.15, -0.05}, {-0.15, 0.15, -0.05}, 0.1, 0.1,
                               {{{-0.19, 0, 0}, {0.19, 0, 0}, {0, 0.1, -0.09}}}};
// T = 0 is used as it is: the header is 2 x (R + W/2) long, the branch D/2 + R.
const ChamferFigures kNoTangent{0.35, 0.15, 0.05, 0.05, {-0.2671573, 0.15, -0.05}, {-0.15, 0.15, -0.1671573}, 0.25,
                                0.1, {{{-0.34, 0, 0}, {0.34, 0, 0}, {0, 0.1, -0.24}}}};
// clang-format on

TEST(SideBranchPhysical, WorkedExamplesReadBackFromTheHost) {
    check_examples(Aspect::Physical,
                   {
                       {"83: tangents from the part, ports moved 0.01 inside their faces", side_part(83, 0.05, 0.01),
                        kDefaultInputs, physical_body(kCode83Figures)},
                       {"85: tangents from the inputs, the part's ignored",
                        side_part(85, 9, std::nullopt),
                        {1.0, 0.5, 0.02, 0.04, 0.06},
                        physical_body(kCode85Figures)},
                       {"85: tangents of 0, below 0 and of 1e-7 are drawn 0.0001 long",
                        side_part(85, 9, std::nullopt),
                        {0.7, 0.36, 0.0, -0.05, 1e-7},
                        physical_body(kGuarded)},
                       {"83: a tangent of 2e-7 is drawn as it is", side_part(83, 2e-7, std::nullopt), kDefaultInputs,
                        physical_body(kJustAbove)},
                       {"83: a branch end above the header bottom",
                        side_part(83, 0.05, std::nullopt),
                        {0.7, 0.05},
                        physical_body(kShortBranch)},
                       {"164: 45-degree chamfers, sized from the part alone",
                        side_part(164, 0.05, 0.01, 0.2),
                        {9.0, 9.0, 9.0, 9.0, 9.0},
                        physical_chamfered(kCode164Figures)},
                       {"164: R = 0", side_part(164, 0.05, 0.01, 0.0), kDefaultInputs, physical_chamfered(kNoRadius)},
                       {"164: T = 0", side_part(164, 0.0, 0.01, 0.2), kDefaultInputs, physical_chamfered(kNoTangent)},
                   });
}

}  // namespace
}  // namespace sidebr::test
