// The filleted outline of the tee down: one tray section W wide and D deep along a straight
// header between ports 1 (+X) and 2 (-X), with a branch of the same section leaving the header
// bottom downwards (-Z) to port 3. Both side faces (front y = -W/2, rear y = +W/2) are bounded by
// the same closed loop of ten edges; on each side of the branch a bend (an arc of radius R, or a
// straight chamfer) joins the header bottom to the branch wall.
//
// TeeOutlineGeometry is the arithmetic alone; TeeOutline makes the edges on the host in the
// order a procedure needs; the functions at the end are the steps that `run` and `runPDB1` of
// both aspect classes share.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "TeeShapes.h"

namespace vtdown {

enum class Face { Front, Rear };
// The two inner walls: port 1's side of the branch (+X) and port 2's side (-X).
enum class Wall { Port1Side, Port2Side };
enum class BendKind { Arc, Line };

// The points of the outline on one side face.
struct FacePoints {
    Xyz aTop, aBottom;           // port 1 face: header top and bottom (a0, a1 in front; a3, a2 in the rear)
    Xyz bTop, bBottom;           // port 2 face (b0, b1; b3, b2)
    Xyz cPort2Side, cPort1Side;  // port 3 face (c0, c1; c3, c2)
    Xyz s2, e2, k2;              // port 2's bend: start on the header bottom, end on the branch wall, centre
    Xyz s1, e1, k1;              // port 1's bend
};

// One edge of a loop: a straight line from `from` to `to`, or a bend about `centre`.
struct EdgeDef {
    Xyz from, to, centre;
    bool bend = false;
};

inline constexpr int kLoopEdges = 10;

struct TeeOutlineGeometry {
    FacePoints front, rear;

    // W, D: the tray section; P1, P2, P3: the centres of the three end faces as read back from
    // the host; T2, T3: the tangents at ports 2 and 3 (after any guard), which place port 2's
    // bend. Port 1's bend is the mirror image of port 2's in x = 0, unless `port1FromFace`:
    // then it lies T1 inside port 1's face.
    static TeeOutlineGeometry make(double W, double D, const Xyz& P1, const Xyz& P2, const Xyz& P3, double T1,
                                   double T2, double T3, bool port1FromFace);

    const FacePoints& face(Face f) const { return f == Face::Front ? front : rear; }
    // Edge n (1 to 10) of the loop on `f`, in loop order from the header top at port 1:
    // header top, port 2 face, port 2 straight, port 2 bend, branch straight, port 3 face,
    // branch straight, port 1 bend, port 1 straight, port 1 face.
    EdgeDef edge(Face f, int n) const;
    // Where a loop's chain starts (the header top at port 1) and where a wall's chain starts
    // (port 3's face for port 1's side, port 2's face for port 2's side; on the front face).
    Xyz loop_start(Face f) const { return face(f).aTop; }
    Xyz wall_start(Wall w) const { return w == Wall::Port1Side ? front.cPort1Side : front.bBottom; }
};

// The outline's edges as host curves, all construction geometry.
class TeeOutline {
public:
    TeeOutline(com_ptr<host::ShapeFactory> factory, const TeeOutlineGeometry& geometry);

    const TeeOutlineGeometry& geometry() const { return geometry_; }
    host::ShapeFactory* factory() const { return factory_.get(); }

    // `run`'s order: the sixteen straight edges (front, then rear), and later the four bends
    // (F4, F8, F4r, F8r) as arcs or lines.
    void make_straight_edges();
    void make_bends(BendKind kind);
    // `runPDB1`'s order: the ten edges of one face in loop order, bends as arcs.
    void make_face(Face f);

    // The loop of a face (edges 1 to 10) and the profile of a wall (port 1's side: edges 7, 8,
    // 9; port 2's side: 3, 4, 5), as the very curve objects of the front loop.
    std::vector<com_ptr<IUnknown>> loop(Face f) const;
    std::vector<com_ptr<IUnknown>> wall_profile(Wall w) const;

    void release_edges();

private:
    void make_edge(Face f, int n, BendKind kind);
    com_ptr<IUnknown>& slot(Face f, int n) { return edges_[f == Face::Front ? 0 : 1][n - 1]; }
    const com_ptr<IUnknown>& slot(Face f, int n) const { return edges_[f == Face::Front ? 0 : 1][n - 1]; }

