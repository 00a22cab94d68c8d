#include "CPhysical.h"

#include "basCSredCableTray.h"

namespace sred {

namespace {

// Codes 171, 175 and 219: port 1's tangent section, the taper and port 2's tangent section, all
// of the open tray outline, then the two ports moved by P into the body.
void draw_tangent_body(IDispatch* outputColl, const VARIANT& arrayOfInputs, Construction construction) {
    StraightRunBody body(arrayOfInputs, outputColl, construction, PointArray::fixed(1, 12));
    body.add({{Stretch::Tangent1, Profile::Tray, u"TangentPlate1"},
              {Stretch::Taper, Profile::Tray, u"Reducer"},
              {Stretch::Tangent2, Profile::Tray, u"TangentPlate2"}});
    body.add_ports();
}

}  // namespace

void CPhysical::RunPDB170(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    symbols::symbol_trap(kObjectName, u"RunPDB170", [&] {
        ThirdsBody body(arrayOfInputs, m_OutputColl.get(), Profile::Tray, 12);
        body.add_body(u"TangentPlate1", u"Reducer", u"TangentPlate2");
        body.add_ports(arrayOfOutputs);
        body.delete_outlines();
    });
}

void CPhysical::RunPDB171(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB171",
                         [&] { draw_tangent_body(m_OutputColl.get(), arrayOfInputs, Construction::Tangents); });
}

void CPhysical::RunPDB175(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB175",
                         [&] { draw_tangent_body(m_OutputColl.get(), arrayOfInputs, Construction::Inset); });
}

void CPhysical::RunPDB219(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB219",
                         [&] { draw_tangent_body(m_OutputColl.get(), arrayOfInputs, Construction::Angled); });
}

void CPhysical::RunPDB239(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(kObjectName, u"RunPDB239", [&] {
        // The port offset lengthens the body beyond each seat by a flat plate at the tray
        // bottom; the ports sit on the seats.
        StraightRunBody body(arrayOfInputs, m_OutputColl.get(), Construction::Seats, PointArray::fitted(1));
        body.add({{Stretch::Tangent1, Profile::BottomEdge, u"TangentPlate1", true},
                  {Stretch::Taper, Profile::Tray, u"Reducer"},
                  {Stretch::Tangent2, Profile::BottomEdge, u"TangentPlate2", true}});
        body.add_ports();
    });
}

}  // namespace sred
