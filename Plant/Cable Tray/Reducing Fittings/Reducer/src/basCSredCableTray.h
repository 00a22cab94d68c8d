// The reducer library's symbol module: its error raiser, at the exit of every error trap of the
// definition class and the aspect classes. It ignores its arguments and fails with E_FAIL.
#pragma once

#include "symbol_framework/errors.h"

namespace sred::basCSredCableTray {

using symbols::RaiseSymbolError;

}  // namespace sred::basCSredCableTray
