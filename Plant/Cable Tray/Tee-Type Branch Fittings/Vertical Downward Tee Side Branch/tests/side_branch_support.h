// Test support for the side-branch library: catalog parts, requests drawn through the stand-in
// host by the library's linked code (symbol_testing/requests.h: outputs read back as JSON,
// every host object accounted for), a host whose sweep returns a chosen number of surfaces,
// and the outputs each construction is expected to add.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host_interfaces/symbol_services.h"
#include "platform/com_ptr.h"
#include "standin/parts.h"
#include "symbol_testing/expected.h"
#include "symbol_testing/requests.h"

namespace sidebr::test {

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
using symbols::test::line;
using symbols::test::named;
using symbols::test::P;
using symbols::test::point;
using symbols::test::polyline;
using symbols::test::port;
using symbols::test::projection;
using symbols::test::ruled;
using symbols::test::with_port_offset_unreadable;

// ---- parts and requests ----

// A part with PDB code `code`, tangent length T, bend radius R and the port offset (none: the
// part has no port offset). Ports 1 and 2 have the header's section W1 x D1, port 3 the
// branch's W3 x D3; the defaults are the worked examples' sections.
struct Sections {
    double W1 = 0.3, D1 = 0.1, W3 = 0.2, D3 = 0.08;
};
standin::PartDescription side_part(std::int32_t code, double T, std::optional<double> offset, double R = 0,
                                   Sections sections = {});

// The values after the part: HeaderLength, TeeBranchLength, TangentLength1 to 3 (arrayOfInputs
// elements 2 to 6). The inputs' defaults, as the host hands them over:
extern const Inputs kDefaultInputs;

// The library's own creator, linked into the test.
platform::com_ptr<host::IJDUserSymbolServices> linked_definition();

// Draws `aspect` through the definition class's InvokeRepresentation, as the host does.
Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs = kDefaultInputs,
             const DefinitionMaker& makeDefinition = linked_definition);
// Calls the aspect class's `run` by name with an arrayOfOutputs of these names (1-based).
Drawn run_with_outputs(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs,
                       const std::vector<std::u16string>& outputNames);
// The same with an arrayOfInputs of the test's own making.
Drawn run_with_input_array(Aspect aspect, const standin::PartDescription& part, const InputArrayMaker& makeInputs,
                           const std::vector<std::u16string>& outputNames);

// While it lives, every shape factory the library creates hands out a sweep factory whose
// SweepCurve returns a list of `members` surfaces (each the host's own sweep), or, for
// kNoList, succeeds without returning a list. Every other factory is the host's.
class SweepReturns {
public:
    static constexpr int kNoList = -1;
    explicit SweepReturns(int members);
    ~SweepReturns();
    SweepReturns(const SweepReturns&) = delete;
    SweepReturns& operator=(const SweepReturns&) = delete;
};

// ---- the expected outputs, as the host reads them back ----

// A plane made from its corners: through the first, bounded by the closed polyline of them.
json corner_plane(const std::vector<P>& corners);
json swept(json path, json section);

// The figures of one body of codes up to 1, 83 and 85, as literal numbers: the header's end
// faces x1 and x2, its half width y and half depth z; the x where tangents 1 and 2 end; the
// branch's half width and its front y; the z of its end face and of its tangent's top; the
// tangent length T3; and the three port locations.
struct BodyFigures {
    double x1, x2, y, z;
    double g1, g2;
    double branchHalfWidth, branchFront;
    double endZ, tangentTopZ, T3;
    std::array<P, 3> ports;
};
// The eight surfaces of the body under these names, in order.
std::vector<json> body_surfaces(const BodyFigures& f, const std::array<const char*, 8>& names);
// The body's "Physical" outputs under the declared names and the two fixed ones, with its ports.
std::vector<json> physical_body(const BodyFigures& f);
// The body's "Operation" outputs: the surfaces under their fixed names and the header cover.
std::vector<json> operation_body(const BodyFigures& f);

// The figures of one chamfered body of code 164: half the header length H, half width y, half
// depth z, the branch's front y, the chamfer's ends X1 and X2 on the -X side, the branch length
// V, the depth D, and the three port locations.
struct ChamferFigures {
    double H, y, z, front;
    P X1, X2;
    double V, D;
    std::array<P, 3> ports;
};
// The six surfaces under these names, in order.
std::vector<json> chamfered_surfaces(const ChamferFigures& f, const std::array<const char*, 6>& names);
// The branch's back face outline at depth y (seven points, closed).
std::vector<P> back_outline(const ChamferFigures& f, double y);
std::vector<json> physical_chamfered(const ChamferFigures& f);
std::vector<json> operation_chamfered(const ChamferFigures& f);

// The worked examples, for both aspects (the operation draws no ports):
// code 83 with the inputs' defaults, T = 0.05 and offset 0.01 (sections of Sections{});
extern const BodyFigures kCode83Figures;
// code 85 with the inputs 1.0, 0.5, 0.02, 0.04, 0.06 and no port offset;
extern const BodyFigures kCode85Figures;
// code 164 with W = 0.3, D = 0.1, R = 0.2, T = 0.05 and offset 0.01.
extern const ChamferFigures kCode164Figures;

// Draws each example through the definition class and compares what the host received.
void check_examples(Aspect aspect, const std::vector<Example>& examples);

}  // namespace sidebr::test
