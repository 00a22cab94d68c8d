/*
 * Turns the JSON of a described or drawn definition into indented text, so a summary can show only
 * what that JSON holds. The two printing functions write to the caller's stream line by line,
 * while the helpers return strings without a final line break. Data runs downwards: a drawing asks
 * for one result summary per aspect and one object summary per output, and an object summary hands
 * its curves to a function that calls itself for nested chains. Nothing is kept between calls.
 * Fields read with at() are required, and a missing one throws in the middle of the output; those
 * read with value() may be absent.
 */
#include "summary.h"

#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace symbol_host {

using nlohmann::json;

namespace {

// Ten significant digits without trailing zeros, so a sum such as 0.05 + 0.2 + 0.05 - 0.01 shows
// as 0.29 and not with its rounding error. The text may therefore differ from the exact double in
// the JSON. A null throws here, so callers whose value may be null test for it first.
std::string number(const json& x) {
    std::ostringstream s;
    s.precision(10);
    s << x.get<double>();
    return s.str();
}

// Whether an aspect's result code ("0x80004005") signals a failure: its top bit is set.
bool failed(const json& aspect) {
    // Base 16 lets std::stoul accept the "0x" prefix. 0x80004005 keeps its top bit under the mask
    // and counts as failed; 0x00000000 does not, nor would 0x00000001. Text that is not a
    // hexadecimal number throws.
    return (std::stoul(aspect.at("hresult").get<std::string>(), nullptr, 16) & 0x80000000UL) != 0;
}

// Any value but null must be an array of at least three numbers, since indexing a constant JSON
// array checks no bounds.
std::string xyz(const json& p) {
    if (p.is_null()) return "(unset)";
    return "(" + number(p[0]) + ", " + number(p[1]) + ", " + number(p[2]) + ")";
}

// A curve on one line; a chain lists its members below, one a line, indented by `indent`.
std::string curve_summary(const json& c, const std::string& indent = "      ") {
    // Tested before the type is read, because at() on a null throws. This lets a surface without a
    // curve still be printed.
    if (c.is_null()) return "nothing";
    const std::string type = c.at("type");
    if (type == "LineCurve")
        return std::string(c.at("unbounded").get<bool>() ? "unbounded " : "") + "line " + xyz(c.at("start")) +
               " to " + xyz(c.at("end"));
    if (type == "ArcCurve")
        return "arc about " + xyz(c.at("centre")) + " from " + xyz(c.at("start")) + " to " + xyz(c.at("end"));
    if (type == "PolylineCurve") {
        std::string s = "polyline";
        for (const auto& p : c.at("points")) s += " " + xyz(p);
        return s;
    }
    if (type == "CurveChain") {
        std::string s = "chain of " + std::to_string(c.at("curves").size()) + ":";
        // The line break comes before each member, so the text has none at its end. A chain inside
        // a chain passes on two more spaces: outer members stand at six spaces and inner ones at
        // eight.
        for (const auto& member : c.at("curves")) s += "\n" + indent + curve_summary(member, indent + "  ");
        return s;
    }
    // A curve type without a form of its own above is shown by its bare type name instead of
    // failing the whole summary.
    return type;
}

}  // namespace

// The text is a single line unless a curve in it is a chain, whose members then follow on lines of
// their own. The object itself must not be null, though a curve inside it may be.
std::string object_summary(const json& o) {
    const std::string type = o.at("type");
    if (type == "PlaneSurface")
        return "plane through " + xyz(o.at("point")) + " normal " + xyz(o.at("normal")) + ", bounded by " +
               curve_summary(o.at("boundary"));
    if (type == "ProjectionSurface")
        return "projection along " + xyz(o.at("direction")) + " by " + number(o.at("length")) +
               (o.at("capped").get<bool>() ? ", capped" : ", open") + ", of " + curve_summary(o.at("curve"));
    if (type == "RuledSurface")
        return std::string("ruled surface") + (o.at("capped").get<bool>() ? ", capped" : ", open") + ", between " +
               curve_summary(o.at("curves").at(0)) + " and " + curve_summary(o.at("curves").at(1));
    if (type == "SweptSurface")
        return "sweep of " + curve_summary(o.at("section")) + " along " + curve_summary(o.at("path"));
    if (type == "CableTrayPort")
        return "port " + std::to_string(o.at("portIndex").get<int>()) + " at " + xyz(o.at("location")) +
               " direction " + xyz(o.at("direction")) + " secondary " + xyz(o.at("secondaryDirection")) + ", " +
               number(o.at("portWidth")) + " wide, " + number(o.at("portDepth")) + " deep";
    // Whatever is not a surface or port listed above is taken for a curve, so an unknown type ends
    // up as its type name.
    return curve_summary(o);
}

