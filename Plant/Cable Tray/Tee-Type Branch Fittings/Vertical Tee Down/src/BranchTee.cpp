/*
 * Draws a chamfered tee from one side outline. The constructor reads the sizes and creates the
 * shared host objects, make_outline turns them into vertices, edges and a face chain, and the
 * faces and walls are built from those. The outline must exist before any face or wall is asked
 * for, and walls need the edges until release_edges.
 */
#include "BranchTee.h"

#include "host_interfaces/member_names.h"

namespace vtdown {

using symbols::hcall;
using symbols::basGeom3d::ChamferFraction;

// With B = 0.2 and D = 0.1, L = (0.4 + 0.1) / 2 = 0.25 and Z = 0.05 + 0.2 = 0.25.
BranchTeeSize BranchTeeSize::of(double B, double D) {
    return {ChamferFraction * B, (2 * B + D) / 2, D / 2 + B};
}

// The chamfers are at 45 degrees because they run B - C both ways: L - C - D/2 in x and Z - C -
// D/2 in z.
std::array<Xyz, 10> branch_tee_vertices(double W, double D, const BranchTeeSize& size) {
    const double C = size.C, L = size.L, Z = size.Z;
    const double y = -W / 2, halfD = D / 2;
    return {{{-L, y, halfD},
             {-L, y, -halfD},
             {-L + C, y, -halfD},
             {-halfD, y, -Z + C},
             {-halfD, y, -Z},
             {halfD, y, -Z},
             {halfD, y, -Z + C},
             {L - C, y, -halfD},
             {L, y, -halfD},
             {L, y, halfD}}};
}

BranchTee::BranchTee(const VARIANT& arrayOfInputs) {
    part_ = symbols::input_part(arrayOfInputs);
    symbols::part_data(part_);
    double aux1 = 0, aux2 = 0;
    symbols::basGeom3d::RetrieveCableTrayPortProperties(1, part_, W_, D_, aux1, aux2);
    size_ = BranchTeeSize::of(symbols::input_double(arrayOfInputs, 3), D_);
    offset_ = symbols::read_port_offset(part_);
    factory_ = symbols::new_shape_factory();
    start_ = symbols::create_host<host::PositionValue>(host::CLSID_PositionValue);
    vector_ = symbols::create_host<host::VectorValue>(host::CLSID_VectorValue);
}

// Call it once, since edges are appended and wall relies on edge n being at index n - 1. The
// modulo closes the outline: edge 10 ends at vertex 1.
void BranchTee::make_outline() {
    vertices_ = branch_tee_vertices(W_, D_, size_);
    for (int n = 1; n <= 10; ++n) edges_.push_back(line_between(factory_.get(), vertex(n), vertex(n % 10 + 1)));
    const Xyz& v1 = vertex(1);
    hcall(start_->SetCoordinates(v1.x, v1.y, v1.z));
    faceChain_ = symbols::basGeom3d::PlaceTrCString(start_.get(), edges_);
}

com_ptr<host::PlaneSurface> BranchTee::side_face(IDispatch* outputColl) const {
    return plane_bounded_by(factory_.get(), outputColl, faceChain_.get());
}

com_ptr<host::PlaneSurface> BranchTee::moved_side_face(IDispatch* outputColl) const {
    const auto matrix = symbols::create_host<host::TransformMatrix>(host::CLSID_TransformMatrix);
    const auto plane = plane_bounded_by(factory_.get(), outputColl, faceChain_.get());
    // The matrix is set to identity first so that it holds the translation by W alone.
    hcall(matrix->ResetToIdentity());
    hcall(vector_->SetCoordinates(0, W_, 0));
    hcall(matrix->AddTranslation(vector_.get()));
    Variant byRef(static_cast<IUnknown*>(matrix.get()));
    std::vector<Variant> args;
    args.push_back(Variant::byref(byRef));
    hcall(platform::try_invoke(platform::dispatch_of(plane).get(), host::names::Transform, platform::DISPATCH_METHOD,
                               args, nullptr));
    return plane;
}

// Both ends are inclusive: 2 to 4 takes three edges, V2 to V5. Although const, it overwrites the
// shared start position and vector, so each use sets them anew.
Variant BranchTee::wall(IDispatch* outputColl, int first, int last) const {
    const std::vector<com_ptr<IUnknown>> profile(edges_.begin() + (first - 1), edges_.begin() + last);
    const Xyz& start = vertex(first);
    hcall(start_->SetCoordinates(start.x, start.y, start.z));
    const auto chain = symbols::basGeom3d::PlaceTrCString(start_.get(), profile);
    hcall(vector_->SetCoordinates(0, 1, 0));
    return swept(outputColl, chain.get(), vector_.get(), W_, true);
}

// Builds its edge from the vertices, so it still works after release_edges.
Variant BranchTee::swept_edge(IDispatch* outputColl, int from, int to) const {
    const auto edge = line_between(factory_.get(), vertex(from), vertex(to));
    hcall(vector_->SetCoordinates(0, 1, 0));
    return swept(outputColl, edge.get(), vector_.get(), W_, true);
}

void BranchTee::add_faces_and_port1_wall(IDispatch* outputColl, const std::array<Namer, 3>& names) {
    make_outline();
    add_named(outputColl, names[0], side_face(outputColl).get());
    add_named(outputColl, names[1], moved_side_face(outputColl).get());
    add_named(outputColl, names[2], wall(outputColl, 2, 4).as_unknown().get());
}

void BranchTee::release_edges() {
    edges_.clear();
}

PortSpecs BranchTee::ports() const {
    return minus_x_tee_ports(size_.L, size_.Z);
}

void BranchTee::add_top_cover(IDispatch* outputColl) const {
    // The qualifier is needed because the member hides the free function of the same name.
    vtdown::add_top_cover(factory_.get(), outputColl, size_.L, size_.Z, W_, D_);
}

}  // namespace vtdown
