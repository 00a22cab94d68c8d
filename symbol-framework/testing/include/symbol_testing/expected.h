// The vocabulary of the outputs a request is expected to add, as the stand-in host reads them
// back, and the comparison of what was expected with what came.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "standin/parts.h"
#include "symbol_testing/requests.h"

namespace symbols::test {

using nlohmann::json;
using P = std::array<double, 3>;

json point(const P& p);
json line(const P& from, const P& to);
// A polyline through these points, in order.
json polyline(const std::vector<P>& points);
// An output as the host reads it back: `object` added under `name`, made under the resource
// manager.
json named(const std::string& name, json object);
// A plane made from a boundary (the host chooses its point and normal).
json bounded_plane(json boundary);
json projection(json curve, P direction, double length, bool capped);
json ruled(json first, json second, bool capped);
json port(int index, P location, P direction, P second);

// One request and the outputs it must add, in order.
struct Example {
    const char* what;
    standin::PartDescription part;
    Inputs inputs;
    std::vector<json> expected;
};
// Draws each example in `aspect` through the definition class `makeDefinition` makes, as the
// host does, and compares what the host received with mismatch.
void check_examples(const DefinitionMaker& makeDefinition, Aspect aspect, const std::vector<Example>& examples);

// "" when `actual` has every member of `expected` with the same values, numbers within 1e-7,
// and every array of `expected` with as many elements; otherwise where and how they differ.
std::string mismatch(const json& expected, const json& actual);

}  // namespace symbols::test
