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

    // Draws codes up to 1, 83 and 85 itself and hands code 164 to its variant; arrayOfOutputs
    // is only passed on.
    void run(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);

private:
    friend class SideBranchAspect<COperation>;
    void runPDB164(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
};

}  // namespace sidebr
