// What the tee down's two aspect classes share: the class contract of the framework, the member
// PI, and the signature of `run` and of its variant procedures.
#pragma once

#include <cmath>

#include "symbol_framework/aspect.h"

namespace vtdown {

struct TeeDownRun;

using platform::VARIANT;
using symbols::OutputColl;

template <class Derived>
class TeeDownAspect : public symbols::AspectClass<Derived> {
public:
    // Set when the object is created; read by the variant for PDB code 163.
    double PI = 4 * std::atan(1.0);
};

}  // namespace vtdown
