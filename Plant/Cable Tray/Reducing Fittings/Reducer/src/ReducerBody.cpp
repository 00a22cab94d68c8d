/*
 * Computes where a cable tray reducer's tangent sections, taper and ports lie, and has the host
 * build them. A PDB code picks a Construction, whose reader fills a ReducerValues; ThirdsBody or
 * StraightRunBody then turns those numbers into outlines, surfaces and ports. Both draw through a
 * ReducerDrawing, which keeps the outline polylines alive while surfaces are made from them, and
 * both finish in add_port. Surfaces reach the output collection one by one as they are made, so a
 * failure part way leaves the earlier ones added.
 */
#include "ReducerBody.h"

#include <cmath>
#include <utility>

#include "symbol_framework/basGeom3d.h"

namespace sred {

using symbols::hcall;
using symbols::part_value;
using symbols::present;
namespace basGeom3d = symbols::basGeom3d;

// ---- which construction a PDB code selects ----

std::optional<Construction> construction_for(std::int32_t code) {
    // Zero and negative codes land here too, whereas 2 to 169 fall through to the switch and give
    // no construction.
    if (code <= 1) return Construction::Thirds;
    switch (code) {
        case 170: return Construction::Thirds;
        case 171: return Construction::Tangents;
        case 175: return Construction::Inset;
        case 219: return Construction::Angled;
        case 239: return Construction::Seats;
        default: return std::nullopt;
    }
}

std::int32_t read_pdb_code(const VARIANT& arrayOfInputs) {
    std::int32_t code = 0;
    hcall(symbols::part_data(symbols::input_part(arrayOfInputs))->get_PdbCode(&code));
    return code;
}

// ---- what a construction reads ----

void ReducerValues::read_port(std::int32_t index) {
    // The retrieval writes into depth_, which outlives the call, so port 1 must be read before
    // port 2 for D2 to fall back on D1. The two aux values are required by the call and dropped.
    double aux1 = 0, aux2 = 0;
    double& width = index == 1 ? W1 : W2;
    basGeom3d::RetrieveCableTrayPortProperties(index, part, width, depth_, aux1, aux2);
    (index == 1 ? D1 : D2) = depth_;
}

// W2 and D2 are still 0 in the result; ThirdsBody::add_body fills them before it draws port 2's
// side.
ReducerValues read_for_thirds(const VARIANT& arrayOfInputs) {
    ReducerValues v;
    v.part = symbols::input_part(arrayOfInputs);
    v.L = part_value(v.part, &host::CableTrayPartData::get_PartLength);
    v.P = symbols::read_port_offset(v.part);
    v.read_port(1);
    return v;
}

ReducerValues read_for_straight_run(const VARIANT& arrayOfInputs, Construction construction) {
    ReducerValues v;
    v.part = symbols::input_part(arrayOfInputs);
    v.read_port(1);
    v.read_port(2);
    // Values that a construction does not use keep their 0, for instance T under Angled. Thirds
    // reads nothing here and is rejected afterwards by the StraightRun constructor.
    switch (construction) {
        case Construction::Tangents:
        case Construction::Inset:
            v.T = part_value(v.part, &host::CableTrayPartData::get_PartTangentLength);
            v.L = part_value(v.part, &host::CableTrayPartData::get_PartLength);
            break;
        case Construction::Angled:
            v.T1 = symbols::input_double(arrayOfInputs, 2);
            v.A = symbols::input_double(arrayOfInputs, 3);
            v.L = part_value(v.part, &host::CableTrayPartData::get_PartLength);
            break;
        case Construction::Seats: v.S = symbols::input_double(arrayOfInputs, 4); break;
        case Construction::Thirds: break;
    }
    v.P = symbols::read_port_offset(v.part);
    return v;
}

// ---- the outlines of the tray section ----

std::vector<Xyz> profile_points(Profile profile, const Xyz& centre, double W, double D) {
    // With centre (1, 0, 0), W 0.6 and D 0.1, Tray gives (1, 0.3, 0.05), (1, 0.3, -0.05), (1,
    // -0.3, -0.05), (1, -0.3, 0.05). The order matters: the taper joins its two outlines point by
    // point, so both must start at the same corner and run the same way round.
    const double x = centre.x;
    const double yPlus = centre.y + W / 2, yMinus = centre.y - W / 2;
    const double top = centre.z + D / 2, bottom = centre.z - D / 2;
    switch (profile) {
        case Profile::Tray: return {{x, yPlus, top}, {x, yPlus, bottom}, {x, yMinus, bottom}, {x, yMinus, top}};
        case Profile::ClosedTray:
            return {{x, yPlus, top}, {x, yPlus, bottom}, {x, yMinus, bottom}, {x, yMinus, top}, {x, yPlus, top}};
        case Profile::TopEdge: return {{x, yPlus, top}, {x, yMinus, top}};
        case Profile::BottomEdge: return {{x, yPlus, bottom}, {x, yMinus, bottom}};
    }
    return {};
}

PointArray::PointArray(std::int32_t lbound, std::uint32_t elements, bool fitted)
    : array_(platform::VT_R8, lbound, elements), lbound_(lbound), fitted_(fitted) {}

PointArray PointArray::fixed(std::int32_t lbound, std::uint32_t elements) {
    return PointArray(lbound, elements, false);
}

PointArray PointArray::fitted(std::int32_t lbound) {
    // The array has no elements until the first fill gives it a size.
    return PointArray(lbound, 0, true);
}

// The result refers to this object's own array, so its contents last only until the next fill. A
// fixed array needs three elements for each point: 12 hold the four points of Tray, while
// ClosedTray takes 15.
const SafeArray& PointArray::fill(const std::vector<Xyz>& points) {
    if (fitted_) array_.redim(platform::VT_R8, lbound_, static_cast<std::uint32_t>(3 * points.size()));
    std::int32_t at = lbound_;
    for (const Xyz& p : points) {
        array_.put(at++, p.x);
        array_.put(at++, p.y);
        array_.put(at++, p.z);
    }
    return array_;
}

// ---- surfaces ----

ReducerDrawing::ReducerDrawing(IDispatch* outputColl, bool capped)
    : outputColl_(outputColl),
      capped_(capped),
      factory_(symbols::new_shape_factory()),
      direction_(symbols::create_host<host::VectorValue>(host::CLSID_VectorValue)) {}

// The pointer returned is borrowed: outlines_ holds the reference, and growth of that vector moves
// the com_ptrs but not the curves, so earlier pointers stay usable while this drawing lives.
IUnknown* ReducerDrawing::outline(PointArray& points, Profile profile, const Xyz& centre, double W, double D) {
    const std::vector<Xyz> corners = profile_points(profile, centre, W, D);
    const SafeArray& filled = points.fill(corners);
    outlines_.push_back(symbols::polyline_through(factory_.get(), static_cast<std::int32_t>(corners.size()), filled));
    return present(outlines_.back());
}

void ReducerDrawing::add_tangent(std::u16string_view name, IUnknown* curve, double dx, double length) {
    // The one direction vector is overwritten for each sweep. dx carries just the sense, 1 or -1,
    // and length the distance.
    hcall(direction_->SetCoordinates(dx, 0, 0));
    // A local copy is passed, so the flag for later surfaces cannot change through this call.
    bool capped = capped_;
    const platform::Variant surface = basGeom3d::PlaceProjection(outputColl_, curve, direction_.get(), length, capped);
    symbols::add_output(outputColl_, name, surface.as_unknown().get());
}

void ReducerDrawing::add_taper(std::u16string_view name, IUnknown* first, IUnknown* second) {
    const auto surface = symbols::ruled_between(factory_.get(), outputColl_, first, second, capped_);
    symbols::add_output(outputColl_, name, present(surface));
}

// The list is not emptied, so a second call would send Delete to the same polylines again. Call it
// after the last surface that needs them.
void ReducerDrawing::delete_outlines() {
    for (const auto& polyline : outlines_) hcall(polyline.as<host::GraphicObject>()->Delete());
}

// ---- ports ----

void add_port(com_ptr<host::CatalogPart>& part, IDispatch* outputColl, std::int32_t index,
              com_ptr<host::PositionValue> end, std::optional<double> offset, const symbols::Namer& name) {
    const symbols::PortSpec spec = symbols::port_at(end.get(), {index == 1 ? -1.0 : 1.0, 0, 0}, {0, 0, 1});
    // The offset is taken along the direction as the host reads it back.
    std::optional<symbols::PortOffset> moved;
    // An empty offset and an offset of 0 take different paths: 0 still produces a PortOffset. With
    // 0.05, port 1 at x = -1 faces -X and so moves to -0.95.
    if (offset) moved = symbols::PortOffset{*offset, symbols::PortOffset::Direction::ReadBack};
    symbols::add_end_face_port(part, outputColl, index, spec, moved, nullptr, name);
}

// ---- codes up to 1 and 170 ----

ThirdsBody::ThirdsBody(const VARIANT& arrayOfInputs, IDispatch* outputColl, Profile profile, std::uint32_t elements)
    : values_(read_for_thirds(arrayOfInputs)),
      h_(values_.L / 3),
      drawing_(outputColl, false),
      profile_(profile),
      points1_(PointArray::fixed(0, elements)),
      points2_(PointArray::fixed(0, elements)) {}

// With L = 3, h_ is 1: the first outline stands at -0.5 and is swept back to -1.5, the taper runs
// from -0.5 to 0.5, and the second outline is swept out to 1.5. Both tangent sections start from
// the taper's own outlines, so two polylines serve three surfaces.
void ThirdsBody::add_body(std::u16string_view tangent1, std::u16string_view taper, std::u16string_view tangent2) {
    const ReducerValues& v = values_;
    end1_ = symbols::new_position(-v.L / 2, 0, 0);
    const Xyz e1 = symbols::coordinates(end1_.get());
    IUnknown* const first = drawing_.outline(points1_, profile_, {e1.x + h_, e1.y, e1.z}, v.W1, v.D1);
    drawing_.add_tangent(tangent1, first, -1, h_);

    // v refers to values_, so W2 and D2 read here are visible through it below. If this read
    // fails, port 1's tangent section has already been added.
    values_.read_port(2);
    end2_ = symbols::new_position(v.L / 2, 0, 0);
    const Xyz e2 = symbols::coordinates(end2_.get());
    IUnknown* const second = drawing_.outline(points2_, profile_, {e2.x - h_, e2.y, e2.z}, v.W2, v.D2);
    drawing_.add_taper(taper, first, second);
    drawing_.add_tangent(tangent2, second, 1, h_);
}

void ThirdsBody::add_ports(const VARIANT& arrayOfOutputs) {
    IDispatch* const outputColl = drawing_.output_collection();
    symbols::DeclaredNames<double> names(arrayOfOutputs);
    // One namer spans both passes, so the name counter carries on from port 1 to port 2.
    const symbols::Namer next = names.namer();
    for (std::int32_t index : {1, 2}) {
        // The end positions come from add_body, which must run first, and they are given away
        // here, so the ports can be added once per body.
        com_ptr<host::PositionValue>& end = index == 1 ? end1_ : end2_;
        add_port(values_.part, outputColl, index, std::move(end), values_.P, next);
    }
}

// ---- the other codes ----

StraightRun::StraightRun(Construction construction, const ReducerValues& v)
    : construction_(construction), values_(&v), end_(0) {
    // With L = 2 and T = 0.3, Tangents puts the end at 1.3 and Inset at 1; Seats with S = 1 puts
    // it at 0.5.
    switch (construction) {
        case Construction::Tangents: end_ = v.L / 2 + v.T; break;
        case Construction::Inset: end_ = v.L / 2; break;
        case Construction::Angled:
            end_ = v.L / 2;
            // Half the width difference times tan(A), so A is measured from the Y axis. W1 = 0.6,
            // W2 = 0.4 and A = 0.3 give 0.1 * 0.3093, about 0.031; equal widths give 0.
            K_ = ((v.W1 - v.W2) / 2) * std::tan(v.A);
            break;
        case Construction::Seats: end_ = v.S / 2; break;
        case Construction::Thirds: platform::throw_hresult(platform::E_FAIL, "not a straight-run construction");
    }
}

// The sweep starts at the outer end and stops where taper_from() begins, so the two formulas must
// change together. For Seats with S = 1 and P = 0.05 the plate runs from -0.55 to the seat at
// -0.5.
StraightRun::Tangent StraightRun::tangent1() const {
    const ReducerValues& v = *values_;
    switch (construction_) {
        case Construction::Angled: return {-end_, v.T1};
        case Construction::Seats: return {-end_ - v.P, v.P};
        default: return {-end_, v.T};
    }
}

double StraightRun::taper_from() const {
    const ReducerValues& v = *values_;
    switch (construction_) {
        case Construction::Tangents: return -v.L / 2;
        case Construction::Inset: return -v.L / 2 + v.T;
        case Construction::Angled: return -v.L / 2 + v.T1;
        default: return -end_;
    }
}

double StraightRun::taper_to() const {
    const ReducerValues& v = *values_;
    switch (construction_) {
        case Construction::Tangents: return v.L / 2;
        case Construction::Inset: return v.L / 2 - v.T;
        // With L = 2, T1 = 0.5 and K_ = 0.031 the taper ends at -0.469. tangent2() sweeps back
        // from 1 by 1.469 and meets it there.
        case Construction::Angled: return (-v.L / 2 + v.T1) + K_;
        default: return end_;
    }
}

StraightRun::Tangent StraightRun::tangent2() const {
    const ReducerValues& v = *values_;
    switch (construction_) {
        case Construction::Angled: return {end_, (v.L - v.T1) - K_};
        case Construction::Seats: return {end_ + v.P, v.P};
        default: return {end_, v.T};
    }
}

std::optional<double> StraightRun::port_offset() const {
    // For Seats, P has already been used as the length of the bottom plates, so it does not move
    // the ports as well.
    if (construction_ == Construction::Seats) return std::nullopt;
    return values_->P;
}

// run_ keeps the address of values_, so values_ has to be declared, and thereby filled, before it;
// a copied body would still point into the original's values, hence the deleted copy operations.
StraightRunBody::StraightRunBody(const VARIANT& arrayOfInputs, IDispatch* outputColl, Construction construction,
                                 PointArray points)
    : values_(read_for_straight_run(arrayOfInputs, construction)),
      run_(construction, values_),
      drawing_(outputColl, true),
      points_(std::move(points)) {}

void StraightRunBody::add(const std::vector<StretchRow>& rows) {
    const ReducerValues& v = values_;
    for (const StretchRow& row : rows) {
        // A plate of length P would have practically no extent here, so its row is skipped before
        // any outline is made.
        if (row.onlyWithOffset && basGeom3d::EqualWithinTol(v.P, 0, basGeom3d::LengthTolerance)) continue;
        switch (row.stretch) {
            case Stretch::Tangent1: {
                const StraightRun::Tangent t = run_.tangent1();
                IUnknown* const section = drawing_.outline(points_, row.profile, {t.at, 0, 0}, v.W1, v.D1);
                drawing_.add_tangent(row.name, section, 1, t.length);
                break;
            }
            case Stretch::Taper: {
                // Both outlines pass through the same points_ array, so the first polyline is
                // created before the second fill overwrites the coordinates.
                IUnknown* const first = drawing_.outline(points_, row.profile, {run_.taper_from(), 0, 0}, v.W1, v.D1);
                IUnknown* const second = drawing_.outline(points_, row.profile, {run_.taper_to(), 0, 0}, v.W2, v.D2);
                drawing_.add_taper(row.name, first, second);
                break;
            }
            case Stretch::Tangent2: {
                const StraightRun::Tangent t = run_.tangent2();
                IUnknown* const section = drawing_.outline(points_, row.profile, {t.at, 0, 0}, v.W2, v.D2);
                // Swept inward from the outer end, unlike ThirdsBody, which sweeps its tangent
                // sections outward from the taper.
                drawing_.add_tangent(row.name, section, -1, t.length);
                break;
            }
        }
    }
}

void StraightRunBody::add_ports() {
    IDispatch* const outputColl = drawing_.output_collection();
    const char16_t* const names[] = {u"PNoz1", u"PNoz2"};
    for (std::int32_t index : {1, 2}) {
        // Positions are made afresh from port_end(), so the ports do not depend on which rows were
        // drawn.
        auto end = symbols::new_position(index == 1 ? -run_.port_end() : run_.port_end(), 0, 0);
        add_port(values_.part, outputColl, index, std::move(end), run_.port_offset(),
                 symbols::fixed_name(names[index - 1]));
    }
}

}  // namespace sred
