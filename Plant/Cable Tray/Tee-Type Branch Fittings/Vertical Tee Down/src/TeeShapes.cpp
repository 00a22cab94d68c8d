/*
 * Small host-geometry helpers for the tee shapes: positions, translations, planes, sweeps, ports
 * and the cover over the header top. Points travel as plain coordinates and become host objects
 * here. Most results are handed back for the caller to bound or name, but add_top_cover adds its
 * surface to the outputs itself.
 */
#include "TeeShapes.h"

namespace vtdown {

using symbols::hcall;

com_ptr<host::PositionValue> position_at(const Xyz& p) {
    return symbols::new_position(p.x, p.y, p.z);
}

com_ptr<host::TransformMatrix> translation_along(host::VectorValue* by) {
    auto matrix = symbols::create_host<host::TransformMatrix>(host::CLSID_TransformMatrix);
    // The matrix starts from identity so that it holds the translation alone.
    hcall(matrix->ResetToIdentity());
    hcall(matrix->AddTranslation(by));
    return matrix;
}

// The plane gets no boundary and no output name here; add_face attaches a loop and then names it.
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

// Port 1 is on the -X side here, the opposite of outline_ports. `branch` counts from the header
// axis, not from its top.
PortSpecs minus_x_tee_ports(double headerHalf, double branch) {
    return {port_at({-headerHalf, 0, 0}, {-1, 0, 0}, {0, 0, 1}),  //
            port_at({headerHalf, 0, 0}, {1, 0, 0}, {0, 0, 1}),    //
            port_at({0, 0, -branch}, {0, 0, -1}, {1, 0, 0})};
}

void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, host::PositionValue* first,
                   host::PositionValue* second, double W, double D) {
    const Xyz f = symbols::coordinates(first);
    const Xyz s = symbols::coordinates(second);
    const double halfW = W / 2, halfD = D / 2;
    // Five points for four corners: the last repeats the first to close the rectangle. With ends
    // at x = -0.3 and 0.3, W = 0.3 and D = 0.1, it spans y = -0.15 to 0.15 at z = 0.05.
    SafeArray corners = SafeArray::of_doubles(1, {f.x, f.y + halfW, f.z + halfD,  //
                                                  s.x, s.y + halfW, s.z + halfD,  //
                                                  s.x, s.y - halfW, s.z + halfD,  //
                                                  f.x, f.y - halfW, f.z + halfD,  //
                                                  f.x, f.y + halfW, f.z + halfD});
    const auto rectangle = polyline_through(factory, 5, corners);
    const auto cover = plane_bounded_by(factory, outputColl, rectangle.get());
    symbols::add_output(outputColl, u"OperTopSurface", cover.get());
}

void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, double headerHalf, double branch, double W,
                   double D) {
    // The ends are symmetric about the origin, so the cover is twice headerHalf long.
    const auto first = symbols::new_position(-headerHalf, 0, 0);
    const auto second = symbols::new_position(headerHalf, 0, 0);
    const auto branchEnd = symbols::new_position(0, 0, -branch);
    add_top_cover(factory, outputColl, first.get(), second.get(), W, D);
}

}  // namespace vtdown
