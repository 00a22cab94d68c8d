/*
 * Draws the operation envelope of the tee down, with one entry point per construction, each inside
 * symbol_trap. Each reads its inputs, makes an outline, adds faces and walls under fixed names,
 * then covers the header top. The two filleted variants share one helper and differ in outline
 * form and one wall name.
 */
#include "COperation.h"

#include "BranchTee.h"
#include "ChamferedTee.h"
#include "TeeOutline.h"
#include "basCVTDownCableTray.h"

namespace vtdown {

namespace {

// The envelope of codes up to 1 and 71 to 77: the two side faces, the two inner walls and the
// cover over the header from port 2's face to port 1's.
void draw_filleted_envelope(IDispatch* outputColl, OutlineReads& reads, TeeOutline& outline, OutlineForm form,
                            const char16_t* port1WallName) {
    // The names are matched by position: two side faces, then port 1's wall, then the other. The
    // edges may be released only after this call has made the walls.
    add_sides_and_walls(outline, outputColl, reads.W, form,
                        {fixed_name(u"OperFrontTeeSection"), fixed_name(u"OperRearTeeSection"),
                         fixed_name(port1WallName), fixed_name(u"OperCurvedSection2")});
    outline.release_edges();
    add_top_cover(outline.factory(), outputColl, reads.P1.get(), reads.P2.get(), reads.W, reads.D);
}

}  // namespace

void COperation::run(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    symbols::symbol_trap(u"Operation:", u"run", [&] {
        TeeDownRun::run(*this, m_outputcoll, arrayOfInputs, arrayOfOutputs, [&](RunReads& reads, TeeOutline& outline) {
            draw_filleted_envelope(m_outputcoll.get(), reads, outline, OutlineForm::Run, u"OperCurvedSection");
        });
    });
}

// The outputs array is left unnamed because the names are fixed in the code.
void COperation::runPDB1(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(u"Operation:", u"runPDB1", [&] {
        Pdb1Reads reads = read_for_pdb1(arrayOfInputs);
        TeeOutline outline = make_pdb1_outline(reads);
        draw_filleted_envelope(m_outputcoll.get(), reads, outline, OutlineForm::RunPDB1, u"OperCurvedSection1");
    });
}

void COperation::runPDB163(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(u"Operation:", u"runPDB163", [&] {
        ChamferedTee tee(arrayOfInputs);
        // The outline has to be made before the faces and walls that use it.
        tee.make_outline(PI);
        tee.add_faces_and_walls(m_outputcoll.get(),
                                {fixed_name(u"OperVerticalBranch1"), fixed_name(u"OperVerticalBranch2"),
                                 fixed_name(u"OperSidePlane1"), fixed_name(u"OperSidePlane2")});
        tee.add_top_cover(m_outputcoll.get());
    });
}

void COperation::runPDB199(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(u"Operation:", u"runPDB199", [&] {
        BranchTee tee(arrayOfInputs);
        IDispatch* outputColl = m_outputcoll.get();
        tee.add_faces_and_port1_wall(outputColl, {fixed_name(u"OperFrontTeeSection"), fixed_name(u"OperRearTeeSection"),
                                                  fixed_name(u"OperCurvedSection")});
        // Takes only V7 to V9, while port 1's wall runs V2 to V5 and includes its straight run at
        // port 3. The matching run on this side is added last, and this wall must precede
        // release_edges.
        add_named(outputColl, fixed_name(u"OperCurvedSection2"), tee.wall(outputColl, 7, 8).as_unknown().get());
        tee.release_edges();
        tee.add_top_cover(outputColl);
        // The straight run at port 3 on the +X side, from z = -Z to -Z + C at x = D/2.
        add_named(outputColl, fixed_name(u"OperBottomSidePlane"), tee.swept_edge(outputColl, 6, 7).as_unknown().get());
    });
}

}  // namespace vtdown
