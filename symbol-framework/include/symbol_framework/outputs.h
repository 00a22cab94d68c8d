// How a drawing names and adds its outputs: the declared names, taken by position from
// arrayOfOutputs, fixed names, and the cable tray ports placed on the body's end faces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "symbol_framework/host_access.h"

namespace symbols {

// Gives the name of the output about to be added. It is asked after the object is made, so
// that a missing name fails with the object made and not added.
using Namer = std::function<Bstr()>;

// The declared names, taken by position from arrayOfOutputs: a counter that starts at 0 is
// raised by one before each name and names the element with that index. `Counter` is the
// counter's type, a double in some constructions and a 32-bit integer in others, so that
// each counts as it always has. Every namer of one DeclaredNames shares its counter.
template <class Counter>
class DeclaredNames {
public:
    explicit DeclaredNames(const VARIANT& arrayOfOutputs) : outputs_(arrayOfOutputs) {}
    DeclaredNames(const DeclaredNames&) = delete;
    DeclaredNames& operator=(const DeclaredNames&) = delete;

    Namer namer() {
        return [this] {
            counter_ = counter_ + 1;
            return output_name(outputs_, static_cast<std::int32_t>(counter_));
        };
    }

private:
    const VARIANT& outputs_;
    Counter counter_ = 0;
};

// A fixed output name; no counter is raised.
Namer fixed_name(const char16_t* name);

// Adds `object` under the name `name` gives now.
void add_named(IDispatch* outputColl, const Namer& name, IUnknown* object);

// ---- ports ----

// Where a port is placed: `centre`, the centre of the body's end face, moved by `offset`
// against the port's outward `direction` (into the body for a positive offset).
Xyz port_location(const Xyz& centre, const Xyz& direction, double offset);

// Creates the part's port `portIndex` at `location`, facing `direction` with `second` along
// the tray depth (basGeom3d::CreateCableTrayPort, which stores the factory's part reference
// back into `part` and empties the three references), and adds it under the name `name`
// gives then.
void add_port(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, std::int32_t portIndex,
              com_ptr<host::PositionValue>& location, com_ptr<host::VectorValue>& direction,
              com_ptr<host::VectorValue>& second, const Namer& name);

// One cable tray port on an end face of the body: the face's centre, the port's outward
// direction and the direction along the tray depth. The centre is either a position object
// that holds it (`centreObject`, read back from the host when the port is placed) or, where
// the construction forms it itself, `centre`.
struct PortSpec {
    host::PositionValue* centreObject;
    Xyz centre;
    Xyz direction;
    Xyz second;
};
// A port whose end-face centre the construction forms itself.
inline PortSpec port_at(const Xyz& centre, const Xyz& direction, const Xyz& second) {
    return {nullptr, centre, direction, second};
}
// A port whose end-face centre is held by the position object `centre` (not owned; it must
// live until the port is placed).
inline PortSpec port_at(host::PositionValue* centre, const Xyz& direction, const Xyz& second) {
    return {centre, {}, direction, second};
}

// How far a port lies from its end face's centre: `by` against its outward direction, that
// direction taken as the port's new direction vector reads back from the host (ReadBack) or
// as the construction gives it, with no host call (Given).
struct PortOffset {
    enum class Direction { ReadBack, Given };
    double by;
    Direction along;
};

// Places the part's port `portIndex` on its end face: makes its direction and depth vectors,
// forms its location from the centre (read back first when `spec` holds a position object)
// moved by `offset` (none: the centre itself), sets `location` to it, or a new position object
// when `location` is empty, and creates and adds the port under `name` (add_port).
void add_end_face_port(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, std::int32_t portIndex,
                       const PortSpec& spec, const std::optional<PortOffset>& offset,
                       com_ptr<host::PositionValue> location, const Namer& name);

// Ports 1 to N in that order through add_end_face_port, port i under names[i - 1] and with
// `offset`. `firstLocation`, when given, is the position object that takes port 1's location;
// every other location is a new position object.
template <std::size_t N>
void add_end_face_ports(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, const std::array<PortSpec, N>& ports,
                        const std::optional<PortOffset>& offset, const std::array<Namer, N>& names,
                        com_ptr<host::PositionValue> firstLocation = {}) {
    for (std::size_t i = 0; i < N; ++i)
        add_end_face_port(part, outputColl, static_cast<std::int32_t>(i + 1), ports[i], offset,
                          i == 0 ? std::move(firstLocation) : nullptr, names[i]);
}

}  // namespace symbols
