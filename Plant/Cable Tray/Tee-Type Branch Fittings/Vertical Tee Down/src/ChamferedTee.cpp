/*
 * Builds the chamfered tee from one closed side outline that is symmetric about x = 0. The
 * constructor reads the dimensions, make_outline finds the chamfer corners by intersecting
 * construction lines in the host, and the faces are planes bounded by the result. The walls are
 * swept from points read back from that outline, so the calls have to run in the order
 * make_outline, read_outline_points, inner_wall; add_faces_and_walls takes care of the last two.
 */
#include "ChamferedTee.h"

#include <cmath>

namespace vtdown {

using symbols::hcall;

// With R = 300, T = 50 and D = 100, A is 400 and R * sin(PI / 4) is about 212.13, so x = -(400 -
// 50 - 212.13) = -137.87 and z = -(50 + 300 - 212.13) = -137.87. T cancels out because A contains
// it.
Xyz chamfer_anchor(double A, double T, double R, double W, double D, double PI) {
    return {-(A - T - R * std::sin(PI / 4)), W / 2, -(D / 2 + R - R * std::cos(PI / 4))};
}

namespace {

// An unbounded construction line through `point` along `direction`.
com_ptr<host::LineCurve> unbounded_line(host::ShapeFactory* factory, const Xyz& point, const Xyz& direction) {
    com_ptr<host::LineFactory> lines;
    hcall(factory->GetLineFactory(lines.put()));
    com_ptr<host::LineCurve> line;
    hcall(lines->LineFromPointAndDirection(nullptr, point.x, point.y, point.z, direction.x, direction.y, direction.z,
                                           1.0, line.put()));
    // The line is created with length 1, while the corners sought can lie far beyond that;
    // unbounding it lets the intersections be found there.
    hcall(line->put_Unbounded(platform::VARIANT_TRUE));
    return line;
}

Xyz mirrored_in_x(const Xyz& p) {
    return {-p.x, p.y, p.z};
}

}  // namespace

ChamferedTee::ChamferedTee(const VARIANT& arrayOfInputs) {
    part_ = symbols::input_part(arrayOfInputs);
    const auto data = symbols::part_data(part_);
    double aux1 = 0, aux2 = 0;
    // Only port 1's section is read, so all three legs share its width and depth. The two aux
    // values are not used.
    symbols::basGeom3d::RetrieveCableTrayPortProperties(1, part_, W_, D_, aux1, aux2);
    R_ = part_value(data, &host::CableTrayPartData::get_PartBendRadius);
    T_ = part_value(data, &host::CableTrayPartData::get_PartTangentLength);
    offset_ = symbols::read_port_offset(part_);
    factory_ = symbols::new_shape_factory();
    A_ = R_ + T_ + D_ / 2;
    port1End_ = symbols::new_position(-A_, 0, 0);
    port3End_ = symbols::new_position(0, 0, -A_);
}

Xyz ChamferedTee::intersection(host::LineCurve* chamfer, host::LineCurve* other) const {
    const auto shape = com_ptr<host::LineCurve>(chamfer).as<host::CurveShape>();
    SAFEARRAY* raw = nullptr;
    std::int32_t count = 0;
    const HRESULT hr = shape->IntersectWith(other, 1, &raw, 1, &count, symbols::basGeom3d::IntersectionTolerance);
    // The array is attached before the result is checked, so it already has an owner if hcall
    // throws.
    const SafeArray points = SafeArray::attach(raw);
    hcall(hr);
    // The first point; any further ones are ignored.
    return {points.get_double(0), points.get_double(1), points.get_double(2)};
}

void ChamferedTee::make_outline(double PI) {
    const double halfW = W_ / 2, halfD = D_ / 2;
    // The direction falls at 45 degrees towards the branch, at right angles to the radius through
    // the anchor, which makes the line a tangent. For R = 300, T = 50 and D = 100 it meets the
    // header bottom z = -50 at x = -225.74 (X1) and the branch wall x = -50 at z = -225.74 (X2).
    const auto chamfer = unbounded_line(factory_.get(), chamfer_anchor(A_, T_, R_, W_, D_, PI),
                                        {std::cos(PI / 4), 0, -std::sin(PI / 4)});
    const auto headerBottom = unbounded_line(factory_.get(), {0, halfW, -halfD}, {-1, 0, 0});
    const auto branchSide = unbounded_line(factory_.get(), {-halfD, halfW, 0}, {0, 0, 1});
    const Xyz X1 = intersection(chamfer.get(), headerBottom.get());
    const Xyz X2 = intersection(chamfer.get(), branchSide.get());

    const Xyz p0{-A_, halfW, halfD};
    const Xyz p1{p0.x, p0.y, -p0.z};
    const Xyz p4{-halfD, halfW, -A_};
    // The points run from port 1's top corner down, along the chamfer and to port 3. This order is
    // a contract with inner_wall, which picks its points by index.
    const SafeArray firstFive = SafeArray::of_doubles(0, {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, X1.x, X1.y, X1.z,  //
                                                          X2.x, X2.y, X2.z, p4.x, p4.y, p4.z});
    outline_ = polyline_through(factory_.get(), 5, firstFive);
    // The +X half is the mirror image of the -X half, back to p0.
    for (const Xyz& p :
         {mirrored_in_x(p4), mirrored_in_x(X2), mirrored_in_x(X1), mirrored_in_x(p1), mirrored_in_x(p0), p0})
        hcall(outline_->AppendPoint(p.x, p.y, p.z));
}

com_ptr<host::PlaneSurface> ChamferedTee::side_face(IDispatch* outputColl) const {
    return plane_bounded_by(factory_.get(), outputColl, outline_.get());
}

com_ptr<host::PlaneSurface> ChamferedTee::moved_side_face(IDispatch* outputColl) const {
    const auto plane = plane_bounded_by(factory_.get(), outputColl, outline_.get());
    const auto shift = symbols::new_vector(0, -W_, 0);
    // The plane is moved, not outline_, so the walls still start at y = +W/2 and their sweep by W
    // along -Y ends on this face.
    hcall(plane->Transform(translation_along(shift.get()).get()));
    return plane;
}

void ChamferedTee::read_outline_points() {
    std::int32_t count = 11;
    SAFEARRAY* raw = nullptr;
    const HRESULT hr = outline_->GetPoints(&count, &raw);
    points_ = SafeArray::attach(raw);
    hcall(hr);
}

// Needs points_ to be filled by read_outline_points. Each wall is four consecutive points of three
// coordinates, hence the twelve values.
Variant ChamferedTee::inner_wall(IDispatch* outputColl, Side side) const {
    // p1 to p4 are elements 3 to 14 of the outline's points, p5 to p8 elements 15 to 26.
    const std::int32_t first = side == Side::MinusX ? 3 : 15;
    std::vector<double> wall;
    for (std::int32_t i = 0; i < 12; ++i) wall.push_back(points_.get_double(first + i));
    const auto polyline = polyline_through(factory_.get(), 4, SafeArray::of_doubles(0, wall));
    const auto direction = symbols::new_vector(0, -1, 0);
    return swept(outputColl, polyline.get(), direction.get(), W_, false);
}

void ChamferedTee::add_faces_and_walls(IDispatch* outputColl, const std::array<Namer, 4>& names) {
    add_named(outputColl, names[0], side_face(outputColl).get());
    add_named(outputColl, names[1], moved_side_face(outputColl).get());
    read_outline_points();
    add_named(outputColl, names[2], inner_wall(outputColl, Side::MinusX).as_unknown().get());
    add_named(outputColl, names[3], inner_wall(outputColl, Side::PlusX).as_unknown().get());
}

PortSpecs ChamferedTee::ports() const {
    return minus_x_tee_ports(A_, A_);
}

void ChamferedTee::add_top_cover(IDispatch* outputColl) const {
    // The qualifier is required: inside the class the member of the same name hides the free
    // function.
    vtdown::add_top_cover(factory_.get(), outputColl, A_, A_, W_, D_);
}

}  // namespace vtdown
