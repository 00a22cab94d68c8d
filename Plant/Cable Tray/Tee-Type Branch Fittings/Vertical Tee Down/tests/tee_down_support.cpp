/*
 * Builds catalog parts, draws them through the tee-down's code by two routes, and writes out the
 * geometry the tests expect back as JSON. One route goes through the definition object from
 * linked_definition; the other runs an aspect class directly, so that a test can choose the output
 * names and the input array. Expected chains come from Path, which carries its last point forward,
 * so the order of the calls is the order of the curves. The outlines take their half sizes from kW
 * and kD and so fit only parts of that section.
 */
#include "tee_down_support.h"

#include "COperation.h"
#include "CPhysical.h"
#include "CVTDownCableTray.h"

namespace vtdown::test {

using platform::com_ptr;

standin::PartDescription tray_part(std::int32_t code, double R, double T, std::optional<double> offset, double W,
                                   double D) {
    standin::PartDescription part;
    part.pdb_code = code;
    part.bend_radius = R;
    part.tangent_length = T;
    part.port_offset = offset;
    for (std::int32_t index = 1; index <= 3; ++index) part.ports[index] = {W, D, 0, 0};
    return part;
}

standin::PartDescription part_with_code(std::int32_t code) {
    return tray_part(code, 0.1, 0.05, 0.01);
}

const Inputs kAllInputs{0.6, 0.2, 0.05, 0.05, 0.05};

com_ptr<host::IJDUserSymbolServices> linked_definition() {
    return symbols::test::definition_from(CreateCVTDownCableTray);
}

Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
             const DefinitionMaker& makeDefinition) {
    return symbols::test::invoke_representation(makeDefinition, aspect, part, inputs);
}

Drawn run_with_outputs(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
                       const std::vector<std::u16string>& outputNames) {
    return run_with_input_array(aspect, part, symbols::test::input_array(inputs), outputNames);
}

// Skips the definition object that invoke goes through. An aspect other than Physical is run by
// COperation.
Drawn run_with_input_array(Aspect aspect, const standin::PartDescription& part, const InputArrayMaker& makeInputs,
                           const std::vector<std::u16string>& outputNames) {
    return symbols::test::run_by_name(aspect == Aspect::Physical ? CPhysical::create : COperation::create, part,
                                      makeInputs, outputNames);
}

// ---- the expected outputs ----

Path& Path::line(P to) {
    curves_.push_back(symbols::test::line(at_, to));
    at_ = to;
    return *this;
}

// Both ends must lie equally far from `centre`; the step records the three points as given.
Path& Path::arc(P centre, P to) {
    curves_.push_back({{"type", "ArcCurve"}, {"centre", point(centre)}, {"start", point(at_)}, {"end", point(to)}});
    at_ = to;
    return *this;
}

json Path::chain() const {
    return {{"type", "CurveChain"}, {"curves", curves_}};
}

json plane(P at, P normal, json boundary) {
    return {{"type", "PlaneSurface"}, {"point", point(at)}, {"normal", point(normal)}, {"boundary", boundary}};
}

// ---- the worked examples ----

void check_examples(Aspect aspect, const std::vector<Example>& examples) {
    symbols::test::check_examples(linked_definition, aspect, examples);
}

namespace {
// Moves a point named on the front face to the face y, so that one FilletedPoints serves both
// faces.
P on(const P& p, double y) {
    return {p[0], y, p[2]};
}
constexpr double kHalfW = kW / 2, kHalfD = kD / 2;
}  // namespace

// Goes along the header top to port 2, round the second bend from s2 to e2, across port 3's face,
// and back round the first bend from e1 to s1. The first bend is thus entered from its branch end.
json filleted_loop(const FilletedPoints& f, double y) {
    Path path({f.x1, y, kHalfD});
    const auto bend = [&](const P& centre, const P& to) {
        if (f.arcs)
            path.arc(on(centre, y), on(to, y));
        else
            path.line(on(to, y));
    };
    path.line({f.x2, y, kHalfD}).line({f.x2, y, -kHalfD}).line(on(f.s2, y));
    bend(f.k2, f.e2);
    path.line({-kHalfD, y, f.z3}).line({kHalfD, y, f.z3}).line(on(f.e1, y));
    bend(f.k1, f.s1);
    path.line({f.x1, y, -kHalfD}).line({f.x1, y, kHalfD});
    return path.chain();
}

P filleted_plane_point(const FilletedPoints& f, double y) {
    return {f.x1, y, -kHalfD};
}

// The bend points are used unchanged because they already lie at y = -W/2.
json port1_wall(const FilletedPoints& f) {
    Path path({kHalfD, -kHalfW, f.z3});
    path.line(f.e1);
    if (f.arcs)
        path.arc(f.k1, f.s1);
    else
        path.line(f.s1);
    return path.line({f.x1, -kHalfW, -kHalfD}).chain();
}

json port2_wall(const FilletedPoints& f) {
    Path path({f.x2, -kHalfW, -kHalfD});
    path.line(f.s2);
    if (f.arcs)
        path.arc(f.k2, f.e2);
    else
        path.line(f.e2);
    return path.line({-kHalfD, -kHalfW, f.z3}).chain();
}

json top_cover(double x1, double x2) {
    return polyline({{x1, kHalfW, kHalfD},
                     {x2, kHalfW, kHalfD},
                     {x2, -kHalfW, kHalfD},
                     {x1, -kHalfW, kHalfD},
                     {x1, kHalfW, kHalfD}});
}

// With the defaults, cut = 0.05 + 0.1 x 0.5857864 = 0.1085786, so the first chamfer runs in x and
// z from (-0.1085786, -0.05) to (-0.05, -0.1085786). The last point repeats the first to close the
// outline.
std::vector<P> chamfered_outline(double y, double A, double cut) {
    return {{-A, y, kHalfD},  {-A, y, -kHalfD}, {-cut, y, -kHalfD}, {-kHalfD, y, -cut},
            {-kHalfD, y, -A}, {kHalfD, y, -A},  {kHalfD, y, -cut},  {cut, y, -kHalfD},
            {A, y, -kHalfD},  {A, y, kHalfD},   {-A, y, kHalfD}};
}

// Unlike chamfered_outline, the list does not return to its first point.
std::vector<P> branch_vertices(double y) {
    return {{-0.25, y, 0.05}, {-0.25, y, -0.05}, {-0.17, y, -0.05}, {-0.05, y, -0.17}, {-0.05, y, -0.25},
            {0.05, y, -0.25}, {0.05, y, -0.17},  {0.17, y, -0.05},  {0.25, y, -0.05},  {0.25, y, 0.05}};
}

}  // namespace vtdown::test
