/*
 * Changes a part in memory from the text of one --set option. apply_setting splits the text, picks
 * the member by its exact field name and converts the value, with port_field mapping the part
 * after the dot to a member of a port. Calls build on each other: a later setting for the same
 * field replaces the earlier one.
 */
#include "part_settings.h"

#include <string>

#include "command_line_values.h"
#include "platform/bounded_input.h"
#include "setup_error.h"

namespace symbol_host {

namespace {

// The pointer leads into the port passed in, so it is usable only while that port exists; nullptr
// means the name is not a port field.
double* port_field(standin::PortValues& port, std::string_view name) {
    if (name == "PortWidth") return &port.width;
    if (name == "PortDepth") return &port.depth;
    if (name == "PortAuxValue1") return &port.aux1;
    if (name == "PortAuxValue2") return &port.aux2;
    return nullptr;
}

}  // namespace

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
        // Only this field can be removed. An absent offset is an empty optional, which differs
        // from an offset of 0.
        if (value == "absent") part.port_offset.reset();
        else part.port_offset = parse_number(value, what);
    } else if (field.rfind("Port", 0) == 0 && field.find('.') != std::string::npos) {
        const auto dot = field.find('.');
        // For "Port2.PortWidth" the dot is at 5, so one character from position 4 gives "2", and
        // what follows the dot is "PortWidth".
        const std::string index_text = field.substr(4, dot - 4);
        double* target = nullptr;
        // A throwaway port lets the field name be checked before part.ports is indexed. Indexing
        // adds a missing port, so a misspelt field must be refused first.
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

}  // namespace symbol_host
