// The signature that an aspect class's `run` and its variant procedures share, so that an
// aspect class declares its procedures by name alone:
//     symbols::AspectProcedure run;
//     symbols::AspectProcedure runPDB1, runPDB163;
// and defines each with the parameters written out.
#pragma once

#include "symbol_framework/aspect.h"

namespace symbols {

// The output collection (the aspect's own reference for the call), then the caller's
// arrayOfInputs and arrayOfOutputs by reference.
using AspectProcedure = void(const OutputColl& outputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);

}  // namespace symbols
