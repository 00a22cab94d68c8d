// The tee down of PDB code 163: every leg A = R + T + D/2 long (port 1's face at x = -A, port 2's
// at x = +A, port 3's at z = -A), each inner corner cut by a straight 45-degree chamfer tangent
// to a circle of radius R. The side outline is an 11-point closed polyline on y = +W/2, copied to
// y = -W/2; the inner walls are open polylines swept along -Y, not capped. Both aspect classes
// draw it through this class.
#pragma once

#include <array>
#include <cstdint>

#include "TeeShapes.h"

namespace vtdown {

// Where the -X chamfer line is anchored: the point at 45 degrees on the circle of radius R
// about the bend centre (-(D/2 + R), W/2, -(D/2 + R)), on the side facing the inner corner.
Xyz chamfer_anchor(double A, double T, double R, double W, double D, double PI);

class ChamferedTee {
public:
    // Reads, in this order: the part, port 1's section, R, T, the port offset (failures
    // ignored); makes the shape factory and forms A. R and T are used as read.
    explicit ChamferedTee(const VARIANT& arrayOfInputs);

    // The -X chamfer from the intersections of its unbounded line with the header bottom and
    // the branch wall, and the side outline p0 to p10 (the +X chamfer mirrored in x = 0).
    void make_outline(double PI);

    // The side face on y = +W/2, and a second plane from the same outline moved to y = -W/2.
    com_ptr<host::PlaneSurface> side_face(IDispatch* outputColl) const;
    com_ptr<host::PlaneSurface> moved_side_face(IDispatch* outputColl) const;

    // Reads the outline's points back from the host (the walls are made from them).
    void read_outline_points();
    // The inner wall on the -X side (p1 to p4: the header bottom from port 1, the chamfer, the
    // branch wall down to port 3) or the +X side (p5 to p8), swept along -Y by W, not capped.
    enum class Side { MinusX, PlusX };
    Variant inner_wall(IDispatch* outputColl, Side side) const;

    // In this order: the side face, the moved side face, the outline's points read back, the
    // -X wall and the +X wall, each added under the next of `names`.
    void add_faces_and_walls(IDispatch* outputColl, const std::array<Namer, 4>& names);

    // Port 1 at -X, port 2 at +X, port 3 at -Z with its depth along +X.
    PortSpecs ports() const;
    // "OperTopSurface" over the whole header top.
    void add_top_cover(IDispatch* outputColl) const;

    com_ptr<host::CatalogPart>& part() { return part_; }
    double offset() const { return offset_; }

private:
    Xyz intersection(host::LineCurve* chamfer, host::LineCurve* other) const;

    com_ptr<host::CatalogPart> part_;
    double W_ = 0, D_ = 0, R_ = 0, T_ = 0, offset_ = 0, A_ = 0;
    com_ptr<host::ShapeFactory> factory_;
    com_ptr<host::PositionValue> port1End_, port3End_;
    com_ptr<host::PolylineCurve> outline_;
    SafeArray points_;
};

}  // namespace vtdown
