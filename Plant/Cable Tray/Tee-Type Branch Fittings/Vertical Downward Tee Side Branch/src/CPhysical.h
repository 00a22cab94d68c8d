// The "Physical" aspect of the side branch: the fitting's body and its three cable tray ports.
#pragma once

#include "CTVDownTSideBr.h"
#include "SideBranchAspect.h"

namespace sidebr {

class CPhysical : public SideBranchAspect<CPhysical> {
public:
    static constexpr platform::IID default_interface = IID__CPhysical;

    // The declared outputs are named by position from arrayOfOutputs.
    symbols::AspectProcedure run;

private:
    friend class SideBranchAspect<CPhysical>;
    symbols::AspectProcedure runPDB164;
};

}  // namespace sidebr
