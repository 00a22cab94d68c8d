#include "draw_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/bounded_input.h"

namespace symbol_host {

std::optional<standin::PartDescription> default_part(const platform::CLSID& definition) {
    using standin::PortValues;
    // Each definition's embedded part, by the class id of the definition (so that any spelling
    // of its programmatic id finds it): PdbCode, PartLength, PartBendRadius,
    // PartTangentLength, PartPortOffset, then its ports by index with width and depth.
    static const std::pair<platform::CLSID, standin::PartDescription> parts[] = {
        {platform::guid("{2E86BB39-40C5-4E64-A373-E9F8AC4F8DE2}"),  // the vertical tee down
         {71, 0, 0.2, 0.05, 0.01, {{1, PortValues{0.3, 0.1}}, {2, PortValues{0.3, 0.1}}, {3, PortValues{0.3, 0.1}}}}},
        {platform::guid("{BD4EDF03-0067-4024-8055-8A907E1F7E75}"),  // the vertical downward tee side branch
         {83, 0, 0, 0.05, 0.01, {{1, PortValues{0.3, 0.1}}, {2, PortValues{0.3, 0.1}}, {3, PortValues{0.2, 0.08}}}}},
        {platform::guid("{3241C991-E00B-4285-B5F6-4FCF4BE8F189}"),  // the concentric reducer
         {171, 1, 0, 0.2, 0.01, {{1, PortValues{0.6, 0.1}}, {2, PortValues{0.3, 0.1}}}}},
    };
    for (const auto& [clsid, part] : parts)
        if (clsid == definition) return part;
    return std::nullopt;
}

namespace {

// The text without the one '+' it may start with; a sign after it stays and is refused.
std::string_view unsigned_or_negative(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus. \"+5\" becomes \"5\", while \"+-5\" and
    // a lone \"+\" stay as they are and fail to parse.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

double parse_number(std::string_view text, std::string_view what) {
    const std::string_view digits = unsigned_or_negative(text);
    const char* first = digits.data();
    const char* last = first + digits.size();
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range && end == last) {
        // A well-formed number beyond a double's reach: one too close to 0 reads as the
        // nearest double (0 or a subnormal), as it does in a part file; one too large is refused.
        value = std::strtod(std::string(digits).c_str(), nullptr);
        if (!std::isfinite(value))
            throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is too large for a double");
        ec = std::errc();
    }
    if (first == last || ec != std::errc() || end != last || !std::isfinite(value))
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is not a number");
    return value;
}

namespace {

std::int32_t parse_int32(std::string_view text, std::string_view what) {
    const std::string_view digits = unsigned_or_negative(text);
    const char* first = digits.data();
    const char* last = first + digits.size();
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is outside the 32-bit integer range");
    if (first == last || ec != std::errc() || end != last)
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is not an integer");
    return value;
}

// Returns a pointer into the given port so that one lookup serves both to check a name and to
// write the value. Null means the name is unknown.
double* port_field(standin::PortValues& port, std::string_view name) {
    if (name == "PortWidth") return &port.width;
    if (name == "PortDepth") return &port.depth;
    if (name == "PortAuxValue1") return &port.aux1;
    if (name == "PortAuxValue2") return &port.aux2;
    return nullptr;
}

}  // namespace

std::pair<std::string, std::string> split_assignment(std::string_view text, std::string_view what) {
    const auto eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0)
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is not of the form NAME=VALUE");
    return {std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

void apply_setting(standin::PartDescription& part, std::string_view setting) {
    const auto [field, value] = split_assignment(setting, "--set");
    const std::string what = "--set " + platform::text_prefix(field);
    if (field == "PdbCode") {
        part.pdb_code = parse_int32(value, what);
    } else if (field == "PartLength") {
        part.part_length = parse_number(value, what);
    } else if (field == "PartBendRadius") {
        part.bend_radius = parse_number(value, what);
    } else if (field == "PartTangentLength") {
        part.tangent_length = parse_number(value, what);
    } else if (field == "PartPortOffset") {
        if (value == "absent") part.port_offset.reset();
        else part.port_offset = parse_number(value, what);
    } else if (field.rfind("Port", 0) == 0 && field.find('.') != std::string::npos) {
        const auto dot = field.find('.');
        const std::string index_text = field.substr(4, dot - 4);
        double* target = nullptr;
        standin::PortValues probe;
        if (index_text.empty() || !port_field(probe, std::string_view(field).substr(dot + 1)))
            throw SetupError("--set: unknown part field " + quoted_prefix(field));
        const std::int32_t index = parse_int32(index_text, what);
        target = port_field(part.ports[index], std::string_view(field).substr(dot + 1));
        *target = parse_number(value, what);
    } else {
        throw SetupError("--set: unknown part field " + quoted_prefix(field));
    }
}

standin::PartDescription read_part_file(const std::string& path) {
    const std::string file = "part file " + quoted_prefix(path);
    std::string text;
    try {
        text = platform::read_regular_file(path, kMaxPartFileBytes);
    } catch (const platform::FileReadError& e) {
        throw SetupError("cannot read " + file + ": " + e.what());
    }
    // A part is an object of ports, each an object: far shallower than this. A part given a
    // field twice is refused instead of drawn with one of the two silently dropped.
    nlohmann::json j;
    try {
        j = platform::parse_json(text, {kMaxPartFileDepth, true});
    } catch (const platform::JsonInputError& e) {
        throw SetupError(file + ": " + e.what());
    }
    // A port without its index would silently become port 0.
    if (j.is_object() && j.contains("Ports") && j["Ports"].is_array())
        for (std::size_t i = 0; i < j["Ports"].size(); ++i)
            if (j["Ports"][i].is_object() && !j["Ports"][i].contains("PortIndex"))
                throw SetupError(file + ": Ports[" + std::to_string(i) + "] has no PortIndex");
    try {
        return j.get<standin::PartDescription>();
    } catch (const std::exception& e) {
        throw SetupError(file + ": " + e.what());
    }
}

}  // namespace symbol_host
