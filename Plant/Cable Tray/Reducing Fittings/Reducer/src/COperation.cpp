/*
 * Draws the closed outer volume of the reducer, with one variant for each construction that a PDB
 * code can select. Each variant builds a body object, which reads its values from arrayOfInputs as
 * it is constructed, then gives it the output names and lets it add the surfaces to the output
 * collection. Three variants share one helper and differ only in construction and names; the other
 * two use their body object directly. No ports are added here.
 */
#include "COperation.h"

#include <array>

#include "basCSredCableTray.h"

namespace sred {

namespace {

// The names of the envelope of codes 171, 175 and 219, two per stretch: the walls and bottom
// (the open tray outline swept or ruled), then the cover across their top.
using EnvelopeNames = std::array<const char16_t*, 6>;

void draw_envelope(IDispatch* outputColl, const VARIANT& arrayOfInputs, Construction construction,
                   const EnvelopeNames& n) {
    // Twelve doubles hold the largest outline used here, the four corners of the open tray at
    // three coordinates each; a top edge fills only the first six.
    StraightRunBody body(arrayOfInputs, outputColl, construction, PointArray::fixed(1, 12));
    body.add({{Stretch::Tangent1, Profile::Tray, n[0]},
              {Stretch::Tangent1, Profile::TopEdge, n[1]},
              {Stretch::Taper, Profile::Tray, n[2]},
              {Stretch::Taper, Profile::TopEdge, n[3]},
              {Stretch::Tangent2, Profile::Tray, n[4]},
              {Stretch::Tangent2, Profile::TopEdge, n[5]}});
}

}  // namespace

void COperation::RunPDB170(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB170", [&] {
        // The closed outline repeats its first corner, so it needs 5 x 3 = 15 doubles, against 12
        // for the open tray. The cover is thus part of each surface and needs no separate top
        // edge.
        ThirdsBody body(arrayOfInputs, m_OutputColl.get(), Profile::ClosedTray, 15);
        body.add_body(u"OperTangentPlate", u"OperReducer", u"OperTangentPlate2");
        // Must come last, since the taper and both tangent sections are built from these outlines.
        body.delete_outlines();
    });
}

void COperation::RunPDB171(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB171", [&] {
        draw_envelope(m_OutputColl.get(), arrayOfInputs, Construction::Tangents,
                      {u"OprTangentPlate1", u"OperTopTangentPlate1", u"Reducer", u"OprReducer", u"TangentPlate2",
                       u"OperTopTangentPlate2"});
    });
}

void COperation::RunPDB175(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB175", [&] {
        draw_envelope(m_OutputColl.get(), arrayOfInputs, Construction::Inset,
                      {u"OperTangentPlate1", u"OperTopTangentPlate1", u"OperReducer", u"OprReducer",
                       u"OperTangentPlate2", u"OperTopTangentPlate2"});
    });
}

void COperation::RunPDB219(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB219", [&] {
        draw_envelope(m_OutputColl.get(), arrayOfInputs, Construction::Angled,
                      {u"OperTangentPlate1", u"OperTangentPlate1_1", u"OperReducer", u"OprReducer",
                       u"OperTangentPlate2", u"OperTopTangentPlate2"});
    });
}

void COperation::RunPDB239(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB239", [&] {
        // The taper between the seats alone, whatever the port offset.
        StraightRunBody body(arrayOfInputs, m_OutputColl.get(), Construction::Seats, PointArray::fixed(1, 15));
        body.add({{Stretch::Taper, Profile::Tray, u"OperReducer"}, {Stretch::Taper, Profile::TopEdge, u"OprReducer1"}});
    });
}

}  // namespace sred
