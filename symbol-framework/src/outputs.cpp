#include "symbol_framework/outputs.h"

#include "symbol_framework/basGeom3d.h"

namespace symbols {

// Captures the pointer, not the characters, so the text must outlive the Namer, as a string
// literal does.
Namer fixed_name(const char16_t* name) {
    return [name] { return Bstr(name); };
}

void add_named(IDispatch* outputColl, const Namer& name, IUnknown* object) {
    const Bstr text = name();
    add_output(outputColl, text.view(), object);
}

// Steps back against the direction: centre.x 5, offset 2 and direction.x 1 give 3.
Xyz port_location(const Xyz& centre, const Xyz& direction, double offset) {
    return {centre.x - offset * direction.x, centre.y - offset * direction.y, centre.z - offset * direction.z};
}

void add_port(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, std::int32_t portIndex,
              com_ptr<host::PositionValue>& location, com_ptr<host::VectorValue>& direction,
              com_ptr<host::VectorValue>& second, const Namer& name) {
    const auto port = basGeom3d::CreateCableTrayPort(part, portIndex, location, direction, second, outputColl);
    add_named(outputColl, name, port.get());
}

void add_end_face_port(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, std::int32_t portIndex,
                       const PortSpec& spec, const std::optional<PortOffset>& offset,
                       com_ptr<host::PositionValue> location, const Namer& name) {
    auto direction = new_vector(spec.direction.x, spec.direction.y, spec.direction.z);
    auto second = new_vector(spec.second.x, spec.second.y, spec.second.z);
    Xyz at = spec.centreObject ? coordinates(spec.centreObject) : spec.centre;
    if (offset) {
        const Xyz along =
            offset->along == PortOffset::Direction::ReadBack ? coordinates(direction.get()) : spec.direction;
        at = port_location(at, along, offset->by);
    }
    if (location)
        hcall(location->SetCoordinates(at.x, at.y, at.z));
    else
        location = new_position(at.x, at.y, at.z);
    add_port(part, outputColl, portIndex, location, direction, second, name);
}

}  // namespace symbols
