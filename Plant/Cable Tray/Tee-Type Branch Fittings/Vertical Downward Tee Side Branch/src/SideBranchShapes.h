// The host calls that the side branch's constructions share: construction curves, output
// surfaces, the names outputs are added under and the three cable tray ports. Every host call
// goes through symbols::hcall, so a failing call, or a floating-point failure of the arithmetic
// before it, ends the calling procedure.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/safearray.h"
#include "symbol_framework/host_access.h"
#include "symbol_framework/outputs.h"

namespace sidebr {

using platform::Bstr;
using platform::com_ptr;
using platform::IDispatch;
using platform::IUnknown;
using platform::SAFEARRAY;
using platform::SafeArray;
using platform::Variant;
using platform::VARIANT;
using symbols::Xyz;

// ---- construction geometry (no resource manager) ----

using symbols::line_between;
// The line through `point` along `direction`, made 1.0 long and then set unbounded, so that it
// is infinite in intersections.
com_ptr<host::LineCurve> unbounded_line(host::ShapeFactory* factory, const Xyz& point, const Xyz& direction);
// The points as a flat x, y, z array from index 0, followed by `spare` zeros.
SafeArray flat_points(const std::vector<Xyz>& points, std::uint32_t spare = 0);
using symbols::polyline_through;

// ---- output surfaces (under the resource manager, read just before the factory is fetched) ----

// The plane through the corners, which the host closes into its boundary.
com_ptr<host::PlaneSurface> plane_through(host::ShapeFactory* factory, IDispatch* outputColl,
                                          const std::vector<Xyz>& corners);
using symbols::plane_bounded_by;
// `curve` swept along `direction` by `length`, capped or not (through PlaceProjection).
com_ptr<IUnknown> projection(IDispatch* outputColl, IUnknown* curve, const Xyz& direction, double length, bool capped);

// ---- output names ----

using symbols::add_named;
using symbols::DeclaredNames;
using symbols::fixed_name;
using symbols::Namer;

// ---- the operation envelope's cover ----

// "OprTopSurf": the ruled surface, capped, between the construction lines first.from to
// first.to and second.from to second.to across the header top.
struct Segment {
    Xyz from, to;
};
void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, const Segment& first, const Segment& second);

// ---- ports ----

using symbols::port_at;
using symbols::PortSpec;
using PortSpecs = std::array<PortSpec, 3>;

// Ports 1, 2 and 3 in that order (symbols::add_end_face_ports), each on new value objects,
// moved by `offset` against its outward direction as given (not read back from the host) and
// added under the name `names` gives next.
inline void add_ports(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, double offset, const PortSpecs& ports,
                      const Namer& names) {
    symbols::add_end_face_ports(part, outputColl, ports,
                                symbols::PortOffset{offset, symbols::PortOffset::Direction::Given},
                                {names, names, names});
}

}  // namespace sidebr
