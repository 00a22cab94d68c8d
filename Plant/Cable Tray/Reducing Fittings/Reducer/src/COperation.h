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
    symbols::AspectProcedure RunPDB170, RunPDB171, RunPDB175, RunPDB219, RunPDB239;
};

}  // namespace sred