void print_description(const json& d, std::ostream& out) {
    out << d.at("definition").get<std::string>() << "\n";
    // Names are fetched as std::string because streaming a JSON string would print its quotes. The
    // option word is a number and can be streamed as it is.
    out << "  name " << d.at("name").get<std::string>() << ", programmatic id "
        << d.at("programmaticId").get<std::string>() << ", option word " << d.at("optionWord") << "\n";
    out << "  code base " << d.at("codeBase").get<std::string>() << "\n";
    out << "inputs:\n";
    for (const auto& in : d.at("inputs")) {
        out << "  " << in.at("position") << "  ";
        // The entry for the catalog part needs no name or default, so it must be dealt with before
        // at() asks for them.
        if (in.value("part", false)) {
            out << "catalog part\n";
            continue;
        }
        out << in.at("name").get<std::string>() << " (" << in.at("description").get<std::string>() << "), default "
            << (in.at("default").is_null() ? std::string("none") : number(in.at("default"))) << ", option word "
            << in.at("optionWord") << "\n";
    }
    out << "representations:\n";
    for (const auto& r : d.at("representations")) {
        out << "  " << r.at("name").get<std::string>() << " (" << r.at("description").get<std::string>()
            << "), aspect mask " << r.at("aspectMask") << ", option word " << r.at("optionWord") << ", "
            << r.at("outputs").size() << " outputs\n";
        for (const auto& o : r.at("outputs"))
            out << "    " << o.at("name").get<std::string>() << " (" << o.at("description").get<std::string>() << ")\n";
    }
    out << "aspect handlers:\n";
    for (const auto& h : d.at("aspectHandlers"))
        out << "  " << h.at("name").get<std::string>() << " -> " << h.at("handlerProgrammaticId").get<std::string>()
            << ", option words " << h.at("optionWord") << ", " << h.at("secondOptionWord") << "\n";
    // The codes and the units belong together: "units" is read only when "pdbCodes" is present.
    if (d.contains("pdbCodes")) {
        out << "PDB codes (a part of any other code fails to draw):\n";
        for (const auto& served : d.at("pdbCodes"))
            out << "  " << served.at("codes").get<std::string>() << ": " << served.at("draws").get<std::string>()
                << "\n";
        out << "units: " << d.at("units").get<std::string>() << "\n";
    }
}

std::string result_summary(const json& aspect) {
    // The name of the code is optional; without it the code stands alone, as in "0x00000000, 1
    // output".
    const std::string name = aspect.value("hresultName", "");
    const auto count = aspect.at("outputs").size();
    const std::string outputs = std::to_string(count) + (count == 1 ? " output" : " outputs");
    const std::string code = aspect.at("hresult").get<std::string>() + (name.empty() ? "" : " " + name);
    return code + (failed(aspect) ? ", failed after " : ", ") + outputs;
}

void print_drawing(const json& d, std::ostream& out) {
    out << d.at("definition").get<std::string>() << "\n";
    const json& part = d.at("part");
    out << "part:";
    bool first = true;
    // The library's default object type iterates in key order, so the fields come out sorted by
    // name however the part file ordered them. Ports are skipped here because each gets its own
    // line below.
    for (const auto& [key, value] : part.items()) {
        if (key == "Ports") continue;
        out << (first ? " " : ", ") << key << " " << (value.is_number() ? number(value) : value.is_null() ? "none" : value.dump());
        first = false;
    }
    out << "\n";
    // value() returns a copy, or the empty array when the part has no ports, and the loop keeps
    // that temporary alive until it ends.
    for (const auto& port : part.value("Ports", json::array()))
        out << "  port " << port.at("PortIndex") << ": " << number(port.at("PortWidth")) << " wide, "
            << number(port.at("PortDepth")) << " deep\n";
    out << "inputs:";
    for (const auto& in : d.at("inputs"))
        out << " " << in.at("name").get<std::string>() << "=" << number(in.at("value"));
    out << "\n";
    bool any_failed = false;
    for (const auto& aspect : d.at("aspects")) {
        const auto& outputs = aspect.at("outputs");
        out << aspect.at("aspect").get<std::string>() << ": " << result_summary(aspect) << "\n";
        // Collected over every aspect so that the note on the code is printed once, after the last
        // aspect.
        any_failed = any_failed || failed(aspect);
        for (const auto& o : outputs)
            out << "  " << o.at("name").get<std::string>()
                << (o.at("madeUnderResourceManager").get<bool>() ? "" : " (no resource manager)") << ": "
                << object_summary(o) << "\n";
    }
    // A missing "pdbCodeServed" counts as served. The note thus needs both a failure and an
    // explicit false, and only then must "servedPdbCodes" be present.
    if (any_failed && !d.value("pdbCodeServed", true))
        out << "PdbCode " << part.at("PdbCode") << " is not one that " << d.at("definition").get<std::string>()
            << " draws; it draws " << d.at("servedPdbCodes").get<std::string>() << "\n";
}

}  // namespace symbol_host
