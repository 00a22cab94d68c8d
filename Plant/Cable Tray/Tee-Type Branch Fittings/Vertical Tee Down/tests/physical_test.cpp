// The "Physical" aspect drawn through the definition class for every construction: the outputs
// in order, their names, geometry and ports, read back from the stand-in host.
#include "tee_down_support.h"

namespace vtdown::test {
namespace {

// The body of the filleted outline: both side faces, both inner walls, the three ports at the
// given locations.
std::vector<json> filleted_body(const FilletedPoints& f, const std::array<P, 3>& ports) {
    return {named("FrontTeeSection", plane(filleted_plane_point(f, Y0), {0, 1, 0}, filleted_loop(f, Y0))),
            named("RearTeeSection", plane(filleted_plane_point(f, Y1), {0, 1, 0}, filleted_loop(f, Y1))),
            named("CurvedSection", projection(port1_wall(f), {0, 1, 0}, kW, true)),
            named("CurvedSection2", projection(port2_wall(f), {0, 1, 0}, kW, true)),
            named("CTTeePort1", port(1, ports[0], {1, 0, 0}, {0, 0, 1})),
            named("CTTeePort2", port(2, ports[1], {-1, 0, 0}, {0, 0, 1})),
            named("CTTeePort3", port(3, ports[2], {0, 0, -1}, {-1, 0, 0}))};
}

// The ports of the constructions whose port 1 faces -X.
std::vector<json> minus_x_ports(double header, double branch) {
    return {named("CTTeePort1", port(1, {-header, 0, 0}, {-1, 0, 0}, {0, 0, 1})),
            named("CTTeePort2", port(2, {header, 0, 0}, {1, 0, 0}, {0, 0, 1})),
            named("CTTeePort3", port(3, {0, 0, -branch}, {0, 0, -1}, {1, 0, 0}))};
}

// Code 163 with legs A long, the chamfers at `cut` (see chamfered_outline) and the ports
// `port` from the centre.
std::vector<json> chamfered_body(double A, double cut, double port) {
    const auto front = chamfered_outline(Y1, A, cut);
    const auto rear = chamfered_outline(Y0, A, cut);
    std::vector<json> body{
        named("FrontTeeSection", bounded_plane(polyline(front))),
        named("RearTeeSection", bounded_plane(polyline(rear))),
        named("CurvedSection", projection(polyline({front[1], front[2], front[3], front[4]}), {0, -1, 0}, kW, false)),
        named("CurvedSection2", projection(polyline({front[5], front[6], front[7], front[8]}), {0, -1, 0}, kW, false))};
    for (json& p : minus_x_ports(port, port)) body.push_back(p);
    return body;
}

json branch_chain(const std::vector<P>& v, std::size_t first, std::size_t last) {
    Path path(v[first]);
    for (std::size_t i = first + 1; i <= last; ++i) path.line(v[i % v.size()]);
    return path.chain();
}

std::vector<json> branch_body() {
    const auto front = branch_vertices(Y0);
    std::vector<json> body{named("FrontTeeSection", bounded_plane(branch_chain(front, 0, 10))),
                           named("RearTeeSection", bounded_plane(branch_chain(branch_vertices(Y1), 0, 10))),
                           named("CurvedSection", projection(branch_chain(front, 1, 4), {0, 1, 0}, kW, true)),
                           named("CurvedSection2", projection(branch_chain(front, 5, 8), {0, 1, 0}, kW, true))};
    for (json& p : minus_x_ports(0.24, 0.24)) body.push_back(p);
    return body;
}

// x1, x2, z3, then s2, e2, k2, s1, e1, k1 on the front face
// clang-format off
const FilletedPoints kCode71{0.3,  -0.3, -0.3, {-0.25, Y0, -0.05}, {-0.05, Y0, -0.25}, {-0.25, Y0, -0.25},
                             {0.25, Y0, -0.05}, {0.05, Y0, -0.25}, {0.25, Y0, -0.25}};
const FilletedPoints kCode73{0.18, -0.2, -0.22, {-0.15, Y0, -0.05}, {-0.05, Y0, -0.15}, {-0.15, Y0, -0.15},
                             {0.15, Y0, -0.05}, {0.05, Y0, -0.15}, {0.15, Y0, -0.15}};
const FilletedPoints kCode75{0.5,  -0.5, -0.45, {-0.4, Y0, -0.05}, {-0.05, Y0, -0.35}, {},
                             {0.4, Y0, -0.05},  {0.05, Y0, -0.35}, {},                 false};
// Port 1's straight is TangentLength1 (0.05) long, port 2's TangentLength2 (0.1).
const FilletedPoints kCode77{0.5,  -0.5, -0.45, {-0.4, Y0, -0.05}, {-0.05, Y0, -0.35}, {},
                             {0.45, Y0, -0.05}, {0.05, Y0, -0.35}, {},                 false};
// ... and a TangentLength1 of 0 becomes 0.0001 there: the straight keeps a length.
const FilletedPoints kCode77ZeroT1{0.5,  -0.5, -0.45, {-0.4, Y0, -0.05}, {-0.05, Y0, -0.35}, {},
                                   {0.4999, Y0, -0.05}, {0.05, Y0, -0.35}, {},              false};
// run's guard: T2 = 0 leaves port 2's face at R + D/2 and starts the bend 0.0001 inside it.
const FilletedPoints kZeroT2{0.2, -0.15, -0.2, {-0.1499, Y0, -0.05}, {-0.05, Y0, -0.15}, {-0.1499, Y0, -0.15},
                             {0.1499, Y0, -0.05}, {0.05, Y0, -0.15}, {0.1499, Y0, -0.15}};
// run's guard: T3 = -0.05 puts port 3's face at z = -0.1 and ends the bends 0.0001 below it.
const FilletedPoints kNegativeT3{0.2, -0.2, -0.1, {-0.15, Y0, -0.05}, {-0.05, Y0, -0.0999}, {-0.15, Y0, -0.0999},
                                 {0.15, Y0, -0.05}, {0.05, Y0, -0.0999}, {0.15, Y0, -0.0999}};
// run's guard takes a tangent of 1e-7 as none: port 2's bend starts 0.0001 inside its face.
constexpr double kX2AtTolerance = -((1e-7 + 0.1) + 0.05), kS2AtTolerance = kX2AtTolerance + 0.0001;
const FilletedPoints kT2AtTolerance{0.2, kX2AtTolerance, -0.2,
                                    {kS2AtTolerance, Y0, -0.05}, {-0.05, Y0, -0.15}, {kS2AtTolerance, Y0, -0.15},
                                    {-kS2AtTolerance, Y0, -0.05}, {0.05, Y0, -0.15}, {-kS2AtTolerance, Y0, -0.15}};
// ... and uses 2e-7 as given.
constexpr double kX2AboveTolerance = -((2e-7 + 0.1) + 0.05), kS2AboveTolerance = kX2AboveTolerance + 2e-7;
const FilletedPoints kT2AboveTolerance{0.2, kX2AboveTolerance, -0.2,
                                       {kS2AboveTolerance, Y0, -0.05}, {-0.05, Y0, -0.15},
                                       {kS2AboveTolerance, Y0, -0.15}, {-kS2AboveTolerance, Y0, -0.05},
                                       {0.05, Y0, -0.15}, {-kS2AboveTolerance, Y0, -0.15}};
// runPDB1's guard: T = 0 becomes 0.0001 before the faces are placed.
const FilletedPoints kUpTo1ZeroT{0.1501, -0.1501, -0.1501, {-0.15, Y0, -0.05}, {-0.05, Y0, -0.15}, {-0.15, Y0, -0.15},
                                 {0.15, Y0, -0.05}, {0.05, Y0, -0.15}, {0.15, Y0, -0.15}};
// runPDB1 uses a negative T as given: every face 0.02 inside the end of its bend.
const FilletedPoints kUpTo1NegativeT{0.13, -0.13, -0.13, {-0.15, Y0, -0.05}, {-0.05, Y0, -0.15}, {-0.15, Y0, -0.15},
                                     {0.15, Y0, -0.05}, {0.05, Y0, -0.15}, {0.15, Y0, -0.15}};
const FilletedPoints kUpTo1{0.2,  -0.2, -0.2, {-0.15, Y0, -0.05}, {-0.05, Y0, -0.15}, {-0.15, Y0, -0.15},
                            {0.15, Y0, -0.05}, {0.05, Y0, -0.15}, {0.15, Y0, -0.15}};
// clang-format on

TEST(TeeDownPhysical, WorkedExamplesReadBackFromTheHost) {
    check_examples(
        Aspect::Physical,
        {
            {"71: quarter-circle bends of radius 0.2, ports moved 0.01 inside their faces",
             tray_part(71, 0.2, 0.05, 0.01),
             {},
             filleted_body(kCode71, {{{0.29, 0, 0}, {-0.29, 0, 0}, {0, 0, -0.29}}})},
            {"73: a tangent of its own at each port, no port offset",
             tray_part(73, 0.1, 9, std::nullopt),
             {0, 0, 0.03, 0.05, 0.07},
             filleted_body(kCode73, {{{0.18, 0, 0}, {-0.2, 0, 0}, {0, 0, -0.22}}})},
            {"75: header and branch lengths, straight bends",
             tray_part(75, 9, 0.1, 0.01),
             {1, 0.5},
             filleted_body(kCode75, {{{0.49, 0, 0}, {-0.49, 0, 0}, {0, 0, -0.44}}})},
            {"77: port 1's straight is TangentLength1 long, not TangentLength2",
             tray_part(77, 9, 9, std::nullopt),
             {1, 0.5, 0.05, 0.1, 0.1},
             filleted_body(kCode77, {{{0.5, 0, 0}, {-0.5, 0, 0}, {0, 0, -0.45}}})},
            {"77: a TangentLength1 of 0 is replaced for port 1's straight, not for its face",
             tray_part(77, 9, 9, std::nullopt),
             {1, 0.5, 0, 0.1, 0.1},
             filleted_body(kCode77ZeroT1, {{{0.5, 0, 0}, {-0.5, 0, 0}, {0, 0, -0.45}}})},
            {"73: a tangent of 0 at port 2 moves its bend, not its face",
             tray_part(73, 0.1, 9, std::nullopt),
             {0, 0, 0.05, 0, 0.05},
             filleted_body(kZeroT2, {{{0.2, 0, 0}, {-0.15, 0, 0}, {0, 0, -0.2}}})},
            {"73: a negative tangent at port 3",
             tray_part(73, 0.1, 9, std::nullopt),
             {0, 0, 0.05, 0.05, -0.05},
             filleted_body(kNegativeT3, {{{0.2, 0, 0}, {-0.2, 0, 0}, {0, 0, -0.1}}})},
            {"73: a tangent of 1e-7 at port 2 is replaced",
             tray_part(73, 0.1, 9, std::nullopt),
             {0, 0, 0.05, 1e-7, 0.05},
             filleted_body(kT2AtTolerance, {{{0.2, 0, 0}, {kX2AtTolerance, 0, 0}, {0, 0, -0.2}}})},
            {"73: a tangent of 2e-7 at port 2 is used as given",
             tray_part(73, 0.1, 9, std::nullopt),
             {0, 0, 0.05, 2e-7, 0.05},
             filleted_body(kT2AboveTolerance, {{{0.2, 0, 0}, {kX2AboveTolerance, 0, 0}, {0, 0, -0.2}}})},
            {"1: T = 0 becomes 0.0001 before the faces are placed",
             tray_part(1, 0.1, 0, std::nullopt),
             {},
             filleted_body(kUpTo1ZeroT, {{{0.1501, 0, 0}, {-0.1501, 0, 0}, {0, 0, -0.1501}}})},
            {"-3: a negative T is used as given",
             tray_part(-3, 0.1, -0.02, std::nullopt),
             {},
             filleted_body(kUpTo1NegativeT, {{{0.13, 0, 0}, {-0.13, 0, 0}, {0, 0, -0.13}}})},
            {"1: one radius and one tangent for every leg, both inner walls",
             tray_part(1, 0.1, 0.05, 0.01),
             {},
             filleted_body(kUpTo1, {{{0.19, 0, 0}, {-0.19, 0, 0}, {0, 0, -0.19}}})},
            {"163: 45-degree chamfers, both inner walls",
             tray_part(163, 0.1, 0.05, 0.01),
             {},
             chamfered_body(0.2, 0.1085786, 0.19)},
            {"163: T = 0 is used as read", tray_part(163, 0.1, 0, 0.01), {}, chamfered_body(0.15, 0.1085786, 0.14)},
            {"163: R = 0 puts both chamfers on the inner corners",
             tray_part(163, 0, 0.05, std::nullopt),
             {},
             chamfered_body(0.1, 0.05, 0.1)},
            {"199: sized from the branch length", tray_part(199, 9, 9, 0.01), {0, 0.2}, branch_body()},
        });
}

}  // namespace
}  // namespace vtdown::test
