// The tee down of PDB code 199, sized from the branch length B alone: each leg reaches B beyond
// the wall of the tray it leaves (port 1's face at x = -L, port 2's at x = +L with L = B + D/2,
// port 3's at z = -Z with Z = D/2 + B), and each inner corner is a straight 45-degree chamfer
// that leaves a straight run of ChamferFraction x B at every port end. The side outline is ten
// straight edges on y = -W/2, copied to y = +W/2; the inner walls are chains of those edges swept
// along +Y, capped. Both aspect classes draw it through this class.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "TeeShapes.h"

namespace vtdown {

// The lengths formed from B and the depth D: the straight run C at each port end, the header's
// half length L and the branch length Z.
struct BranchTeeSize {
    double C = 0, L = 0, Z = 0;
    static BranchTeeSize of(double B, double D);
};

// The ten vertices V1 to V10 of the side outline (index 0 to 9), on y = -W/2: port 1's end
// (top, bottom), the -X chamfer, port 3's end, the +X chamfer, port 2's end (bottom, top).
std::array<Xyz, 10> branch_tee_vertices(double W, double D, const BranchTeeSize& size);

class BranchTee {
public:
    // Reads, in this order: the part, port 1's section, B (arrayOfInputs element 3), the port
    // offset (failures ignored); makes the shape factory, the one start position of every
    // chain and the one vector of every translation and projection.
    explicit BranchTee(const VARIANT& arrayOfInputs);

    // The ten edges V1-V2 to V10-V1 and the face chain from V1.
    void make_outline();
    // The side face on y = -W/2, and a second plane from the same chain moved to y = +W/2 by
    // the late-bound "Transform".
    com_ptr<host::PlaneSurface> side_face(IDispatch* outputColl) const;
    com_ptr<host::PlaneSurface> moved_side_face(IDispatch* outputColl) const;
    // Edges `first` to `last` (edge n runs from Vn to Vn+1) chained from V`first` and swept
    // along +Y by W, capped.
    Variant wall(IDispatch* outputColl, int first, int last) const;
    // A new edge from V`from` to V`to`, swept along +Y by W, capped.
    Variant swept_edge(IDispatch* outputColl, int from, int to) const;
    // In this order: the outline, the side face, the moved side face and the wall on port 1's
    // side (edges 2 to 4 from V2), each added under the next of `names`.
    void add_faces_and_port1_wall(IDispatch* outputColl, const std::array<Namer, 3>& names);
    // Drops the edges once every wall is made.
    void release_edges();

    // Port 1 at -X, port 2 at +X, port 3 at -Z with its depth along +X.
    PortSpecs ports() const;
    // "OperTopSurface" over the whole header top.
    void add_top_cover(IDispatch* outputColl) const;

    com_ptr<host::CatalogPart>& part() { return part_; }
    double offset() const { return offset_; }

private:
    const Xyz& vertex(int n) const { return vertices_[static_cast<std::size_t>(n - 1)]; }

    com_ptr<host::CatalogPart> part_;
    double W_ = 0, D_ = 0, offset_ = 0;
    BranchTeeSize size_;
    com_ptr<host::ShapeFactory> factory_;
    com_ptr<host::PositionValue> start_;
    com_ptr<host::VectorValue> vector_;
    std::array<Xyz, 10> vertices_{};
    std::vector<com_ptr<IUnknown>> edges_;
    com_ptr<host::CurveChain> faceChain_;
};

}  // namespace vtdown
