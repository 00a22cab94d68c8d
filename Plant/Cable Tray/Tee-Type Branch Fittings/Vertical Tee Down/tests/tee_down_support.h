// Test support for the tee-down library: catalog parts, the input and output arrays, a request
// drawn through the stand-in host (with its outputs read back as JSON and every host object
// accounted for), and a small vocabulary for the outputs a request is expected to add.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host_interfaces/symbol_services.h"
#include "platform/com_ptr.h"
#include "platform/hresult.h"
#include "platform/variant.h"
#include "standin/parts.h"

namespace vtdown::test {

using nlohmann::json;
using P = std::array<double, 3>;

inline constexpr double kW = 0.3;  // tray width of the examples
inline constexpr double kD = 0.1;  // tray depth of the examples

// A part with PDB code `code`, bend radius R, tangent length T, the port offset (none: the
// part has no port offset) and three ports of section W x D.
standin::PartDescription tray_part(std::int32_t code, double R, double T, std::optional<double> offset, double W = kW,
                                   double D = kD);

enum class Aspect { Physical, Operation };

// What one request did: its result code and the outputs the collection received, as the
// host reads them back (name, madeUnderResourceManager and the object's own members).
struct Drawn {
    platform::HRESULT hr = platform::S_OK;
    json outputs = json::array();
    std::vector<std::string> names() const;
};

// The input values after the part (elements 2 to 6: HeaderLength, TeeBranchLength,
// TangentLength1 to 3); fewer values give a shorter arrayOfInputs.
using Inputs = std::vector<double>;

// Makes the definition class a request is drawn through.
using DefinitionMaker = std::function<platform::com_ptr<host::IJDUserSymbolServices>()>;
// The library's own creator, linked into the test.
platform::com_ptr<host::IJDUserSymbolServices> linked_definition();

// Draws `aspect` through the definition class's InvokeRepresentation, as the host does.
Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
             const DefinitionMaker& makeDefinition = linked_definition);
// Calls the aspect class's `run` by name with an arrayOfOutputs of these names (1-based).
Drawn run_with_outputs(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
                       const std::vector<std::u16string>& outputNames);
// Makes the arrayOfInputs of a request from its catalog part.
using InputArrayMaker = std::function<platform::Variant(platform::IDispatch* part)>;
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
    const json& curves() const { return curves_; }

private:
    P at_;
    json curves_ = json::array();
};

json point(const P& p);
json polyline(const std::vector<P>& points);
// An output as the host reads it back, made under the resource manager.
json named(const std::string& name, json object);
// The plane through `at` with normal `normal`, bounded by `boundary`.
json plane(P at, P normal, json boundary);
// A plane made from a boundary (the host chooses its point and normal).
json bounded_plane(json boundary);
json projection(json curve, P direction, double length, bool capped);
json port(int index, P location, P direction, P second);

// ---- the worked examples ----

// The faces of the examples: y = -W/2 (front) and y = +W/2 (rear).
inline constexpr double Y0 = -kW / 2, Y1 = kW / 2;

// One request and the outputs it must add, in order.
struct Example {
    const char* what;
    standin::PartDescription part;
    Inputs inputs;
    std::vector<json> expected;
};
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

// "" when `actual` has every member of `expected` with the same values, numbers within 1e-7;
// otherwise where and how they differ.
std::string mismatch(const json& expected, const json& actual, const std::string& where = "");

// The host objects alive now; a test compares it before and after a request.
std::int64_t live_host_objects();

}  // namespace vtdown::test
