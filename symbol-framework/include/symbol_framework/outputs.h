// How a drawing names and adds its outputs: the declared names, taken by position from
// arrayOfOutputs, fixed names, and the cable tray ports placed on the body's end faces.
#pragma once

#include <cstdint>
#include <functional>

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

}  // namespace symbols
