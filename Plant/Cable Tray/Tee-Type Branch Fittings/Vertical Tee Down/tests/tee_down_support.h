// Test support for the tee-down library: catalog parts, requests drawn through the stand-in
// host by the library's linked code (symbol_testing/requests.h: outputs read back as JSON,
// every host object accounted for), and the tee-down's vocabulary for the outputs a request is
// expected to add.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host_interfaces/symbol_services.h"
#include "platform/com_ptr.h"
#include "standin/parts.h"
#include "symbol_testing/expected.h"
#include "symbol_testing/requests.h"

namespace vtdown::test {

// The vocabulary the libraries' tests share (declared here so that it hides the library's own
// names, such as its drawing helpers).
using symbols::test::Aspect;
using symbols::test::aspect_name;
using symbols::test::bounded_plane;
using symbols::test::check_fails_in_both_aspects;
using symbols::test::DefinitionMaker;
using symbols::test::Drawn;
using symbols::test::Example;
using symbols::test::failed_with_nothing_added;
using symbols::test::InputArrayMaker;
using symbols::test::Inputs;
using symbols::test::json;
using symbols::test::kAspects;
using symbols::test::named;
using symbols::test::P;
using symbols::test::point;
using symbols::test::polyline;
using symbols::test::port;
using symbols::test::projection;
using symbols::test::with_port_offset_unreadable;

inline constexpr double kW = 0.3;  // tray width of the examples
inline constexpr double kD = 0.1;  // tray depth of the examples

// A part with PDB code `code`, bend radius R, tangent length T, the port offset (none: the
// part has no port offset) and three ports of section W x D.
standin::PartDescription tray_part(std::int32_t code, double R, double T, std::optional<double> offset, double W = kW,
                                   double D = kD);

// A part that every construction can draw from: code `code`, R 0.1, T 0.05, port offset 0.01.
standin::PartDescription part_with_code(std::int32_t code);
// Inputs for every code: HeaderLength 0.6, TeeBranchLength 0.2, TangentLength1 to 3 each 0.05.
extern const Inputs kAllInputs;

// The library's own creator, linked into the test. Inputs are the values after the part
// (elements 2 to 6: HeaderLength, TeeBranchLength, TangentLength1 to 3).
platform::com_ptr<host::IJDUserSymbolServices> linked_definition();

// Draws `aspect` through the definition class's InvokeRepresentation, as the host does.
Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
             const DefinitionMaker& makeDefinition = linked_definition);
// Calls the aspect class's `run` by name with an arrayOfOutputs of these names (1-based).
Drawn run_with_outputs(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
                       const std::vector<std::u16string>& outputNames);
// The same with an arrayOfInputs of the test's own making.
Drawn run_with_input_array(Aspect aspect, const standin::PartDescription& part, const InputArrayMaker& makeInputs,
                           const std::vector<std::u16string>& outputNames);

// ---- the expected outputs ----

// A chain of curves given by its points in order: each step is a line to the next point or an
// arc about a centre to the next point.
class Path {
public:
    explicit Path(P start) : at_(start) {}
    Path& line(P to);
    Path& arc(P centre, P to);
    json chain() const;
    const json& curves() const {
        return curves_;
    }

private:
    P at_;
    json curves_ = json::array();
};

// The plane through `at` with normal `normal`, bounded by `boundary`.
json plane(P at, P normal, json boundary);

// ---- the worked examples ----

// The faces of the examples: y = -W/2 (front) and y = +W/2 (rear).
inline constexpr double Y0 = -kW / 2, Y1 = kW / 2;

// Draws each example through the definition class and compares what the host received.
void check_examples(Aspect aspect, const std::vector<Example>& examples);

// The named points of a filleted outline on the front face (y = -W/2): the faces of ports 1
// and 2 at x1 and x2, port 3's face at z3, and the two bends (start, end, centre), as arcs or
// as straight lines. The rear face has the same points at y = +W/2.
struct FilletedPoints {
    double x1, x2, z3;
    P s2, e2, k2, s1, e1, k1;
    bool arcs = true;
};
// The ten-edge loop on the face y from the header top at port 1, as a chain.
json filleted_loop(const FilletedPoints& f, double y);
// The bottom corner at port 1 (a1 in front, a2 in the rear): the side faces' plane point.
P filleted_plane_point(const FilletedPoints& f, double y);
// The wall profiles: port 1's side from port 3's face, port 2's side from port 2's face.
json port1_wall(const FilletedPoints& f);
json port2_wall(const FilletedPoints& f);
// The header-top cover from port 1's face to port 2's, as a closed polyline.
json top_cover(double x1, double x2);

// The 11-point outline of code 163 on the face y: every leg A long (A = R + T + D/2), the
// chamfers cutting the header bottom and the branch wall at `cut` from the axes
// (cut = D/2 + R x (2 - sqrt 2)). Defaults: R = 0.1, T = 0.05.
std::vector<P> chamfered_outline(double y, double A = 0.2, double cut = 0.1085786);
// The ten vertices of code 199 with B = 0.2 on the face y.
std::vector<P> branch_vertices(double y);

}  // namespace vtdown::test
