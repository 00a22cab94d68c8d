/*
 * Draws the side branch as surfaces closed by covers, without ports. run_side_branch reads the
 * inputs first: for the ordinary codes it builds a SideBranchBody and calls the lambda in run, and
 * for code 164 it calls back into runPDB164, which builds a ChamferedBranch from the same input
 * array. Neither route takes names from the declared outputs.
 */
#include "COperation.h"

#include "ChamferedBranch.h"
#include "basCTVDownTSideBr.h"

namespace sidebr {

void COperation::run(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    run_side_branch(u"Operation:", m_OutputColl, arrayOfInputs, arrayOfOutputs,
                    [](const SideBranchBody& body, IDispatch* outputColl) {
                        // The one shape factory serves the surfaces and the cover's lines.
                        const auto factory = symbols::new_shape_factory();
                        // The names fill BodyNames by position, so their order must follow that
                        // struct.
                        body.add_surfaces(factory.get(), outputColl,
                                          {fixed_name(u"OprHsideSurf"), fixed_name(u"OprBottomSurfacePort1"),
                                           fixed_name(u"OprBottomSurfacePort2"), fixed_name(u"OprBranchBase"),
                                           fixed_name(u"OprLeftInclSurf"), fixed_name(u"OprRightInclsurf"),
                                           fixed_name(u"OprFrontInclSurf"), fixed_name(u"OprTangent3")});
                        body.add_top_cover(factory.get(), outputColl);
                    });
}

void COperation::runPDB164(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT&) {
    symbols::symbol_trap(u"Operation:", u"runPDB164", [&] {
        IDispatch* const outputColl = m_OutputColl.get();
        ChamferedBranch branch(arrayOfInputs, PI);
        branch.add_header_and_branch(outputColl, {fixed_name(u"OprHeaderBotSurf"), fixed_name(u"OprHeaderSurf"),
                                                  fixed_name(u"OprHeaderSurf1"), fixed_name(u"OprBranchSideSurf"),
                                                  fixed_name(u"OprBranchSideSurf1"), fixed_name(u"OprBranchBackSurf")});
        // Has to follow add_header_and_branch, which builds and closes the back outline this cover
        // is made from.
        branch.add_front_cover(outputColl);
        branch.add_top_cover(outputColl);
    });
}

}  // namespace sidebr