    com_ptr<host::ShapeFactory> factory_;
    TeeOutlineGeometry geometry_;
    std::array<std::array<com_ptr<IUnknown>, kLoopEdges>, 2> edges_;
};

// ---- the shared steps of `run` and `runPDB1` ----

// Which construction a 16-bit PDB code selects; any other code fails.
enum class Construction { UpTo1, Filleted, Chamfered163, Branch199 };
Construction construction_for(std::int16_t code);

// What a procedure that draws the outline holds from its reads: the part, port 1's section
// (W and D, 0 when the part has no port 1), the port offset (0 when it cannot be read), the
// shape factory and the three port-centre positions.
struct OutlineReads {
    com_ptr<host::CatalogPart> part;
    double W = 0, D = 0, offset = 0;
    com_ptr<host::ShapeFactory> factory;
    com_ptr<host::PositionValue> P1, P2, P3;
};

// What `run` of either aspect reads before it selects the construction, in this order: the
// part, port 1's section, the three port-centre positions and the shape factory, the PDB code,
// the port offset, and one further position object.
struct RunReads : OutlineReads {
    std::int16_t code = 0;
    com_ptr<host::PositionValue> spare;
};
RunReads read_for_run(const VARIANT& arrayOfInputs);

// Codes 71, 73, 75 and 77: reads the code's part values and inputs, sets the port centres,
// applies `run`'s tangent guard, and makes the outline's edges in `run`'s order (straight edges,
// the PDB code read again, then the bends).
TeeOutline make_run_outline(RunReads& reads, const VARIANT& arrayOfInputs);

// `run` of either aspect class: reads, hands codes up to 1, 163 and 199 to the aspect's variant
// procedures with its own three arguments, and draws codes 71 to 77 from the outline through
// `draw`(reads, outline). Any other code fails.
struct TeeDownRun {
    template <class Aspect, class Draw>
    static void run(Aspect& aspect, const com_ptr<IDispatch>& outputColl, VARIANT& arrayOfInputs,
                    VARIANT& arrayOfOutputs, Draw&& draw) {
        RunReads reads = read_for_run(arrayOfInputs);
        switch (construction_for(reads.code)) {
            case Construction::UpTo1: return aspect.runPDB1(outputColl, arrayOfInputs, arrayOfOutputs);
            case Construction::Chamfered163: return aspect.runPDB163(outputColl, arrayOfInputs, arrayOfOutputs);
            case Construction::Branch199: return aspect.runPDB199(outputColl, arrayOfInputs, arrayOfOutputs);
            case Construction::Filleted: break;
        }
        TeeOutline outline = make_run_outline(reads, arrayOfInputs);
        draw(reads, outline);
    }
};

// What `runPDB1` of either aspect reads, in this order: the part, R, T, the port offset, T's
// guard, port 1's section and the shape factory; then it sets the port centres.
struct Pdb1Reads : OutlineReads {
    double R = 0, T = 0;
};
Pdb1Reads read_for_pdb1(const VARIANT& arrayOfInputs);
// The outline of codes up to 1, its edges not yet made.
TeeOutline make_pdb1_outline(const Pdb1Reads& reads);

// The names of the four surfaces drawn from the outline.
struct SideNames {
    Namer front, rear, port1Wall, port2Wall;
};
// `run`: all edges already exist. `runPDB1`: the edges of each face are made just before that
// face, so the front face is added before any rear edge exists.
enum class OutlineForm { Run, RunPDB1 };

// Adds the front face (the plane through a1 with normal +Y, bounded by the front loop chained
// from a0), the rear face (through a2, the rear loop from a3), the wall on port 1's side and the
// wall on port 2's side (each profile chained from its start and swept along +Y by W, capped).
// The faces' chains are deleted once they bound their planes.
void add_sides_and_walls(TeeOutline& outline, IDispatch* outputColl, double W, OutlineForm form,
                         const SideNames& names);

// The ports of the outline's body: port 1 at P1 facing +X, port 2 at P2 facing -X, both with
// the depth along +Z; port 3 at P3 facing -Z with the depth along -X.
PortSpecs outline_ports(const OutlineReads& reads);

}  // namespace vtdown
