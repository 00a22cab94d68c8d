// The aspect-class contract: a creatable class whose default dual interface has one member,
// `run`(m_outputcoll, arrayOfInputs, arrayOfOutputs), reached by name. A fitting's CPhysical
// and COperation derive from AspectClass and define
//     void run(const com_ptr<IDispatch>& m_outputcoll, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);
//     static constexpr platform::IID default_interface = ...;   // _CPhysical / _COperation
// `run` receives the output collection (its own reference for the call) and the caller's two
// array variants by reference; a failure inside it reaches the caller as E_FAIL.
#pragma once

#include "platform/implements.h"
#include "symbol_framework/errors.h"
#include "symbol_framework/host_access.h"

namespace symbols {

// `run` and the variant procedures take the output collection (the aspect's own reference for
// the call), then the caller's arrayOfInputs and arrayOfOutputs by reference.
using OutputColl = com_ptr<IDispatch>;
// Their shared signature, so that an aspect class declares its procedures by name alone
// (`symbols::AspectProcedure run, runPDB1, runPDB163;`) and defines each with the parameters
// written out.
using AspectProcedure = void(const OutputColl& outputColl, VARIANT& arrayOfInputs, VARIANT& arrayOfOutputs);

template <class Derived>
class AspectClass : public platform::implements<Derived, IDispatch> {
public:
    static const platform::DispatchTable<Derived>& dispatch_members() {
        static const platform::DispatchTable<Derived> table{platform::dispatch_method<Derived>(
            u"run", [](Derived& self, const platform::DispArgs& args, Variant&) {
                // The arguments are read under the trap too: a wrong number or kind fails with E_FAIL.
                request_trap(u"", u"run", [&] {
                    args.expect(3);
                    const com_ptr<IDispatch> outputColl = platform::VariantView(args[0]).as_dispatch();
                    self.run(outputColl, args[1], args[2]);
                });
            })};
        return table;
    }

    void* query_extra(const platform::IID& iid) noexcept {
        return iid == Derived::default_interface ? static_cast<IDispatch*>(this) : nullptr;
    }

    // The class factory's creator.
    static HRESULT create(const platform::IID& iid, void** object) noexcept {
        return platform::make_and_query<Derived>(iid, object);
    }
};

}  // namespace symbols
