// What the tee down's two aspect classes share: the class contract of the framework and the
// member PI. Each aspect class (CPhysical, COperation) declares, as symbols::AspectProcedure,
// `run` and the variants runPDB1, runPDB163 and runPDB199, with TeeDownRun as a friend: `run`
// draws codes 71, 73, 75 and 77 itself and, through TeeDownRun, hands codes up to 1, 163 and
// 199 to their variants.
#pragma once

#include "symbol_framework/aspect.h"
#include "symbol_framework/basGeom3d.h"

namespace vtdown {

struct TeeDownRun;

using platform::VARIANT;
using symbols::OutputColl;

template <class Derived>
class TeeDownAspect : public symbols::AspectClass<Derived> {
public:
    // Set when the object is created; read by the variant for PDB code 163.
    double PI = symbols::basGeom3d::PI;
};

}  // namespace vtdown
