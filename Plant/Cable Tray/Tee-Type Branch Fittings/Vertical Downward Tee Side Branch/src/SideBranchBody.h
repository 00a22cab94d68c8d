// The side branch drawn by `run` of both aspects for PDB codes up to 1, 83 and 85: a straight
// header between ports 1 and 2, and below it a branch flush with the header's back side that
// ends in port 3, joined to the header bottom through three inclined faces.
//
// Frame: origin at the header's centre; X along the header from port 1 (-X) to port 2 (+X); Y
// across it, +Y being the back side the branch is flush with; Z up. The header is HL long, W1
// wide (Y) and D1 deep (Z), open at the top. The branch is W3 wide along X and D3 deep along
// Y; its end face (port 3) lies B below the header top and its straight tangent is T3 long.
#pragma once

#include <cstdint>

#include "SideBranchShapes.h"

namespace sidebr {

// What `run` reads before the body is drawn, and the construction its PDB code selects.
enum class Selection {
    Body,       // up to 1, 83 and 85: the body below, drawn by `run`
    RunPDB164,  // 164: the chamfered variant
};
struct RunReads {
    com_ptr<host::CatalogPart> part;
    double HL = 0;  // HeaderLength (arrayOfInputs 2)
    double B = 0;   // TeeBranchLength (arrayOfInputs 3): from the header top to port 3's face
    double offset = 0;
    Selection selection = Selection::Body;
    double T1 = 0, T2 = 0, T3 = 0;  // the tangents as read; only for the body
};

// Takes the part and reads HL, B, the PDB code (narrowed to 16 bits) and the port offset
// (0 when it cannot be read), then selects by the code: up to 1 and 83 take all three tangents
// from PartTangentLength, 85 from arrayOfInputs 4 to 6, 164 goes to the variant; any other
// code fails before anything is drawn.
RunReads read_run(const VARIANT& arrayOfInputs);

// The names of the body's surfaces, in the order they are added. The header side wall takes
// one name per surface that the host's sweep returns.
struct BodyNames {
    Namer headerSide, bottomPort1, bottomPort2, backFace, left, right, front, tangent3;
};

class SideBranchBody {
public:
    // Guards the three tangents (at most 1e-7 becomes MinimumTangentLength), then reads the
    // sections of ports 1 and 3 and forms the points.
    explicit SideBranchBody(RunReads reads);

    // The eight surfaces, made through `factory`: the header's front wall (swept), the header
    // bottom under each tangent, the flat back face, the left, right and front inclined faces
    // and the four walls of the branch tangent.
    void add_surfaces(host::ShapeFactory* factory, IDispatch* outputColl, const BodyNames& names) const;
    // "OprTopSurf": the cover over the header top, between its two end faces.
    void add_top_cover(host::ShapeFactory* factory, IDispatch* outputColl) const;
    // The three ports on the end-face centres; port 3's depth runs along +Y.
    PortSpecs ports() const;

    com_ptr<host::CatalogPart>& part() { return part_; }
    double offset() const { return offset_; }

private:
    com_ptr<host::CatalogPart> part_;
    double offset_;
    double T3_;
    Xyz P1_, P2_, P3_;
    Xyz H1a_, H1b_, H1c_, H1d_;  // end face 1: back top, back bottom, front bottom, front top
    Xyz H2a_, H2b_, H2c_, H2d_;  // end face 2, the same order
    Xyz G1b_, G1c_, G2b_, G2c_;  // the header's bottom corners at the ends of tangents 1 and 2
    Xyz N0_, N1_, N2_, N3_;      // the branch end face: back left, front left, front right, back right
    Xyz M0_, M1_, M2_, M3_;      // the same corners at the top of the branch tangent
};

}  // namespace sidebr
