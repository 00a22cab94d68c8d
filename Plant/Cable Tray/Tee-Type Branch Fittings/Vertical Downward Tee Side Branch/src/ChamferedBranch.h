// The side branch of PDB code 164, drawn by `runPDB164` of both aspects and sized from the
// catalog part alone: the tray section W x D of port 1 for all three legs, the header
// 2 x (R + T + W/2) long, the branch reaching R + T + D/2 below the header axis, and the two
// inner corners where the branch meets the header bottom cut by 45-degree chamfers tangent to
// a circle of radius R (PartBendRadius).
//
// Frame: that of the side branch (SideBranchBody.h). The header's faces lie at y = +W/2
// (back) and y = -W/2 (front), its bottom at z = -D/2, its top is open; the branch is W wide
// along X and D deep along Y (from y = W/2 - D to W/2), points to -Z and is open at the front.
#pragma once

#include <array>

#include "SideBranchShapes.h"

namespace sidebr {

class ChamferedBranch {
public:
    // Reads the part (port 1's section, R, T and the port offset), makes the shape factory and
    // the value objects, and finds the chamfer's ends X1 (on the header bottom) and X2 (on the
    // branch side) on the -X side by intersecting unbounded lines. `PI` is the aspect object's.
    ChamferedBranch(const VARIANT& arrayOfInputs, double PI);

    // The six surfaces, named in this order: the header bottom with the branch opening, the
    // header's back and front walls, the branch walls on the -X and +X sides (each a chamfer
    // and a side), and the branch's back face bounded by both chamfers.
    void add_header_and_branch(IDispatch* outputColl, const std::array<Namer, 6>& names);
    // "OprBranchBackSurf1": a copy of the back face moved D forward to close the branch front.
    void add_front_cover(IDispatch* outputColl);
    // "OprTopSurf": the cover over the header top.
    void add_top_cover(IDispatch* outputColl);
    // The three ports on the end-face centres; port 3's depth runs from the back to the open
    // front (-Y).
    PortSpecs ports() const;

    com_ptr<host::CatalogPart>& part() { return part_; }
    double offset() const { return offset_; }

private:
    Xyz X1() const;
    Xyz X2() const;

    com_ptr<host::CatalogPart> part_;
    double W_ = 0, D_ = 0;  // port 1's section: W across the header, D its depth
    double offset_ = 0;
    double H_ = 0;  // half the header length: the end faces lie at x = -H and x = +H
    double V_ = 0;  // the branch length: its end face lies at z = -V
    double e_ = 0;  // half the width of the opening the branch and its chamfers cut into the header bottom
    com_ptr<host::ShapeFactory> factory_;
    com_ptr<host::TransformMatrix> matrix_;   // moves the front cover
    com_ptr<host::PositionValue> headerEnd_;  // (-H, 0, 0), kept as the construction has it
    com_ptr<host::PositionValue> X1_, X2_;
    com_ptr<host::PolylineCurve> backOutline_;  // the back face's outline, closed by add_header_and_branch
};

}  // namespace sidebr
