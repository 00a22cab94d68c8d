/*
 * Computes the filleted tee outline and draws its two side faces and two inner walls. Port centres
 * are formed from part values and inputs, stored in host positions and read back to give the
 * points of both faces. The edges between those points become host curves, which are chained into
 * face boundaries and wall profiles. The walls take their curves from the front loop, so its edges
 * must exist before either wall is added.
 */
#include "TeeOutline.h"

#include <utility>

namespace vtdown {

using symbols::hcall;
using symbols::basGeom3d::LengthTolerance;
using symbols::basGeom3d::LessOrEqualWithinTol;
using symbols::basGeom3d::MinimumTangentLength;

namespace {

// The points of one face; `side` is -1 for the front face, +1 for the rear.
FacePoints face_points(double side, double W, double D, const Xyz& P1, const Xyz& P2, const Xyz& P3, double T1,
                       double T2, double T3, bool port1FromFace) {
    const double y = side * (W / 2), halfD = D / 2;
    FacePoints f;
    f.aTop = {P1.x, P1.y + y, P1.z + halfD};
    f.aBottom = {P1.x, P1.y + y, P1.z - halfD};
    f.bTop = {P2.x, P2.y + y, P2.z + halfD};
    f.bBottom = {P2.x, P2.y + y, P2.z - halfD};
    f.cPort2Side = {P3.x - halfD, P3.y + y, P3.z};
    f.cPort1Side = {P3.x + halfD, P3.y + y, P3.z};
    // No radius is passed in; it follows from the port centres and tangents. With D = 0.1, R =
    // 0.2, all tangents 0.05 and ports at x = 0.3, x = -0.3 and z = -0.3, the (x, z) points are s2
    // = (-0.25, -0.05), e2 = (-0.05, -0.25) and k2 = (-0.25, -0.25), so both ends lie 0.2 from k2.
    f.s2 = {f.bBottom.x + T2, f.bBottom.y, f.bBottom.z};
    f.e2 = {f.cPort2Side.x, f.cPort2Side.y, f.cPort2Side.z + T3};
    f.k2 = {f.bBottom.x + T2, f.cPort2Side.y, f.cPort2Side.z + T3};
    // Port 1's bend starts where port 1's straight ends: the mirror image of port 2's bend
    // start, or T1 inside port 1's face when port 1 has a tangent of its own.
    const double x1 = port1FromFace ? f.aBottom.x - T1 : -f.s2.x;
    // With ports at x = 0.5 and -0.5, T1 = 0.1 and T2 = 0.05, mirroring would give x1 = 0.45, but
    // measuring from the face gives 0.4 and so a straight of length T1.
    f.s1 = {x1, f.s2.y, f.s2.z};
    // The branch end is mirrored in both cases. This relies on P3.x being 0, since only then does
    // -e2.x equal the x of cPort1Side and keep edge 7 vertical.
    f.e1 = {-f.e2.x, f.e2.y, f.e2.z};
    f.k1 = {x1, f.k2.y, f.k2.z};
    return f;
}

void set_position(host::PositionValue* position, double x, double y, double z) {
    hcall(position->SetCoordinates(x, y, z));
}

// The face's loop chained from its start bounds the plane through its bottom corner at port 1
// with normal +Y; the chain is deleted once it bounds the plane. Returns the normal.
com_ptr<host::VectorValue> add_face(const TeeOutline& outline, Face face, IDispatch* outputColl, const Namer& name) {
    const FacePoints& points = outline.geometry().face(face);
    const auto start = position_at(outline.geometry().loop_start(face));
    auto chain = symbols::basGeom3d::PlaceTrCString(start.get(), outline.loop(face));
    auto normal = symbols::new_vector(0, 1, 0);
    const auto plane = plane_through(outline.factory(), outputColl, points.aBottom, normal.get());
    hcall(plane->AttachBoundary(chain.get()));
    // Delete is called on the chain alone, after the plane has its boundary. The edge curves stay
    // in the outline's slots because the front ones are chained again for the walls.
    hcall(chain.as<host::GraphicObject>()->Delete());
    chain = nullptr;
    add_named(outputColl, name, plane.get());
    // The caller sweeps the walls along this same vector, which ties their direction to the face
    // normal.
    return normal;
}

// The wall's profile chained from `start` (which the chain moves to its end), swept along
// `direction` by W with end caps.
void add_wall(const TeeOutline& outline, Wall wall, host::PositionValue* start, IDispatch* outputColl,
              host::VectorValue* direction, double W, const Namer& name) {
    const auto chain = symbols::basGeom3d::PlaceTrCString(start, outline.wall_profile(wall));
    // The profile lies on the front face at y = -W/2, so a sweep of W along +Y ends at y = +W/2,
    // exactly on the rear face.
    const Variant surface = swept(outputColl, chain.get(), direction, W, true);
    add_named(outputColl, name, surface.as_unknown().get());
}

// The outline from the port centres as read back from the host.
TeeOutline outline_from(const OutlineReads& reads, double T1, double T2, double T3, bool port1FromFace) {
    // P1, P2 and P3 must already hold their coordinates. outline_ports later uses the same
    // position objects, so the ports sit on the outline's end faces.
    return TeeOutline(reads.factory,
                      TeeOutlineGeometry::make(reads.W, reads.D, symbols::coordinates(reads.P1.get()),
                                               symbols::coordinates(reads.P2.get()),
                                               symbols::coordinates(reads.P3.get()), T1, T2, T3, port1FromFace));
}

}  // namespace

// ---- geometry ----

TeeOutlineGeometry TeeOutlineGeometry::make(double W, double D, const Xyz& P1, const Xyz& P2, const Xyz& P3, double T1,
                                            double T2, double T3, bool port1FromFace) {
    return {face_points(-1, W, D, P1, P2, P3, T1, T2, T3, port1FromFace),
            face_points(+1, W, D, P1, P2, P3, T1, T2, T3, port1FromFace)};
}

EdgeDef TeeOutlineGeometry::edge(Face f, int n) const {
    const FacePoints& p = face(f);
    // Each edge starts where the one before it ends, and edge 10 returns to the start of edge 1.
    // Port 2's bend therefore runs from header to branch (s2 to e2), while port 1's runs from
    // branch to header (e1 to s1). Reversing one edge would break the chain.
    switch (n) {
        case 1: return {p.aTop, p.bTop, {}, false};
        case 2: return {p.bTop, p.bBottom, {}, false};
        case 3: return {p.bBottom, p.s2, {}, false};
        case 4: return {p.s2, p.e2, p.k2, true};
        case 5: return {p.e2, p.cPort2Side, {}, false};
        case 6: return {p.cPort2Side, p.cPort1Side, {}, false};
        case 7: return {p.cPort1Side, p.e1, {}, false};
        case 8: return {p.e1, p.s1, p.k1, true};
        case 9: return {p.s1, p.aBottom, {}, false};
        case 10: return {p.aBottom, p.aTop, {}, false};
        default: platform::throw_hresult(platform::E_INVALIDARG, "no such outline edge");
    }
}

// ---- host edges ----

TeeOutline::TeeOutline(com_ptr<host::ShapeFactory> factory, const TeeOutlineGeometry& geometry)
    : factory_(std::move(factory)), geometry_(geometry) {}

void TeeOutline::make_edge(Face f, int n, BendKind kind) {
    const EdgeDef e = geometry_.edge(f, n);
    // Only a bend drawn as an arc uses the centre. A bend drawn as a line joins the same two end
    // points directly, so the neighbouring straights fit either form.
    if (e.bend && kind == BendKind::Arc) {
        const auto start = position_at(e.from);
        const auto end = position_at(e.to);
        const auto centre = position_at(e.centre);
        slot(f, n) = symbols::basGeom3d::PlaceTrArcByCenter(start.get(), end.get(), centre.get());
    } else {
        slot(f, n) = line_between(factory_.get(), e.from, e.to);
    }
}

void TeeOutline::make_straight_edges() {
    for (Face f : {Face::Front, Face::Rear})
        for (int n : {1, 2, 3, 5, 6, 7, 9, 10}) make_edge(f, n, BendKind::Line);
}

void TeeOutline::make_bends(BendKind kind) {
    for (Face f : {Face::Front, Face::Rear})
        for (int n : {4, 8}) make_edge(f, n, kind);
}

void TeeOutline::make_face(Face f) {
    for (int n = 1; n <= kLoopEdges; ++n) make_edge(f, n, BendKind::Arc);
}

// The vector holds further references to the stored curves, not copies of the geometry. A slot
// whose edge has not been made yields a null pointer, so the edges must be made first.
std::vector<com_ptr<IUnknown>> TeeOutline::loop(Face f) const {
    std::vector<com_ptr<IUnknown>> edges;
    for (int n = 1; n <= kLoopEdges; ++n) edges.push_back(slot(f, n));
    return edges;
}

std::vector<com_ptr<IUnknown>> TeeOutline::wall_profile(Wall w) const {
    // Edges 7 to 9 run from port 3's face to port 1's, and edges 3 to 5 from port 2's face to port
    // 3's. wall_start returns the matching first point, so the two must change together.
    const int first = w == Wall::Port1Side ? 7 : 3;
    return {slot(Face::Front, first), slot(Face::Front, first + 1), slot(Face::Front, first + 2)};
}

// Drops this object's references only; afterwards loop and wall_profile return null pointers until
// the edges are made again.
void TeeOutline::release_edges() {
    for (auto& face : edges_)
        for (auto& edge : face) edge = nullptr;
}

// ---- the shared steps ----

Construction construction_for(std::int16_t code) {
    // Zero and negative codes also land here and go to runPDB1.
    if (code <= 1) return Construction::UpTo1;
    switch (code) {
        case 71:
        case 73:
        case 75:
        case 77: return Construction::Filleted;
        case 163: return Construction::Chamfered163;
        case 199: return Construction::Branch199;
        default: platform::throw_hresult(platform::E_FAIL, "PDB code not served");
    }
}

// When a code goes to a variant procedure, only the code from these reads is used: the variant
// receives the raw arrays and does its own reading. For the filleted codes the three port
// positions get their coordinates later, in make_run_outline.
RunReads read_for_run(const VARIANT& arrayOfInputs) {
    RunReads r;
    r.part = symbols::input_part(arrayOfInputs);
    double aux1 = 0, aux2 = 0;
    symbols::basGeom3d::RetrieveCableTrayPortProperties(1, r.part, r.W, r.D, aux1, aux2);
    r.P1 = symbols::create_host<host::PositionValue>(host::CLSID_PositionValue);
    r.P2 = symbols::create_host<host::PositionValue>(host::CLSID_PositionValue);
    r.P3 = symbols::create_host<host::PositionValue>(host::CLSID_PositionValue);
    r.factory = symbols::new_shape_factory();
    r.code = symbols::read_pdb_code_16(r.part);
    r.offset = symbols::read_port_offset(r.part);
    r.spare = symbols::create_host<host::PositionValue>(host::CLSID_PositionValue);
    return r;
}

TeeOutline make_run_outline(RunReads& reads, const VARIANT& arrayOfInputs) {
    const auto data = symbols::part_data(reads.part);
    const auto input = [&](std::int32_t index) { return symbols::input_double(arrayOfInputs, index); };
    const double halfD = reads.D / 2;
    double T1 = 0, T2 = 0, T3 = 0;
    // Codes 71 and 73 size each leg from the bend: its tangent, the bend radius and half the
    // depth. Codes 75 and 77 take the header length between the faces of ports 1 and 2, and the
    // branch length from the header top.
    const auto filleted_centres = [&](double R) {
        // T1, T2 and T3 are captured by reference, so each case must assign them before this call;
        // otherwise the legs would be formed with tangents of 0.
        set_position(reads.P1.get(), T1 + R + halfD, 0, 0);
        set_position(reads.P2.get(), -(T2 + R + halfD), 0, 0);
        set_position(reads.P3.get(), 0, 0, -(T3 + R + halfD));
    };
    const auto header_centres = [&](double HL, double B) {
        set_position(reads.P1.get(), HL / 2, 0, 0);
        set_position(reads.P2.get(), -HL / 2, 0, 0);
        // B counts from the header top at z = +D/2, while P3 counts from the axis. With B = 0.6
        // and D = 0.1, port 3 lies at z = -0.55, which is 0.6 below the top.
        set_position(reads.P3.get(), 0, 0, -(B - halfD));
    };
    switch (reads.code) {
        case 71: {
            const double R = part_value(data, &host::CableTrayPartData::get_PartBendRadius);
            T1 = T2 = T3 = part_value(data, &host::CableTrayPartData::get_PartTangentLength);
            filleted_centres(R);
            break;
        }
        case 73: {
            T1 = input(4);
            T2 = input(5);
            T3 = input(6);
            filleted_centres(part_value(data, &host::CableTrayPartData::get_PartBendRadius));
            break;
        }
        case 75: {
            const double HL = input(2);
            const double B = input(3);
            T1 = T2 = T3 = part_value(data, &host::CableTrayPartData::get_PartTangentLength);
            header_centres(HL, B);
            break;
        }
        case 77: {
            const double HL = input(2);
            const double B = input(3);
            T1 = input(4);
            T2 = input(5);
            T3 = input(6);
            header_centres(HL, B);
            break;
        }
        default: platform::throw_hresult(platform::E_FAIL, "PDB code not served by the filleted outline");
    }
    // A tangent of at most LengthTolerance (zero and negative ones included) becomes the
    // minimum tangent for the bends; the port centres keep the value given.
    for (double* t : {&T1, &T2, &T3})
        if (LessOrEqualWithinTol(*t, 0, LengthTolerance)) *t = MinimumTangentLength;

    // Only code 77 combines a fixed header length with separate tangents, so it alone measures
    // port 1's bend from port 1's face.
    TeeOutline outline = outline_from(reads, T1, T2, T3, reads.code == 77);
    outline.make_straight_edges();
    const std::int16_t code = symbols::read_pdb_code_16(reads.part);
    // Codes 75 and 77 set the header and branch lengths independently, so a bend's legs may
    // differ. With a header of 1, B = 0.6, D = 0.1 and tangents of 0.05, they are 0.4 along X and
    // 0.45 along Z; no arc about k2 meets both ends, and a straight line is drawn instead.
    if (code <= 1 || code == 71 || code == 73)
        outline.make_bends(BendKind::Arc);
    else if (code == 75 || code == 77)
        outline.make_bends(BendKind::Line);
    else
        platform::throw_hresult(platform::E_FAIL, "PDB code without a bend form");
    return outline;
}

Pdb1Reads read_for_pdb1(const VARIANT& arrayOfInputs) {
    Pdb1Reads r;
    r.part = symbols::input_part(arrayOfInputs);
    const auto data = symbols::part_data(r.part);
    r.R = part_value(data, &host::CableTrayPartData::get_PartBendRadius);
    r.T = part_value(data, &host::CableTrayPartData::get_PartTangentLength);
    r.offset = symbols::read_port_offset(r.part);
    // Only a tangent of exactly 0 is replaced, before anything is formed from it.
    if (r.T == 0) r.T = MinimumTangentLength;
    double aux1 = 0, aux2 = 0;
    symbols::basGeom3d::RetrieveCableTrayPortProperties(1, r.part, r.W, r.D, aux1, aux2);
    r.factory = symbols::new_shape_factory();
    const double halfD = r.D / 2;
    // The guarded T is already in these sums, so the bend keeps radius R exactly. For code 71 with
    // a tangent of 0, the guard comes after the centres and the radius becomes R minus the minimum
    // tangent.
    r.P1 = symbols::new_position((r.T + r.R) + halfD, 0, 0);
    r.P2 = symbols::new_position(-(halfD + (r.T + r.R)), 0, 0);
    r.P3 = symbols::new_position(0, 0, -(halfD + (r.T + r.R)));
    return r;
}

// One tangent serves all three legs, so mirroring port 2's bend is exact for port 1. The edges are
// left to add_sides_and_walls in its RunPDB1 form.
TeeOutline make_pdb1_outline(const Pdb1Reads& reads) {
    return outline_from(reads, reads.T, reads.T, reads.T, false);
}

void add_sides_and_walls(TeeOutline& outline, IDispatch* outputColl, double W, OutlineForm form,
                         const SideNames& names) {
    const bool faceByFace = form == OutlineForm::RunPDB1;
    // In the Run form nothing is made here, so the caller must already have made both the straight
    // edges and the bends.
    if (faceByFace) outline.make_face(Face::Front);
    const auto normal = add_face(outline, Face::Front, outputColl, names.front);
    if (faceByFace) outline.make_face(Face::Rear);
    add_face(outline, Face::Rear, outputColl, names.rear);

    const TeeOutlineGeometry& g = outline.geometry();
    auto start = position_at(g.wall_start(Wall::Port1Side));
    add_wall(outline, Wall::Port1Side, start.get(), outputColl, normal.get(), W, names.port1Wall);
    const Xyz b1 = g.wall_start(Wall::Port2Side);
    if (faceByFace)
        set_position(start.get(), b1.x, b1.y, b1.z);  // the chain moved it to its end
    else
        start = position_at(b1);
    // Uses the normal of the front face again; the one returned for the rear face is not needed.
    add_wall(outline, Wall::Port2Side, start.get(), outputColl, normal.get(), W, names.port2Wall);
}

// Reads the centres from the host positions, so it must follow the step that sets them. The header
// depth lies along Z and the branch depth along X, which is why port 3 has a different depth axis.
PortSpecs outline_ports(const OutlineReads& reads) {
    return {port_at(reads.P1.get(), {1, 0, 0}, {0, 0, 1}),   //
            port_at(reads.P2.get(), {-1, 0, 0}, {0, 0, 1}),  //
            port_at(reads.P3.get(), {0, 0, -1}, {-1, 0, 0})};
}

}  // namespace vtdown
