/*
 * Builds the JSON that a drawing is expected to read back as, and compares it with what came. The
 * small builders nest: a curve goes into a surface, and the result into `named`, which adds the
 * members that belong to an output. check_examples draws each example and passes both sides to
 * mismatch, whose recursive walk reports the first difference with its path.
 */
#include "symbol_testing/expected.h"

#include <cmath>
#include <utility>

namespace symbols::test {

json point(const P& p) { return json::array({p[0], p[1], p[2]}); }

json line(const P& from, const P& to) { return {{"type", "LineCurve"}, {"start", point(from)}, {"end", point(to)}}; }

json polyline(const std::vector<P>& points) {
    json list = json::array();
    for (const P& p : points) list.push_back(point(p));
    return {{"type", "PolylineCurve"}, {"points", list}};
}

// Works on its own copy of the object, so one curve or surface can be reused under several names.
json named(const std::string& name, json object) {
    object["name"] = name;
    object["madeUnderResourceManager"] = true;
    return object;
}

json bounded_plane(json boundary) { return {{"type", "PlaneSurface"}, {"boundary", std::move(boundary)}}; }

json projection(json curve, P direction, double length, bool capped) {
    return {{"type", "ProjectionSurface"},
            {"curve", std::move(curve)},
            {"direction", point(direction)},
            {"length", length},
            {"capped", capped}};
}

json ruled(json first, json second, bool capped) {
    return {
        {"type", "RuledSurface"}, {"curves", json::array({std::move(first), std::move(second)})}, {"capped", capped}};
}

json port(int index, P location, P direction, P second) {
    return {{"type", "CableTrayPort"},
            {"portIndex", index},
            {"location", point(location)},
            {"direction", point(direction)},
            {"secondaryDirection", point(second)}};
}

// Uses expectations that do not abort, so a failing example still lets the later ones run. The
// expected vector converts to a JSON array, which makes the number and order of outputs count.
void check_examples(const DefinitionMaker& makeDefinition, Aspect aspect, const std::vector<Example>& examples) {
    for (const Example& example : examples) {
        SCOPED_TRACE(example.what);
        const Drawn drawn = invoke_representation(makeDefinition, aspect, example.part, example.inputs);
        EXPECT_EQ(drawn.hr, platform::S_OK);
        EXPECT_EQ(mismatch(example.expected, drawn.outputs), "");
    }
}

namespace {

// `where` grows with the descent: a wrong z in the first output's start point is reported at
// "[0].start[2]".
std::string mismatch_at(const json& expected, const json& actual, const std::string& where) {
    const std::string at = where.empty() ? "(top)" : where;
    if (expected.is_number() && actual.is_number()) {
        const double e = expected.get<double>(), a = actual.get<double>();
        // The tolerance is absolute, and an integer matches an equal floating-point number. A NaN
        // fails, because its comparison is false.
        return std::fabs(e - a) <= 1e-7 ? "" : at + ": expected " + expected.dump() + ", got " + actual.dump();
    }
    if (expected.is_object() && actual.is_object()) {
        // Walks the expected members only, so extra members in the actual object are accepted.
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key)) return at + ": no member \"" + key + "\" in " + actual.dump();
            if (auto m = mismatch_at(value, actual.at(key), where + "." + key); !m.empty()) return m;
        }
        return "";
    }
    if (expected.is_array() && actual.is_array()) {
        // Compared before the elements, so the loop below cannot index past the end of the shorter
        // array.
        if (expected.size() != actual.size())
            return at + ": expected " + std::to_string(expected.size()) + " elements, got " +
                   std::to_string(actual.size()) + ": " + actual.dump();
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (auto m = mismatch_at(expected[i], actual[i], where + "[" + std::to_string(i) + "]"); !m.empty())
                return m;
        return "";
    }
    // Reached by strings, booleans and nulls, and by values of different kinds, such as a number
    // against a string.
    return expected == actual ? "" : at + ": expected " + expected.dump() + ", got " + actual.dump();
}

}  // namespace

std::string mismatch(const json& expected, const json& actual) { return mismatch_at(expected, actual, ""); }

}  // namespace symbols::test
