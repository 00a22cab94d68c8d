/*
 * Draws the side branch's surfaces and then its three ports, naming outputs mostly from the
 * declared list. Ordinary codes reach the lambda in run with a ready body, while code 164 goes to
 * runPDB164. Both add surfaces before ports, matching the order of the declared rows.
 */
#include "CPhysical.h"

#include "ChamferedBranch.h"
#include "basCTVDownTSideBr.h"

namespace sidebr {

void CPhysical::run(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    run_side_branch(
        u"Physical:", m_OutputColl, arrayOfInputs, arrayOfOutputs, [&](SideBranchBody& body, IDispatch* outputColl) {
            DeclaredNames<double> names(arrayOfOutputs);
            {
                const auto factory = symbols::new_shape_factory();
                // The two bottom surfaces have no declared row, hence their fixed names; with a
                // single header side surface the other six match rows 1 to 6, leaving 7 to 9 for
                // the ports.
                body.add_surfaces(factory.get(), outputColl,
                                  {names.namer(), fixed_name(u"BottomSurfacePort1"), fixed_name(u"BottomSurfacePort2"),
                                   names.namer(), names.namer(), names.namer(), names.namer(), names.namer()});
            }
            add_ports(body.part(), outputColl, body.offset(), body.ports(), names.namer());
        });
}

void CPhysical::runPDB164(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
    symbols::symbol_trap(u"Physical:", u"runPDB164", [&] {
        IDispatch* const outputColl = m_OutputColl.get();
        ChamferedBranch branch(arrayOfInputs, PI);
        DeclaredNames<std::int32_t> names(arrayOfOutputs);
        const Namer next = names.namer();
        branch.add_header_and_branch(outputColl, {next, next, next, next, next, next});
        add_ports(branch.part(), outputColl, branch.offset(), branch.ports(), next);
    });
}

}  // namespace sidebr
