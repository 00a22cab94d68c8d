// Every host call of a request made to fail in turn: the request fails cleanly wherever the
// host fails it.
#pragma once

#include <functional>

#include "symbol_testing/requests.h"

namespace symbols::test {

// Draws `draw` once undisturbed (it must succeed), then once for each of the N host calls it
// made, with call k failing (k = 1..N). Each of those requests must fail with E_FAIL, keep the
// outputs it added before the failing call, in the order of the undisturbed drawing, and leave
// no host object alive (as `draw` of requests.h checks). A failing read of PartPortOffset is
// the one failure the libraries ignore: there the request must draw as a part without an
// offset draws. Returns N.
std::int64_t sweep_host_failures(const std::function<Drawn()>& draw);

// The same for InstanciateDefinition of the definition class that `makeDefinition` makes:
// with any of its host calls failing it gives E_FAIL and no entity, and leaves no host object
// alive. Returns the number of host calls swept.
std::int64_t sweep_instanciate_failures(const DefinitionMaker& makeDefinition);

}  // namespace symbols::test
