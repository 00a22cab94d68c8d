// The "Physical" aspect of the reducer: its body (a tangent section at each port and the taper
// between them; for code 239 the taper between the seats and a bottom plate beyond each) and
// its two cable tray ports.
#pragma once

#include "CSredCableTray.h"
#include "ReducerAspect.h"

namespace sred {

class CPhysical : public ReducerAspect<CPhysical> {
public:
    static constexpr platform::IID default_interface = IID__CPhysical;
    static constexpr std::u16string_view kObjectName = u"Physical:";

private:
    friend class ReducerAspect<CPhysical>;
    symbols::AspectProcedure RunPDB170, RunPDB171, RunPDB175, RunPDB219, RunPDB239;
};

}  // namespace sred
