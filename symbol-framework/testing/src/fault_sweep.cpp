#include "symbol_testing/fault_sweep.h"

#include <algorithm>
#include <string>

#include "platform/bstr.h"
#include "platform/variant.h"
#include "standin/definition.h"
#include "standin/host.h"
#include "standin/host_object.h"

namespace symbols::test {

std::int64_t sweep_host_failures(const std::function<Drawn()>& draw) {
    standin::clear_faults();
    const Drawn undisturbed = draw();
    const std::int64_t calls = standin::calls_made("*");
    const std::int64_t offsetReads = standin::calls_made("PartPortOffset");
    EXPECT_EQ(undisturbed.hr, platform::S_OK);
    const std::vector<std::string> all = undisturbed.names();
    // The bound comes from the undisturbed run. A run that stops at its failing call makes fewer
    // calls than that, so the count must not be taken again inside the loop.
    for (std::int64_t k = 1; k <= calls; ++k) {
        SCOPED_TRACE("host call " + std::to_string(k) + " of " + std::to_string(calls) + " failing");
        standin::clear_faults();
        standin::fail_call("*", static_cast<int>(k));
        const Drawn drawn = draw();
        // An output whose AddOutput call failed is not kept; every earlier one is.
        const std::int64_t addCalls = standin::calls_made("AddOutput");
        standin::clear_faults();
        if (drawn.hr == platform::S_OK) {
            // Only an ignored read of the port offset lets the request succeed.
            bool asWithoutOffset = false;
            // Finds which read was ignored: the drawing is repeated with a single port offset read
            // failing, the first, then the second and so on, until one gives the same outputs.
            for (std::int64_t read = 1; read <= offsetReads && !asWithoutOffset; ++read) {
                standin::fail_call("PartPortOffset", static_cast<int>(read));
                asWithoutOffset = draw().outputs == drawn.outputs;
                standin::clear_faults();
            }
            EXPECT_TRUE(asWithoutOffset) << "succeeded with a failing host call";
            continue;
        }
        EXPECT_EQ(drawn.hr, platform::E_FAIL);
        const std::vector<std::string> kept = drawn.names();
        // Keeps the prefix within `all`: if more was kept than the undisturbed drawing adds, the
        // comparison fails on length instead of reading past the end.
        const std::size_t common = std::min(kept.size(), all.size());
        EXPECT_EQ(kept, std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(common)));
        // If the third AddOutput fails, three calls were counted and two outputs kept, the lower
        // bound; if a later call fails, three are kept, the upper bound.
        EXPECT_GE(static_cast<std::int64_t>(kept.size()), addCalls - 1) << "lost an output added before the failure";
        EXPECT_LE(static_cast<std::int64_t>(kept.size()), addCalls);
    }
    return calls;
}

std::int64_t sweep_instanciate_failures(const DefinitionMaker& makeDefinition) {
    const auto connection = standin::make_connection();
    const platform::Bstr codeBase(u"code-base");
    const platform::Variant noParameters;
    // The definition is released on return, so the entity handed back is what can outlive the
    // call.
    const auto instanciate = [&](platform::HRESULT& hr) {
        const auto definition = makeDefinition();
        platform::com_ptr<platform::IDispatch> entity;
        hr = definition->InstanciateDefinition(codeBase.get(), &noParameters, connection.get(), entity.put());
        return entity;
    };
    const std::int64_t before = standin::live_objects();
    standin::clear_faults();
    platform::HRESULT hr = platform::E_UNEXPECTED;
    EXPECT_TRUE(instanciate(hr));
    EXPECT_EQ(hr, platform::S_OK);
    const std::int64_t calls = standin::calls_made("*");
    for (std::int64_t k = 1; k <= calls; ++k) {
        SCOPED_TRACE("host call " + std::to_string(k) + " of " + std::to_string(calls) + " failing");
        standin::clear_faults();
        standin::fail_call("*", static_cast<int>(k));
        EXPECT_FALSE(instanciate(hr));
        standin::clear_faults();
        EXPECT_EQ(hr, platform::E_FAIL);
        EXPECT_EQ(standin::live_objects(), before);
    }
    return calls;
}

}  // namespace symbols::test
