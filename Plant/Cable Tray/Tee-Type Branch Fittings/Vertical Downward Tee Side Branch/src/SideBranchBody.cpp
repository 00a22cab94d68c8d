/*
 * Turns the catalog part and the numeric inputs into the corner points of the body, then draws the
 * surfaces from those points. The reads come first and select the construction; the constructor
 * then fixes the points once, and the drawing and port methods are const and leave them as they
 * are. Neighbouring surfaces take their corners from the same stored points, so moving one point
 * moves every face that meets there.
 */
#include "SideBranchBody.h"

#include <utility>

#include "symbol_framework/basGeom3d.h"

namespace sidebr {

using symbols::hcall;
using symbols::present;
namespace geom = symbols::basGeom3d;

RunReads read_run(const VARIANT& arrayOfInputs) {
    RunReads r;
    r.part = symbols::input_part(arrayOfInputs);
    r.HL = symbols::input_double(arrayOfInputs, 2);
    r.B = symbols::input_double(arrayOfInputs, 3);
    const std::int16_t code = symbols::read_pdb_code_16(r.part);
    r.offset = symbols::read_port_offset(r.part);
    // Zero and negative codes take this path too. One catalog length serves all three legs, so a
    // tangent length of 0.05 gives T1 = T2 = T3 = 0.05.
    if (code <= 1 || code == 83) {
        double T = 0;
        hcall(symbols::part_data(r.part)->get_PartTangentLength(&T));
        r.T1 = r.T2 = r.T3 = T;
    } else if (code == 85) {
        r.T1 = symbols::input_double(arrayOfInputs, 4);
        r.T2 = symbols::input_double(arrayOfInputs, 5);
        r.T3 = symbols::input_double(arrayOfInputs, 6);
    } else if (code == 164) {
        // The tangents stay 0 here, since the chamfered construction takes its own lengths from
        // the part.
        r.selection = Selection::RunPDB164;
    } else {
        platform::throw_hresult(platform::E_FAIL, "no construction for this PDB code");
    }
    return r;
}

namespace {

// A tangent too short to draw is drawn MinimumTangentLength long.
double guarded(double T) {
    // Negative lengths are replaced as well. With T1 = 0 the corner G1b would fall on H1b, and the
    // bottom plane at port 1 would have no area.
    return geom::LessOrEqualWithinTol(T, 0, geom::LengthTolerance) ? geom::MinimumTangentLength : T;
}

}  // namespace

SideBranchBody::SideBranchBody(RunReads reads) : part_(std::move(reads.part)), offset_(reads.offset) {
    const double T1 = guarded(reads.T1);
    const double T2 = guarded(reads.T2);
    // T3 is kept because the tangent walls are swept by it later; T1 and T2 live on only in the G
    // corners.
    T3_ = guarded(reads.T3);

    double W1 = 0, D1 = 0, W3 = 0, D3 = 0, aux1 = 0, aux2 = 0;
    geom::RetrieveCableTrayPortProperties(1, part_, W1, D1, aux1, aux2);
    const double halfD1 = D1 / 2, halfW1 = W1 / 2;
    const Xyz backTop{0, halfW1, halfD1}, backBottom{0, halfW1, -halfD1};
    const Xyz frontBottom{0, -halfW1, -halfD1}, frontTop{0, -halfW1, halfD1};
    P1_ = {-reads.HL / 2, 0, 0};
    H1a_ = P1_ + backTop, H1b_ = P1_ + backBottom, H1c_ = P1_ + frontBottom, H1d_ = P1_ + frontTop;
    P2_ = {reads.HL / 2, 0, 0};
    H2a_ = P2_ + backTop, H2b_ = P2_ + backBottom, H2c_ = P2_ + frontBottom, H2d_ = P2_ + frontTop;
    // Tangents are measured inwards from each end face: with HL = 0.7 and T1 = 0.05, G1b lies at x
    // = -0.35 + 0.05 = -0.3.
    G1b_ = H1b_ + Xyz{T1, 0, 0}, G1c_ = H1c_ + Xyz{T1, 0, 0};
    G2b_ = H2b_ - Xyz{T2, 0, 0}, G2c_ = H2c_ - Xyz{T2, 0, 0};

    geom::RetrieveCableTrayPortProperties(3, part_, W3, D3, aux1, aux2);
    // The branch's back side lies in the header's back plane y = W1/2.
    P3_ = {0, halfW1 - D3 / 2, halfD1 - reads.B};
    // The back corners N0 and N3 get y = (W1/2 - D3/2) + D3/2 = W1/2, which keeps the back face
    // flat. If W3 and D3 are 0, all four corners coincide there.
    N0_ = P3_ + Xyz{-W3 / 2, D3 / 2, 0}, N1_ = P3_ + Xyz{-W3 / 2, -D3 / 2, 0};
    N2_ = P3_ + Xyz{W3 / 2, -D3 / 2, 0}, N3_ = P3_ + Xyz{W3 / 2, D3 / 2, 0};
    const Xyz up{0, 0, T3_};
    // With D1 = 0.1, B = 0.36 and T3 = 0.05 the end face lies at z = 0.05 - 0.36 = -0.31 and the
    // tangent top at -0.26.
    M0_ = N0_ + up, M1_ = N1_ + up, M2_ = N2_ + up, M3_ = N3_ + up;
}

void SideBranchBody::add_surfaces(host::ShapeFactory* factory, IDispatch* outputColl, const BodyNames& names) const {
    {
        // The front wall y = -W1/2: the front bottom edge swept along the front vertical edge at
        // port 1. The host may return the wall as several surfaces; each takes a name.
        const auto edge = line_between(factory, H1c_, H1d_);
        const auto bottom = line_between(factory, H1c_, H2c_);
        const auto rm = symbols::resource_manager(outputColl);
        com_ptr<host::SweepFactory> sweeps;
        hcall(present(factory)->GetSweepFactory(sweeps.put()));
        SAFEARRAY* first = nullptr;
        SAFEARRAY* second = nullptr;
        com_ptr<host::GeometryList> surfaces;
        const platform::HRESULT hr =
            present(sweeps)->SweepCurve(rm.get(), bottom.get(), edge.get(), 0, 0, &first, &second, 0, surfaces.put());
        // Whatever the host left in the two arrays is not read, only freed.
        const SafeArray firstHeld = SafeArray::attach(first), secondHeld = SafeArray::attach(second);
        // Checked only after both arrays have an owner, so that they are freed even when the
        // failure leaves this method.
        hcall(hr);
        std::int32_t count = 0;
        hcall(present(surfaces)->get_Count(&count));
        // The host's list counts from 1.
        for (std::int32_t i = 1; i <= count; ++i) {
            com_ptr<IUnknown> surface;
            hcall(surfaces->Item(i, surface.put()));
            add_named(outputColl, names.headerSide, surface.get());
        }
    }
    add_named(outputColl, names.bottomPort1, plane_through(factory, outputColl, {G1b_, G1c_, H1c_, H1b_}).get());
    add_named(outputColl, names.bottomPort2, plane_through(factory, outputColl, {G2b_, H2b_, H2c_, G2c_}).get());
    // One outline for header and branch together: along the top, down at port 2, along the bottom
    // to G2b, down to the tangent top, across it and back up to G1b. The points must stay in this
    // walking order or the boundary would cross itself.
    add_named(outputColl, names.backFace,
              plane_through(factory, outputColl, {H1a_, H2a_, H2b_, G2b_, M3_, M0_, G1b_, H1b_}).get());
    add_named(outputColl, names.left, plane_through(factory, outputColl, {G1b_, G1c_, M1_, M0_}).get());
    add_named(outputColl, names.right, plane_through(factory, outputColl, {G2b_, G2c_, M2_, M3_}).get());
    // The edges G2c-G1c and M2-M1 both run along X, so the four corners share a plane whatever the
    // sizes.
    add_named(outputColl, names.front, plane_through(factory, outputColl, {G2c_, M2_, M1_, G1c_}).get());
    // The four walls of the branch tangent, open at both ends.
    const auto outline = polyline_through(factory, 5, flat_points({N0_, N1_, N2_, N3_, N0_}));
    // N0 is repeated to close the outline, hence five points; sweeping it up by T3 ends exactly on
    // the M corners.
    add_named(outputColl, names.tangent3, projection(outputColl, outline.get(), {0, 0, 1}, T3_, false).get());
}

void SideBranchBody::add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl) const {
    // The qualifier is needed because this member hides the free function of the same name. Both
    // segments run from front to back, so the ruled surface is not twisted.
    sidebr::add_top_cover(factory, outputColl, {H1d_, H1a_}, {H2d_, H2a_});
}

PortSpecs SideBranchBody::ports() const {
    // These are the bare face centres; the port offset is applied later, when the ports are added.
    return {port_at(P1_, {-1, 0, 0}, {0, 0, 1}), port_at(P2_, {1, 0, 0}, {0, 0, 1}),
            port_at(P3_, {0, 0, -1}, {0, 1, 0})};
}

}  // namespace sidebr
