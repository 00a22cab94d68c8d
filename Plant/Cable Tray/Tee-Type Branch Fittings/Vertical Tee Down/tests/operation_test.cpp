// The "Operation" aspect drawn through the definition class for every construction: the
// envelope's outputs in order under their fixed names, read back from the stand-in host.
#include "tee_down_support.h"

namespace vtdown::test {
namespace {

// The name of port 1's wall is a parameter because codes up to 1 call it `OperCurvedSection1` and
// codes 71 to 77 `OperCurvedSection`.
std::vector<json> filleted_envelope(const FilletedPoints& f, const char* port1WallName) {
    return {named("OperFrontTeeSection", plane(filleted_plane_point(f, Y0), {0, 1, 0}, filleted_loop(f, Y0))),
            named("OperRearTeeSection", plane(filleted_plane_point(f, Y1), {0, 1, 0}, filleted_loop(f, Y1))),
            named(port1WallName, projection(port1_wall(f), {0, 1, 0}, kW, true)),
            named("OperCurvedSection2", projection(port2_wall(f), {0, 1, 0}, kW, true)),
            named("OperTopSurface", bounded_plane(top_cover(f.x1, f.x2)))};
}

std::vector<json> chamfered_envelope() {
    // The first side face lies at Y1 here, not at Y0 as in the other envelopes, so the walls are
    // swept along -Y, and uncapped. For R = 0.1, T = 0.05 and a half depth of 0.05, the legs end
    // at 0.05 + 0.1 + 0.05 = 0.2. The chamfers start at 0.05 + 0.1 * (2 - sqrt 2) = 0.1085786,
    // where a 45-degree line touching the middle of the fillet arc meets the walls.
    const auto front = chamfered_outline(Y1);
    return {
        named("OperVerticalBranch1", bounded_plane(polyline(front))),
        named("OperVerticalBranch2", bounded_plane(polyline(chamfered_outline(Y0)))),
        named("OperSidePlane1", projection(polyline({front[1], front[2], front[3], front[4]}), {0, -1, 0}, kW, false)),
        named("OperSidePlane2",
              projection(polyline({{0.05, Y1, -0.2}, {0.05, Y1, -0.1085786}, {0.1085786, Y1, -0.05}, {0.2, Y1, -0.05}}),
                         {0, -1, 0}, kW, false)),
        named("OperTopSurface", bounded_plane(top_cover(-0.2, 0.2)))};
}

std::vector<json> branch_envelope() {
    const auto v = branch_vertices(Y0);
    const auto rear = branch_vertices(Y1);
    // The index runs one past the last vertex and wraps to 0, which adds the closing edge.
    const auto loop = [](const std::vector<P>& w) {
        Path path(w[0]);
        for (std::size_t i = 1; i <= w.size(); ++i) path.line(w[i % w.size()]);
        return path.chain();
    };
    // The Physical body sweeps the +X wall as one chain from vertex 5 to 8. Here the chain starts
    // at vertex 6, and the lowest piece, from z = -0.25 to -0.17, is a single line added last,
    // after the cover.
    return {named("OperFrontTeeSection", bounded_plane(loop(v))),
            named("OperRearTeeSection", bounded_plane(loop(rear))),
            named("OperCurvedSection",
                  projection(Path(v[1]).line(v[2]).line(v[3]).line(v[4]).chain(), {0, 1, 0}, kW, true)),
            named("OperCurvedSection2", projection(Path(v[6]).line(v[7]).line(v[8]).chain(), {0, 1, 0}, kW, true)),
            named("OperTopSurface", bounded_plane(top_cover(-0.25, 0.25))),
            named("OperBottomSidePlane",
                  projection(
                      {{"type", "LineCurve"}, {"start", point({0.05, Y0, -0.25})}, {"end", point({0.05, Y0, -0.17})}},
                      {0, 1, 0}, kW, true))};
}

// x1, x2, z3, then s2, e2, k2, s1, e1, k1 on the front face
// clang-format off
const FilletedPoints kRadius01{0.2,  -0.2, -0.2, {-0.15, Y0, -0.05}, {-0.05, Y0, -0.15}, {-0.15, Y0, -0.15},
                               {0.15, Y0, -0.05}, {0.05, Y0, -0.15}, {0.15, Y0, -0.15}};
// Header length 1 puts the end faces at 0.5 and -0.5. Port 1's straight of 0.05 starts its bend at
// 0.45, port 2's of 0.1 at -0.4. The centres stay empty because the bends are straight lines.
const FilletedPoints kCode77{0.5, -0.5, -0.45, {-0.4, Y0, -0.05}, {-0.05, Y0, -0.35}, {},
                             {0.45, Y0, -0.05}, {0.05, Y0, -0.35}, {},                false};
// The faces lie at R + T + D/2 = 0.1 + 0.0001 + 0.05 = 0.1501, while the bends still end at 0.15.
const FilletedPoints kZeroT{0.1501, -0.1501, -0.1501, {-0.15, Y0, -0.05}, {-0.05, Y0, -0.15}, {-0.15, Y0, -0.15},
                            {0.15, Y0, -0.05}, {0.05, Y0, -0.15}, {0.15, Y0, -0.15}};
// Half of the header length 0.6 gives 0.3, and the tangent of 0.05 starts both bends at 0.25 from
// the centre.
const FilletedPoints kCode75{0.3, -0.3, -0.35, {-0.25, Y0, -0.05}, {-0.05, Y0, -0.3}, {},
                             {0.25, Y0, -0.05}, {0.05, Y0, -0.3}, {},                false};
// clang-format on

TEST(TeeDownOperation, WorkedExamplesReadBackFromTheHost) {
    // A part value of 9 stands where the code should not use it: no expected coordinate is near
    // that size, so a construction that did use it would fail the comparison.
    check_examples(
        Aspect::Operation,
        {
            {"71: the port offset changes nothing",
             tray_part(71, 0.1, 0.05, 0.01),
             {},
             filleted_envelope(kRadius01, "OperCurvedSection")},
            {"75: straight bends, the cover from -0.3 to 0.3",
             tray_part(75, 9, 0.05, std::nullopt),
             {0.6, 0.4},
             filleted_envelope(kCode75, "OperCurvedSection")},
            {"77: port 1's straight is TangentLength1 long",
             tray_part(77, 9, 9, 0.01),
             {1, 0.5, 0.05, 0.1, 0.1},
             filleted_envelope(kCode77, "OperCurvedSection")},
            {"1: T = 0 becomes 0.0001 before the faces, and the cover reaches them",
             tray_part(1, 0.1, 0, 0.01),
             {},
             filleted_envelope(kZeroT, "OperCurvedSection1")},
            {"0: the port-1 wall under its own name",
             tray_part(0, 0.1, 0.05, 0.01),
             {},
             filleted_envelope(kRadius01, "OperCurvedSection1")},
            {"163: chamfered side faces and walls", tray_part(163, 0.1, 0.05, 0.02), {}, chamfered_envelope()},
            {"199: the +X wall in two pieces", tray_part(199, 9, 9, std::nullopt), {0, 0.2}, branch_envelope()},
        });
}

// The operation aspect never reads arrayOfOutputs: whatever it holds, the same outputs.
TEST(TeeDownOperation, NamesDoNotDependOnArrayOfOutputs) {
    // One code for each construction, with 0 standing for codes up to 1.
    for (std::int32_t code : {0, 71, 163, 199}) {
        SCOPED_TRACE(code);
        const auto part = tray_part(code, 0.1, 0.05, 0.01);
        const Inputs inputs{0.6, 0.2};
        const Drawn declared = invoke(Aspect::Operation, part, inputs);
        const Drawn other = run_with_outputs(Aspect::Operation, part, inputs, {u"A", u"B"});
        // Without this check, two runs that both failed before drawing could compare as equal.
        EXPECT_EQ(other.hr, platform::S_OK);
        EXPECT_EQ(other.outputs, declared.outputs);
    }
}

}  // namespace
}  // namespace vtdown::test
