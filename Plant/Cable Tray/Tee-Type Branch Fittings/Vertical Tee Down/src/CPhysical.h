// The "Physical" aspect of the tee down: the fitting's body and its three cable tray ports.
#pragma once

#include "CVTDownCableTray.h"
#include "TeeDownAspect.h"

namespace vtdown {

class CPhysical : public TeeDownAspect<CPhysical> {
public:
    static constexpr platform::IID default_interface = IID__CPhysical;

    // Draws codes 71, 73, 75 and 77 itself and hands codes up to 1, 163 and 199 to their
    // variants. The declared outputs are named by position from arrayOfOutputs.
    void run(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);

private:
    friend struct TeeDownRun;
    void runPDB163(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void runPDB1(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void runPDB199(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
};

}  // namespace vtdown
