/*
 * Draws the tee's body first and its ports after it. Codes that share the ten-edge outline go
 * through draw_filleted_body, whether the outline arrives with its edges made, as in run, or holds
 * geometry only, as in runPDB1. The variants for codes 163 and 199 leave the geometry to
 * ChamferedTee and BranchTee. Where names come from arrayOfOutputs, the order of the additions
 * decides which output gets which name.
 */
#include "CPhysical.h"

#include "BranchTee.h"
#include "ChamferedTee.h"
#include "TeeOutline.h"
#include "basCVTDownCableTray.h"

namespace vtdown {

namespace {

// The body of codes up to 1 and 71 to 77: the two side faces and the two inner walls, then
// the three ports on the end-face centres. The declared names are taken in order; the wall on
// port 2's side has the fixed name "CurvedSection2".
void draw_filleted_body(IDispatch* outputColl, const VARIANT& arrayOfOutputs, OutlineReads& reads, TeeOutline& outline,
                        OutlineForm form, com_ptr<host::PositionValue> port1Location) {
    // A braced list is evaluated left to right, so the first three names go to the front face, the
    // rear face and port 1's wall, and the next three to ports 1, 2 and 3. The second wall takes
    // no declared name, as that would shift each port's name by one.
    DeclaredNames<double> names(arrayOfOutputs);
    add_sides_and_walls(outline, outputColl, reads.W, form,
                        {names.namer(), names.namer(), names.namer(), fixed_name(u"CurvedSection2")});
    // Both walls are built by now, so the edges are no longer needed.
    outline.release_edges();
    add_ports(reads.part, outputColl, reads.offset, outline_ports(reads), {names.namer(), names.namer(), names.namer()},
              std::move(port1Location));
}

}  // namespace

void CPhysical::run(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    symbols::symbol_trap(u"Physical:", u"run", [&] {
        TeeDownRun::run(*this, m_outputcoll, arrayOfInputs, arrayOfOutputs, [&](RunReads& reads, TeeOutline& outline) {
            draw_filleted_body(m_outputcoll.get(), arrayOfOutputs, reads, outline, OutlineForm::Run, reads.spare);
        });
    });
}

void CPhysical::runPDB1(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    symbols::symbol_trap(u"Physical:", u"runPDB1", [&] {
        Pdb1Reads reads = read_for_pdb1(arrayOfInputs);
        TeeOutline outline = make_pdb1_outline(reads);
        // No edge exists yet at this point; the RunPDB1 form makes each face's edges just before
        // it adds that face.
        draw_filleted_body(m_outputcoll.get(), arrayOfOutputs, reads, outline, OutlineForm::RunPDB1, nullptr);
    });
}

void CPhysical::runPDB163(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    symbols::symbol_trap(u"Physical:", u"runPDB163", [&] {
        ChamferedTee tee(arrayOfInputs);
        // Has to come before the faces and walls: the faces are bounded by this outline and the
        // walls take their points from it.
        tee.make_outline(PI);
        DeclaredNames<std::int32_t> names(arrayOfOutputs);
        tee.add_faces_and_walls(m_outputcoll.get(),
                                {names.namer(), names.namer(), names.namer(), fixed_name(u"CurvedSection2")});
        add_ports(tee.part(), m_outputcoll.get(), tee.offset(), tee.ports(),
                  {names.namer(), names.namer(), names.namer()});
    });
}

void CPhysical::runPDB199(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(u"Physical:", u"runPDB199", [&] {
        BranchTee tee(arrayOfInputs);
        // Fixed names are used throughout this variant, so the order of the declared outputs has
        // no effect on it.
        tee.add_faces_and_port1_wall(m_outputcoll.get(), {fixed_name(u"FrontTeeSection"), fixed_name(u"RearTeeSection"),
                                                          fixed_name(u"CurvedSection")});
        add_named(m_outputcoll.get(), fixed_name(u"CurvedSection2"),
                  tee.wall(m_outputcoll.get(), 6, 8).as_unknown().get());
        tee.release_edges();
        add_ports(tee.part(), m_outputcoll.get(), tee.offset(), tee.ports(),
                  {fixed_name(u"CTTeePort1"), fixed_name(u"CTTeePort2"), fixed_name(u"CTTeePort3")});
    });
}

}  // namespace vtdown
