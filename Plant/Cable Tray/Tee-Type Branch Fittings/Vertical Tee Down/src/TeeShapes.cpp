/*
 * Turns plain coordinates and dimensions into host objects for the tee-down's constructions.
 * Planes and sweeps are only returned, so their callers name and add them, whereas the ports and
 * the top cover are added to the output collection here. Directions and centres held in host
 * objects are read back before any arithmetic, so the results follow what the host stores.
 */
#include "TeeShapes.h"

#include <utility>

namespace vtdown {

using symbols::hcall;

com_ptr<host::PositionValue> position_at(const Xyz& p) {
    return symbols::new_position(p.x, p.y, p.z);
}

com_ptr<host::TransformMatrix> translation_along(host::VectorValue* by) {
    // The reset has to come before the translation is added, since it would otherwise wipe the
    // translation out.
    auto matrix = symbols::create_host<host::TransformMatrix>(host::CLSID_TransformMatrix);
    hcall(matrix->ResetToIdentity());
    hcall(matrix->AddTranslation(by));
    return matrix;
}

com_ptr<host::PlaneSurface> plane_through(host::ShapeFactory* factory, IDispatch* outputColl, const Xyz& point,
                                          host::VectorValue* normal) {
    const auto rm = symbols::resource_manager(outputColl);
    const Xyz n = symbols::coordinates(normal);
    com_ptr<host::PlaneFactory> planes;
    hcall(factory->GetPlaneFactory(planes.put()));
    com_ptr<host::PlaneSurface> plane;
    hcall(planes->PlaneFromPointAndNormal(rm.get(), point.x, point.y, point.z, n.x, n.y, n.z, plane.put()));
    return plane;
}

Variant swept(IDispatch* outputColl, IUnknown* curve, host::VectorValue* direction, double length, bool capped) {
    return symbols::basGeom3d::PlaceProjection(outputColl, curve, direction, length, capped);
}

void add_ports(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, double offset, const PortSpecs& ports,
               const std::array<Namer, 3>& names, com_ptr<host::PositionValue> firstLocation) {
    com_ptr<host::PositionValue> location = std::move(firstLocation);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const PortSpec& spec = ports[i];
        auto direction = symbols::new_vector(spec.direction.x, spec.direction.y, spec.direction.z);
        auto second = symbols::new_vector(spec.second.x, spec.second.y, spec.second.z);
        // A centre at x = 0.3 facing +X with an offset of 0.01 gives a location at x = 0.29.
        const Xyz c = spec.centreObject ? symbols::coordinates(spec.centreObject) : spec.centre;
        // The offset is taken along the direction as the host reads it back.
        const Xyz at = symbols::port_location(c, symbols::coordinates(direction.get()), offset);
        if (location)
            hcall(location->SetCoordinates(at.x, at.y, at.z));
        else
            location = symbols::new_position(at.x, at.y, at.z);
        // Port numbers start at 1 while `ports` and `names` start at 0, so entry 0 of both
        // describes port 1.
        symbols::add_port(part, outputColl, static_cast<std::int32_t>(i + 1), location, direction, second, names[i]);
    }
}

PortSpecs minus_x_tee_ports(double headerHalf, double branch) {
    // The null first field makes `add_ports` use the literal centre instead of reading a position
    // object.
    return {{{nullptr, {-headerHalf, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
             {nullptr, {headerHalf, 0, 0}, {1, 0, 0}, {0, 0, 1}},
             {nullptr, {0, 0, -branch}, {0, 0, -1}, {1, 0, 0}}}};
}

void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, host::PositionValue* first,
                   host::PositionValue* second, double W, double D) {
    const Xyz f = symbols::coordinates(first);
    const Xyz s = symbols::coordinates(second);
    const double halfW = W / 2, halfD = D / 2;
    // Five points for four corners: the last repeats the first, which closes the rectangle. With D
    // = 0.1 and ends at x = -0.2 and 0.2, z = 0, the cover spans those ends at z = 0.05.
    SafeArray corners = SafeArray::of_doubles(1, {f.x, f.y + halfW, f.z + halfD,  //
                                                  s.x, s.y + halfW, s.z + halfD,  //
                                                  s.x, s.y - halfW, s.z + halfD,  //
                                                  f.x, f.y - halfW, f.z + halfD,  //
                                                  f.x, f.y + halfW, f.z + halfD});
    // The count must stay in step with the fifteen doubles above, three for each point.
    const auto rectangle = polyline_through(factory, 5, corners);
    const auto cover = plane_bounded_by(factory, outputColl, rectangle.get());
    symbols::add_output(outputColl, u"OperTopSurface", cover.get());
}

void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, double headerHalf, double branch, double W,
                   double D) {
    // The ends lie on the header's centre line at z = 0; the other overload raises the cover by
    // D/2.
    const auto first = symbols::new_position(-headerHalf, 0, 0);
    const auto second = symbols::new_position(headerHalf, 0, 0);
    const auto branchEnd = symbols::new_position(0, 0, -branch);
    add_top_cover(factory, outputColl, first.get(), second.get(), W, D);
}

}  // namespace vtdown
