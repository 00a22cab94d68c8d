#include "ChamferedBranch.h"

#include <cmath>

#include "basGeom3d.h"

namespace sidebr {

using symbols::hcall;
using symbols::present;
namespace geom = symbols::basGeom3d;

namespace {

// The first point where `line` meets `other` (elements 0 to 2 of the array the host fills); a
// missing point fails.
Xyz first_intersection(const com_ptr<host::LineCurve>& line, host::LineCurve* other) {
    SAFEARRAY* raw = nullptr;
    std::int32_t found = 0;  // not read: the array's bounds say what came back
    const platform::HRESULT hr =
        line.as<host::CurveShape>()->IntersectWith(other, 1, &raw, 1, &found, geom::IntersectionTolerance);
    const SafeArray points = SafeArray::attach(raw);
    hcall(hr);
    return {points.get_double(0), points.get_double(1), points.get_double(2)};
}

com_ptr<host::PositionValue> position_at(const Xyz& p) { return symbols::new_position(p.x, p.y, p.z); }

// The same point mirrored in the plane x = 0.
Xyz mirrored(const Xyz& p) { return {-p.x, p.y, p.z}; }

}  // namespace

ChamferedBranch::ChamferedBranch(const VARIANT& arrayOfInputs, double PI) {
    part_ = symbols::input_part(arrayOfInputs);
    const auto data = symbols::part_data(part_);
    double aux1 = 0, aux2 = 0;
    geom::RetrieveCableTrayPortProperties(1, part_, W_, D_, aux1, aux2);
    double R = 0, T = 0;
    hcall(data->get_PartBendRadius(&R));
    hcall(data->get_PartTangentLength(&T));
    offset_ = symbols::read_port_offset(part_);

    factory_ = symbols::new_shape_factory();
    H_ = (R + T) + W_ / 2;
    V_ = (D_ / 2 + R) + T;
    matrix_ = symbols::create_host<host::TransformMatrix>(host::CLSID_TransformMatrix);
    headerEnd_ = symbols::new_position(-H_, 0, 0);

    // The chamfer touches the fillet of radius R between the header bottom z = -D/2 and the
    // branch side x = -W/2 at its 45-degree point q, in the back plane y = W/2.
    const double s = std::sin(PI / 4), c = std::cos(PI / 4);
    const Xyz q{-((H_ - T) - R * s), W_ / 2, -(D_ / 2 + (R - R * c))};
    const auto chamfer = unbounded_line(factory_.get(), q, {c, 0, -s});
    const auto headerBottom = unbounded_line(factory_.get(), {0, W_ / 2, -D_ / 2}, {-1, 0, 0});
    const auto branchSide = unbounded_line(factory_.get(), {-W_ / 2, W_ / 2, 0}, {0, 0, 1});
    X1_ = position_at(first_intersection(chamfer, headerBottom.get()));
    X2_ = position_at(first_intersection(chamfer, branchSide.get()));
    e_ = std::fabs(X1().x);
}

Xyz ChamferedBranch::X1() const { return symbols::coordinates(X1_.get()); }
Xyz ChamferedBranch::X2() const { return symbols::coordinates(X2_.get()); }

void ChamferedBranch::add_header_and_branch(IDispatch* outputColl, const std::array<Namer, 6>& names) {
    host::ShapeFactory* const factory = factory_.get();
    const double W = W_, D = D_, H = H_, V = V_, e = e_;
    {
        // The header bottom z = -D/2 with the opening that the branch and its chamfers cut into
        // it at the back; the array holds one spare number after the nine points.
        const double y0 = W / 2, y1 = W / 2 - D, z = -D / 2;
        const auto outline = polyline_through(factory, 9,
                                              flat_points({{-H, y0, z},
                                                           {-e, y0, z},
                                                           {-e, y1, z},
                                                           {e, y1, z},
                                                           {e, y0, z},
                                                           {H, y0, z},
                                                           {H, -y0, z},
                                                           {-H, -y0, z},
                                                           {-H, y0, z}},
                                                          1));
        add_named(outputColl, names[0], plane_bounded_by(factory, outputColl, outline.get()).get());
    }
    {
        // The header's back wall y = +W/2, then, from the same line moved to y = -W/2, its front
        // wall: the vertical edge at port 1's face swept along the whole header.
        const auto top = symbols::new_position(-H, W / 2, D / 2);
        const auto bottom = symbols::new_position(-H, W / 2, -D / 2);
        const auto edge = basGeom3d::PlaceTrLine(top, bottom);
        add_named(outputColl, names[1], projection(outputColl, edge.get(), {1, 0, 0}, H + H, true).get());
        hcall(edge->SetEndCoordinates(-H, -W / 2, D / 2, -H, -W / 2, -D / 2));
        add_named(outputColl, names[2], projection(outputColl, edge.get(), {1, 0, 0}, H + H, true).get());
    }
    // The branch walls: on each side the chamfer and the side down to the branch end, swept
    // from the back face across the depth D. The -X wall's points start the back face's outline.
    const Xyz x1 = X1(), x2 = X2();
    const Xyz foot{x2.x, x2.y, -V};
    {
        const SafeArray wall = flat_points({x1, x2, foot});
        const auto minusX = polyline_through(factory, 3, wall);
        backOutline_ = polyline_through(factory, 3, wall);
        add_named(outputColl, names[3], projection(outputColl, minusX.get(), {0, -1, 0}, D, true).get());
    }
    {
        const SafeArray wall = flat_points({mirrored(x1), mirrored(x2), mirrored(foot)});
        for (const Xyz& p : {mirrored(foot), mirrored(x2), mirrored(x1)})
            hcall(backOutline_->AppendPoint(p.x, p.y, p.z));
        const auto plusX = polyline_through(factory, 3, wall);
        add_named(outputColl, names[4], projection(outputColl, plusX.get(), {0, -1, 0}, D, true).get());
    }
    // The back face y = +W/2 below the header, bounded by both chamfers.
    hcall(backOutline_->AppendPoint(x1.x, x1.y, x1.z));
    add_named(outputColl, names[5], plane_bounded_by(factory, outputColl, backOutline_.get()).get());
}

void ChamferedBranch::add_front_cover(IDispatch* outputColl) {
    const auto cover = plane_bounded_by(factory_.get(), outputColl, backOutline_.get());
    hcall(matrix_->ResetToIdentity());
    const auto forward = symbols::new_vector(0, -2 * (D_ / 2), 0);
    hcall(matrix_->AddTranslation(forward.get()));
    hcall(cover->Transform(matrix_.get()));
    symbols::add_output(outputColl, u"OprBranchBackSurf1", cover.get());
}

void ChamferedBranch::add_top_cover(IDispatch* outputColl) {
    const double y = W_ / 2, z = D_ / 2;
    sidebr::add_top_cover(factory_.get(), outputColl, {{-H_, -y, z}, {-H_, y, z}}, {{H_, -y, z}, {H_, y, z}});
}

PortSpecs ChamferedBranch::ports() const {
    return {port_at({-H_, 0, 0}, {-1, 0, 0}, {0, 0, 1}),  //
            port_at({H_, 0, 0}, {1, 0, 0}, {0, 0, 1}),    //
            port_at({0, W_ / 2 - D_ / 2, -V_}, {0, 0, -1}, {0, -1, 0})};
}

}  // namespace sidebr
