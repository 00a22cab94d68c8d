// The "Operation" aspect of the reducer: the envelope of the body's tray section with exactly
// its dimensions, closed at the top; no ports, every output under a fixed name.
#pragma once

#include "CSredCableTray.h"
#include "ReducerAspect.h"

namespace sred {

class COperation : public ReducerAspect<COperation> {
public:
    static constexpr platform::IID default_interface = IID__COperation;
    static constexpr std::u16string_view kObjectName = u"Operation:";

private:
    friend class ReducerAspect<COperation>;
    void RunPDB170(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void RunPDB171(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void RunPDB175(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void RunPDB219(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
    void RunPDB239(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
};

}  // namespace sred
