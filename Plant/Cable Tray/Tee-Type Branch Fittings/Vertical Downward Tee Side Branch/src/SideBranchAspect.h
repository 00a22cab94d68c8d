// What the side branch's two aspect classes share: the class contract of the framework, the
// member PI, and the way `run` starts: it reads the part and the inputs, then either hands the
// request to the object's own `runPDB164` or draws the body of codes up to 1, 83 and 85. Each
// aspect class (CPhysical, COperation) declares `run` and `runPDB164` as
// symbols::AspectProcedure, with SideBranchAspect as a friend.
#pragma once

#include <utility>

#include "SideBranchBody.h"
#include "symbol_framework/aspect.h"
#include "symbol_framework/basGeom3d.h"

namespace sidebr {

using platform::VARIANT;
using symbols::OutputColl;

template <class Derived>
class SideBranchAspect : public symbols::AspectClass<Derived> {
public:
    // Set when the object is created; read by the chamfered variant for PDB code 164.
    double PI = symbols::basGeom3d::PI;

protected:
    // The body of `run` under its trap (`object` names it, "Physical:" or "Operation:"): code 164
    // goes to Derived::runPDB164 with run's own three arguments; every other served code is drawn
    // by `drawBody`(body, output collection).
    template <class DrawBody>
    void run_side_branch(std::u16string_view object, const OutputColl& m_OutputColl, VARIANT& arrayOfInputs,
                         VARIANT& arrayOfOutputs, DrawBody&& drawBody) {
        symbols::symbol_trap(object, u"run", [&] {
            RunReads reads = read_run(arrayOfInputs);
            if (reads.selection == Selection::RunPDB164)
                return static_cast<Derived&>(*this).runPDB164(m_OutputColl, arrayOfInputs, arrayOfOutputs);
            SideBranchBody body(std::move(reads));
            drawBody(body, m_OutputColl.get());
        });
    }
};

}  // namespace sidebr
