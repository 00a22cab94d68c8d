// Test support for the reducer library: catalog parts, requests drawn through the stand-in host
// by the library's linked code (symbol_testing/requests.h: outputs read back as JSON, every
// host object accounted for), and the vocabulary of the outputs a request is expected to add.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host_interfaces/symbol_services.h"
#include "platform/com_ptr.h"
#include "standin/parts.h"
#include "symbol_testing/expected.h"
#include "symbol_testing/requests.h"

namespace sred::test {

// The vocabulary the libraries' tests share (declared here so that it hides the library's own
// names, such as its drawing helpers).
using symbols::test::Aspect;
using symbols::test::aspect_name;
using symbols::test::DefinitionMaker;
using symbols::test::Drawn;
using symbols::test::Inputs;
using symbols::test::json;
using symbols::test::kAspects;
using symbols::test::P;
using symbols::test::polyline;

// The tray sections of the examples: port 1 is 0.6 x 0.1, port 2 0.3 x 0.15.
struct Section {
    double W, D;
};
inline constexpr Section kPort1{0.6, 0.1};
inline constexpr Section kPort2{0.3, 0.15};

// A part with PDB code `code`, PartLength L, PartTangentLength T, the port offset (none: the
// part has none) and ports 1 and 2 of the given sections.
standin::PartDescription reducer_part(std::int32_t code, double L, double T, std::optional<double> offset,
                                      Section port1 = kPort1, Section port2 = kPort2);

// arrayOfInputs elements 2 onwards (TangentLength1, Angle, SeatToSeat), any of them a variant
// that is not a number; fewer give a shorter array. These three as numbers:
Inputs inputs(double T1, double A, double S);

// The definition class from the library's code linked into the test.
platform::com_ptr<host::IJDUserSymbolServices> linked_definition();

// Draws `aspect` through the definition class's InvokeRepresentation, as the host does.
Drawn invoke(Aspect aspect, const standin::PartDescription& part, const Inputs& inputs = {},
             const DefinitionMaker& makeDefinition = linked_definition);
// Calls `run` of a new CPhysical by name with an arrayOfOutputs of these names (1-based).
Drawn run_physical(const standin::PartDescription& part, const Inputs& inputs,
                   const std::vector<std::u16string>& outputNames);

// ---- the expected outputs (each made under the resource manager) ----

// The four outlines of the tray section W x D at x, in their point order.
json tray(double x, Section s);
json closed_tray(double x, Section s);
json top_edge(double x, Section s);
json bottom_edge(double x, Section s);

json projection(const std::string& name, json curve, double dx, double length, bool capped);
json ruled(const std::string& name, json first, json second, bool capped);
// Port 1 (facing -X) or 2 (facing +X) at x on the axis, depth along +Z, of section `s`.
json port(const std::string& name, int index, double x, Section s);

// Where a straight run (codes 171 to 239) places its stretches: port 1's tangent section (its
// outline's x, swept +X by its length), the taper's two outlines, port 2's tangent section
// (swept -X).
struct Run {
    double tangent1At, tangent1Length, taperFrom, taperTo, tangent2At, tangent2Length;
};

// One request and the outputs it must add, in order.
struct Example {
    const char* what;
    standin::PartDescription part;
    Inputs inputs;
    std::vector<json> expected;
    std::int64_t deletions = 0;
};
// Draws each example through the definition class and compares what the host received.
void check_examples(Aspect aspect, const std::vector<Example>& examples);

// `value` with every number rounded to 1e-9, so that results that differ only by rounding in
// the last bits compare equal.
json rounded(const json& value);

}  // namespace sred::test
