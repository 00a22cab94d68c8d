/*
 * Turns a few numbers into a catalog part and symbol inputs, draws them, and builds the JSON the
 * host should have received. A request takes one of two routes: invoke goes through the definition
 * class, while run_physical calls the body class directly so that a test can choose the output
 * names. The outline builders feed projection and ruled, whose results are compared with the drawn
 * outputs in order, after rounding both sides. Point order and output order are therefore part of
 * every expectation.
 */
#include "reducer_support.h"

#include <cmath>
#include <utility>

#include "COperation.h"
#include "CPhysical.h"
#include "CSredCableTray.h"

namespace sred::test {

using platform::com_ptr;
using platform::Variant;

// The ports are keyed by their number, 1 and 2, so a test can erase port 2 afterwards to get a
// part without it.
standin::PartDescription reducer_part(std::int32_t code, double L, double T, std::optional<double> offset,
                                      Section port1, Section port2) {
    standin::PartDescription part;
    part.pdb_code = code;
    part.part_length = L;
    part.tangent_length = T;
    part.port_offset = offset;
    part.ports[1] = {port1.W, port1.D, 0, 0};
    part.ports[2] = {port2.W, port2.D, 0, 0};
    return part;
}

// The array index is two less than the element number used in the tests: T1 is element 2, A
// element 3 and S element 4.
Inputs inputs(double T1, double A, double S) {
    return {Variant(T1), Variant(A), Variant(S)};
}

com_ptr<host::IJDUserSymbolServices> linked_definition() {
    return symbols::test::definition_from(CreateCSredCableTray);
}

Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
             const DefinitionMaker& makeDefinition) {
    return symbols::test::invoke_representation(makeDefinition, aspect, part, inputs);
}

Drawn run_physical(const standin::PartDescription& part, const Inputs& inputs,
                   const std::vector<std::u16string>& outputNames) {
    return symbols::test::run_by_name(CPhysical::create, part, symbols::test::input_array(inputs), outputNames);
}

// ---- the expected outputs ----

json tray(double x, Section s) {
    // Runs down the +Y wall, across the bottom and up the -Y wall, leaving the top open. Port 1's
    // section, 0.6 x 0.1, gives y = 0.3 and z = 0.05.
    const double y = s.W / 2, z = s.D / 2;
    return polyline({{x, y, z}, {x, y, -z}, {x, -y, -z}, {x, -y, z}});
}

json closed_tray(double x, Section s) {
    const double y = s.W / 2, z = s.D / 2;
    // The first point is repeated at the end, which adds the top side and closes the outline.
    return polyline({{x, y, z}, {x, y, -z}, {x, -y, -z}, {x, -y, z}, {x, y, z}});
}

json top_edge(double x, Section s) {
    return polyline({{x, s.W / 2, s.D / 2}, {x, -s.W / 2, s.D / 2}});
}

json bottom_edge(double x, Section s) {
    return polyline({{x, s.W / 2, -s.D / 2}, {x, -s.W / 2, -s.D / 2}});
}

json projection(const std::string& name, json curve, double dx, double length, bool capped) {
    return symbols::test::named(name, symbols::test::projection(std::move(curve), {dx, 0, 0}, length, capped));
}

json ruled(const std::string& name, json first, json second, bool capped) {
    return symbols::test::named(name, symbols::test::ruled(std::move(first), std::move(second), capped));
}

json port(const std::string& name, int index, double x, Section s) {
    // Only index 1 faces -X. The section is added afterwards as two extra fields of the placed
    // port.
    json placed = symbols::test::port(index, {x, 0, 0}, {index == 1 ? -1.0 : 1.0, 0, 0}, {0, 0, 1});
    placed["portWidth"] = s.W;
    placed["portDepth"] = s.D;
    return symbols::test::named(name, std::move(placed));
}

void check_examples(Aspect aspect, const std::vector<Example>& examples) {
    for (const Example& example : examples) {
        SCOPED_TRACE(example.what);
        const Drawn drawn = invoke(aspect, example.part, example.inputs);
        // Non-fatal checks let the remaining examples run after a mismatch, with the trace naming
        // the one that failed.
        EXPECT_EQ(drawn.hr, platform::S_OK);
        EXPECT_EQ(rounded(drawn.outputs), rounded(json(example.expected)));
        EXPECT_EQ(drawn.deletions, example.deletions);
    }
}

json rounded(const json& value) {
    // Adding 0.0 turns a negative zero into a plain one: -1e-12 rounds to -0.0 and becomes 0.0.
    if (value.is_number_float()) return std::round(value.get<double>() * 1e9) / 1e9 + 0.0;
    // Integers become doubles too, so 1 and 1.0 end up as the same kind of number.
    if (value.is_number()) return value.get<double>();
    if (!value.is_structured()) return value;
    json copy = value;
    for (auto& item : copy.items()) item.value() = rounded(item.value());
    return copy;
}

}  // namespace sred::test
