// The "Operation" aspect of the tee down: the envelope of the body's tray section with exactly
// its dimensions, closed by a cover over the header top; no ports, every output under a fixed
// name.
#pragma once

#include "CVTDownCableTray.h"
#include "TeeDownAspect.h"

namespace vtdown {

class COperation : public TeeDownAspect<COperation> {
public:
    static constexpr platform::IID default_interface = IID__COperation;

    // arrayOfOutputs is not read.
    symbols::AspectProcedure run;

private:
    friend struct TeeDownRun;
    symbols::AspectProcedure runPDB163, runPDB1, runPDB199;
};

}  // namespace vtdown
