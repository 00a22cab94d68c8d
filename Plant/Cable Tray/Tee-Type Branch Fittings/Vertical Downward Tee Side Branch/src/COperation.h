// The "Operation" aspect of the side branch: the envelope of the body's tray section with
// exactly its dimensions, closed by a cover over the header top; no ports, every output under
// a fixed name.
#pragma once

#include "CTVDownTSideBr.h"
#include "SideBranchAspect.h"

namespace sidebr {

class COperation : public SideBranchAspect<COperation> {
public:
    static constexpr platform::IID default_interface = IID__COperation;

    // arrayOfOutputs is only passed on.
    symbols::AspectProcedure run;

private:
    friend class SideBranchAspect<COperation>;
    symbols::AspectProcedure runPDB164;
};

}  // namespace sidebr
