// The "Physical" aspect of the side branch: the fitting's body and its three cable tray ports.
#pragma once

#include "CTVDownTSideBr.h"
#include "SideBranchAspect.h"

namespace sidebr {

class CPhysical : public SideBranchAspect<CPhysical> {
public:
    static constexpr platform::IID default_interface = IID__CPhysical;

    // Draws codes up to 1, 83 and 85 itself and hands code 164 to its variant. The declared
    // outputs are named by position from arrayOfOutputs.
    void run(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);

private:
    friend class SideBranchAspect<CPhysical>;
    void runPDB164(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
};

}  // namespace sidebr
