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

    // Draws codes 71, 73, 75 and 77 itself and hands codes up to 1, 163 and 199 to their
    // variants; arrayOfOutputs is not read.
    void run(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);

private:
    friend struct TeeDownRun;
    void runPDB163(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void runPDB1(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void runPDB199(const OutputColl& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
};

}  // namespace vtdown
