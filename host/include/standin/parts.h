// The stand-in host's catalog parts and cable tray ports: a part built from a plain
// description (read from JSON by the host program), its port list, and the port factory that
// makes a part's port and records where it was placed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "host_interfaces/part_services.h"
#include "platform/com_ptr.h"

namespace standin {

// The tray section at one port of a part, and the two further values a port carries.
struct PortValues {
    double width = 0;
    double depth = 0;
    double aux1 = 0;
    double aux2 = 0;
};

// What a catalog part holds. A part without a port offset fails the read of PartPortOffset.
struct PartDescription {
    std::int32_t pdb_code = 0;
    double part_length = 0;
    double bend_radius = 0;
    double tangent_length = 0;
    std::optional<double> port_offset;
    std::map<std::int32_t, PortValues> ports;  // by port index
};

// JSON form: {"PdbCode": 71, "PartLength": 0, "PartBendRadius": 0.2, "PartTangentLength":
// 0.05, "PartPortOffset": 0.01, "Ports": [{"PortIndex": 1, "PortWidth": 0.3, "PortDepth": 0.1,
// "PortAuxValue1": 0, "PortAuxValue2": 0}]}. Every field may be left out: a missing number
// reads as 0, a missing or null PartPortOffset as a part without one. from_json throws
// std::invalid_argument naming the field for an unknown field, a value of the wrong type, a
// PdbCode or PortIndex outside the 32-bit signed range, or a PortIndex given twice.
void from_json(const nlohmann::json& j, PartDescription& part);
void to_json(nlohmann::json& j, const PartDescription& part);

// A new catalog part (offering CatalogPart, CableTrayPartData and IDispatch).
platform::com_ptr<host::CatalogPart> make_catalog_part(PartDescription description);

using Coordinates = std::array<double, 3>;  // x, y, z

// What the port factory made and what the port was then given.
struct PlacedPort {
    std::int32_t port_index = 0;
    double width = 0;
    double depth = 0;
    bool made_under_resource_manager = false;
    // The coordinates of the objects handed to Location, Direction and SecondaryDirection,
    // copied when each was set; none until then.
    std::optional<Coordinates> location;
    std::optional<Coordinates> direction;
    std::optional<Coordinates> secondary_direction;
    // The identities (IUnknown pointers) of those objects, to show which objects the port got.
    // The port holds no reference to them: compare only, never call through them.
    const void* location_object = nullptr;
    const void* direction_object = nullptr;
    const void* secondary_direction_object = nullptr;
};

// The identity of an object, as PlacedPort records it; nullptr for null.
const void* object_identity(platform::IUnknown* object);

// The record of a port made by this host's port factory; none for any other object.
std::optional<PlacedPort> placed_port(platform::IUnknown* object);

// {"type": "CableTrayPort", "portIndex", "location", "direction", "secondaryDirection",
// "portWidth", "portDepth"}; a point or vector is [x, y, z], null when it was never set.
nlohmann::json port_json(const PlacedPort& port);

}  // namespace standin
