/*
 * Wraps the host's geometry factories so that the constructions can work with plain points and
 * directions. Points are flattened into an array for the host, and each host result is checked
 * before the next step uses it. Construction lines are only intermediates, while surfaces are made
 * under the resource manager taken from the output collection.
 */
#include "SideBranchShapes.h"

#include "symbol_framework/basGeom3d.h"

namespace sidebr {

using symbols::hcall;
using symbols::present;

namespace {

com_ptr<host::LineFactory> line_factory(host::ShapeFactory* factory) {
    com_ptr<host::LineFactory> lines;
    hcall(present(factory)->GetLineFactory(lines.put()));
    return lines;
}

com_ptr<host::PlaneFactory> plane_factory(host::ShapeFactory* factory) {
    com_ptr<host::PlaneFactory> planes;
    hcall(present(factory)->GetPlaneFactory(planes.put()));
    return planes;
}

}  // namespace

com_ptr<host::LineCurve> unbounded_line(host::ShapeFactory* factory, const Xyz& point, const Xyz& direction) {
    com_ptr<host::LineCurve> line;
    hcall(present(line_factory(factory))
              ->LineFromPointAndDirection(nullptr, point.x, point.y, point.z, direction.x, direction.y, direction.z,
                                          1.0, line.put()));
    // The chamfer line starts at its tangent point and heads down towards the branch, yet it must
    // also meet the header bottom above that point; a bounded segment would miss it.
    hcall(present(line)->put_Unbounded(platform::VARIANT_TRUE));
    return line;
}

SafeArray flat_points(const std::vector<Xyz>& points, std::uint32_t spare) {
    std::vector<double> flat;
    flat.reserve(3 * points.size() + spare);
    for (const Xyz& p : points) flat.insert(flat.end(), {p.x, p.y, p.z});
    // Nine points with one spare give 9 x 3 + 1 = 28 numbers, the last one 0.
    flat.resize(flat.size() + spare, 0.0);
    return SafeArray::of_doubles(0, flat);
}

com_ptr<host::PlaneSurface> plane_through(host::ShapeFactory* factory, IDispatch* outputColl,
                                          const std::vector<Xyz>& corners) {
    const SafeArray points = flat_points(corners);
    const auto rm = symbols::resource_manager(outputColl);
    const auto planes = plane_factory(factory);
    // A second pointer to the same array, needed because the host takes its address; `points`
    // remains the owner and must outlive the call.
    SAFEARRAY* raw = points.get();
    com_ptr<host::PlaneSurface> plane;
    // The count is of corners, not numbers: 4 for an array of 12.
    hcall(present(planes)->PlaneFromPoints(rm.get(), static_cast<std::int32_t>(corners.size()), &raw, plane.put()));
    return plane;
}

com_ptr<IUnknown> projection(IDispatch* outputColl, IUnknown* curve, const Xyz& direction, double length, bool capped) {
    const auto along = symbols::new_vector(direction.x, direction.y, direction.z);
    return symbols::basGeom3d::PlaceProjection(outputColl, curve, along.get(), length, capped).as_unknown();
}

void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl, const Segment& first, const Segment& second) {
    const auto firstLine = line_between(factory, first.from, first.to);
    const auto secondLine = line_between(factory, second.from, second.to);
    // Lines are ruled from start to start and end to end, so callers must give both segments the
    // same sense.
    const auto cover = symbols::ruled_between(factory, outputColl, firstLine.get(), secondLine.get(), true);
    symbols::add_output(outputColl, u"OprTopSurf", cover.get());
}

}  // namespace sidebr
