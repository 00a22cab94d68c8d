#include "placement.h"

#include <stdexcept>

#include "platform/bstr.h"
#include "platform/error.h"
#include "platform/runtime.h"
#include "platform/variant.h"
#include "standin/host.h"
#include "standin/output.h"

namespace placement {

using platform::Bstr;
using platform::com_ptr;
using platform::SafeArray;
using platform::Variant;

Definition::Definition(const std::string& progid, const std::string& code_base) {
    // Comes first, so that the host classes are registered before any code of the definition runs.
    standin::register_host_classes();
    services_ = platform::create<host::IJDUserSymbolServices>(progid);
    const Variant no_parameters;
    const auto connection = standin::make_connection();
    com_ptr<platform::IDispatch> entity;
    platform::check(services_->InstanciateDefinition(Bstr::from_utf8(code_base).get(), &no_parameters,
                                                     connection.get(), entity.put()));
    declaration_ = standin::declaration_of(entity.get());
}

SafeArray Definition::inputs(const standin::PartDescription& part, const std::map<std::string, double>& values) const {
    std::vector<double> defaults;
    std::size_t used = 0;
    for (const auto& input : declaration_.inputs) {
        // The part is not a number and takes the first element of the array below.
        if (input.part) continue;
        const auto given = values.find(input.name);
        if (given != values.end()) ++used;
        defaults.push_back(given != values.end() ? given->second
                                                 : input.default_value ? input.default_value->value : 0.0);
    }
    // Each match was counted, so a shortfall means an unknown name: two values of which one is
    // declared give 1 against 2.
    if (used != values.size()) throw std::invalid_argument("a value for an input the definition does not declare");

    SafeArray array(platform::VT_VARIANT, 1, static_cast<std::uint32_t>(defaults.size() + 1));
    array.put(1, Variant(standin::make_catalog_part(part).as<platform::IDispatch>()));
    // With two numbers the array has three elements: the part at 1 and the numbers at 2 and 3.
    for (std::size_t i = 0; i < defaults.size(); ++i) array.put(static_cast<std::int32_t>(i + 2), defaults[i]);
    return array;
}

Drawing Definition::draw(const std::string& aspect, SafeArray& arrayOfInputs) const {
    Drawing drawing;
    drawing.collector = standin::make_output_collector();
    // The callee gets the address of the array pointer and may change it, so ownership is given up
    // before the call and taken back from whatever the pointer holds afterwards.
    platform::SAFEARRAY* array = arrayOfInputs.detach();
    drawing.hr = services_->InvokeRepresentation(nullptr, Bstr::from_utf8(aspect).get(), drawing.collector.get(), &array);
    arrayOfInputs = SafeArray::attach(array);
    return drawing;
}

}  // namespace placement
