// The host calls that the tee-down's constructions share: construction curves, output
// surfaces, the names outputs are added under, the three cable tray ports and the operation
// envelope's top cover. Every host call goes through symbols::hcall, so a failing call or a
// floating-point failure of the arithmetic before it ends the calling procedure.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "platform/safearray.h"
#include "symbol_framework/basGeom3d.h"
#include "symbol_framework/host_access.h"
#include "symbol_framework/outputs.h"

namespace vtdown {

using platform::Bstr;
using platform::com_ptr;
using platform::HRESULT;
using platform::IDispatch;
using platform::IUnknown;
using platform::SAFEARRAY;
using platform::SafeArray;
using platform::Variant;
using platform::VARIANT;
using symbols::Xyz;

// ---- values ----

// A new position object at `p`.
com_ptr<host::PositionValue> position_at(const Xyz& p);
using symbols::part_value;

// ---- construction geometry (no resource manager) ----

using symbols::line_between;
using symbols::polyline_through;
// A new transformation matrix: the identity followed by a translation along `by`.
com_ptr<host::TransformMatrix> translation_along(host::VectorValue* by);

// ---- output surfaces (under the resource manager, read again just before each) ----

using symbols::plane_bounded_by;
// The unbounded plane through `point` whose normal is `normal`, read back from the host.
com_ptr<host::PlaneSurface> plane_through(host::ShapeFactory* factory, IDispatch* outputColl, const Xyz& point,
                                          host::VectorValue* normal);
// `curve` swept along `direction` by `length`, capped or not (not yet added).
Variant swept(IDispatch* outputColl, IUnknown* curve, host::VectorValue* direction, double length, bool capped);

// ---- output names ----

using symbols::add_named;
using symbols::DeclaredNames;
using symbols::fixed_name;
using symbols::Namer;

// ---- ports ----

using symbols::port_at;
using symbols::PortSpec;
using PortSpecs = std::array<PortSpec, 3>;

// Ports 1, 2 and 3 in that order (symbols::add_end_face_ports), each moved by `offset` against
// its outward direction as the host reads it back. `firstLocation`, when given, is the
// position object that takes port 1's location.
inline void add_ports(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, double offset, const PortSpecs& ports,
                      const std::array<Namer, 3>& names, com_ptr<host::PositionValue> firstLocation = {}) {
    symbols::add_end_face_ports(part, outputColl, ports,
                                symbols::PortOffset{offset, symbols::PortOffset::Direction::ReadBack}, names,
                                std::move(firstLocation));
}
// The ports of a tee whose port 1 faces -X: port 1 at (-headerHalf, 0, 0), port 2 at
// (+headerHalf, 0, 0), both with the depth along +Z; port 3 at (0, 0, -branch) facing -Z with the
// depth along +X.
PortSpecs minus_x_tee_ports(double headerHalf, double branch);

// ---- the operation envelope's cover ----

// "OperTopSurface": the plane over the header top at z = centre z + D/2, bounded by the
// closed rectangle from `first` to `second` across the width W (x from each centre, y of
// each centre plus or minus W/2), handed to the host as an array with lower bound 1.
void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, host::PositionValue* first,
                   host::PositionValue* second, double W, double D);
// The same for a tee whose port 1 faces -X, from three new position objects set to the header
// ends (-headerHalf, 0, 0) and (+headerHalf, 0, 0) and the branch end (0, 0, -branch), which is
// not read.
void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, double headerHalf, double branch, double W,
                   double D);

}  // namespace vtdown
