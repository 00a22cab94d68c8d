// The "Physical" aspect of the tee down: the fitting's body and its three cable tray ports.
#pragma once

#include "CVTDownCableTray.h"
#include "TeeDownAspect.h"

namespace vtdown {

class CPhysical : public TeeDownAspect<CPhysical> {
public:
    static constexpr platform::IID default_interface = IID__CPhysical;

    // The declared outputs are named by position from arrayOfOutputs.
    symbols::AspectProcedure run;

private:
    friend struct TeeDownRun;
    symbols::AspectProcedure runPDB163, runPDB1, runPDB199;
};

}  // namespace vtdown
