// The output collection.

#include "standin/output.h"

#include <nlohmann/json.hpp>

#include "member_names.h"
#include "standin/geometry.h"
#include "standin/host_object.h"
#include "standin/parts.h"

namespace standin {

namespace {

using platform::DispArgs;
using platform::DispatchTable;
using platform::Variant;

// Callers fill the collection by member name through the dispatch table. Later collected_outputs
// casts the plain interface pointer back to this class and copies the list, which output_json and
// outputs_json turn into JSON. Nothing merges or replaces entries, so two adds under one name give
// two entries.
class OutputCollector final : public platform::implements<OutputCollector, platform::IDispatch>, public StandinObject {
public:
    STANDIN_OBJECT
    // "ResourceManager" (read): the collection's one resource manager. "AddOutput"(name,
    // object): keeps the object under that name, after those added before.
    static const DispatchTable<OutputCollector>& dispatch_members() {
        // Built on the first call and shared by all collectors, which is why the handlers take the
        // object as self and capture nothing.
        static const DispatchTable<OutputCollector> table{
            platform::dispatch_property<OutputCollector>(
                names::ResourceManager,
                [](OutputCollector& self, const DispArgs&, Variant& result) {
                    platform::check(host_call(names::ResourceManager, [&] {
                        result = Variant(static_cast<platform::IDispatch*>(self.resource_manager_.get()));
                    }));
                }),
            platform::dispatch_method<OutputCollector>(
                names::AddOutput, [](OutputCollector& self, const DispArgs& args, Variant&) {
                    platform::check(host_call(names::AddOutput, [&] {
                        args.expect(2);
                        // Both arguments are read into a local first, so a failure here leaves
                        // outputs_ as it was.
                        CollectedOutput output{args.text(0).utf8(), args.object(1)};
                        // Checked before the push, so every entry in outputs_ holds an object.
                        if (!output.object) platform::throw_hresult(platform::E_INVALIDARG, "no object to add");
                        self.outputs_.push_back(std::move(output));
                    }));
                }),
        };
        return table;
    }

    const std::vector<CollectedOutput>& outputs() const { return outputs_; }

private:
    // Made together with the collector, so every read hands out the same manager.
    platform::com_ptr<ResourceManager> resource_manager_ = platform::make_self<ResourceManager>();
    std::vector<CollectedOutput> outputs_;
};

}  // namespace

platform::com_ptr<platform::IDispatch> make_output_collector() { return platform::make_self<OutputCollector>(); }

std::vector<CollectedOutput> collected_outputs(platform::IUnknown* collector) {
    const OutputCollector* found = standin_cast<OutputCollector>(collector);
    // Any other object is an error here and is not treated as an empty collection.
    if (!found) platform::throw_hresult(platform::E_INVALIDARG, "not a host output collection");
    return found->outputs();
}

nlohmann::json output_json(const CollectedOutput& output) {
    nlohmann::json j{{"name", output.name}};
    // A port carries the flag in its own record; for other objects made_under_resource_manager has
    // to find it. Both branches write the same key.
    if (const auto port = placed_port(output.object.get())) {
        j["madeUnderResourceManager"] = port->made_under_resource_manager;
        // update overwrites keys already present, so port_json must not use "name".
        j.update(port_json(*port));
    } else {
        j["madeUnderResourceManager"] = made_under_resource_manager(output.object.get());
        j.update(to_json(output.object.get()));
    }
    return j;
}

nlohmann::json outputs_json(platform::IUnknown* collector) {
    // Starts as an array so that an empty collection gives [] and not null.
    nlohmann::json j = nlohmann::json::array();
    for (const auto& output : collected_outputs(collector)) j.push_back(output_json(output));
    return j;
}

}  // namespace standin
