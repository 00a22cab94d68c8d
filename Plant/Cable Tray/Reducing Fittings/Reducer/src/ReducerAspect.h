// What the reducer's two aspect classes share: the class contract of the framework and `run`,
// which reads the part's PDB code and hands its own three arguments, unchanged, to the private
// variant of the aspect class that serves the code.
#pragma once

#include <optional>
#include <string_view>

#include "ReducerBody.h"
#include "basCSredCableTray.h"
#include "symbol_framework/aspect.h"

namespace sred {

using symbols::OutputColl;

// `Aspect` (CPhysical or COperation) names its trap place in kObjectName and declares the
// private variants RunPDB170, RunPDB171, RunPDB175, RunPDB219 and RunPDB239 as
// symbols::AspectProcedure, with ReducerAspect<Aspect> as a friend. Its constructor does
// nothing.
template <class Aspect>
class ReducerAspect : public symbols::AspectClass<Aspect> {
public:
    // Codes 1 and below and 170 go to RunPDB170; 171, 175, 219 and 239 to their variants. Any
    // other code fails before anything is drawn.
    void run(const OutputColl& m_OutputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs) {
        symbols::symbol_trap(Aspect::kObjectName, u"run", [&] {
            const std::optional<Construction> construction = construction_for(read_pdb_code(arrayOfInputs));
            if (!construction) basCSredCableTray::RaiseSymbolError(Aspect::kObjectName, u"run", 0, u"", u"");
            Aspect& self = static_cast<Aspect&>(*this);
            switch (*construction) {
                case Construction::Thirds: return self.RunPDB170(m_OutputColl, arrayOfInputs, arrayOfOutputs);
                case Construction::Tangents: return self.RunPDB171(m_OutputColl, arrayOfInputs, arrayOfOutputs);
                case Construction::Inset: return self.RunPDB175(m_OutputColl, arrayOfInputs, arrayOfOutputs);
                case Construction::Angled: return self.RunPDB219(m_OutputColl, arrayOfInputs, arrayOfOutputs);
                case Construction::Seats: return self.RunPDB239(m_OutputColl, arrayOfInputs, arrayOfOutputs);
            }
        });
    }
};

}  // namespace sred
