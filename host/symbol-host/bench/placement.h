// One placed fitting drawn inside this process along the road symbol-host takes: the
// definition class created by programmatic id through the loader (so from the registry that
// SYMBOL_REGISTRY names), its definition instantiated on the stand-in host, and each aspect
// drawn by IJDUserSymbolServices_InvokeRepresentation into a new output collection.
// The benchmark and the soak check time and repeat it; the tests compare the program's
// output with it.
#pragma once

#include <map>
#include <string>

#include "host_interfaces/symbol_services.h"
#include "platform/com_ptr.h"
#include "platform/hresult.h"
#include "platform/safearray.h"
#include "standin/definition.h"
#include "standin/parts.h"

namespace placement {

// What one InvokeRepresentation left: its result code and the collection it filled.
struct Drawing {
    platform::HRESULT hr = platform::S_OK;
    platform::com_ptr<platform::IDispatch> collector;
};

class Definition {
public:
    // Creates the definition class of `progid` and has it instantiate its definition with
    // `code_base` as the code base; throws platform::ComError when either fails.
    Definition(const std::string& progid, const std::string& code_base);

    const standin::SymbolDeclaration& declaration() const { return declaration_; }

    // arrayOfInputs (1-based): a new catalog part made from `part`, then the declared
    // inputs' defaults, each replaced by the value of that name in `values`. A name the
    // definition does not declare throws std::invalid_argument.
    platform::SafeArray inputs(const standin::PartDescription& part,
                               const std::map<std::string, double>& values = {}) const;

    // Draws `aspect` with `arrayOfInputs` into a new output collection.
    Drawing draw(const std::string& aspect, platform::SafeArray& arrayOfInputs) const;

private:
    platform::com_ptr<host::IJDUserSymbolServices> services_;
    standin::SymbolDeclaration declaration_;
};

}  // namespace placement
