// The stand-in host's output collection: the object an aspect receives as its output
// collector, reached by name only ("ResourceManager" and "AddOutput"), keeping every output
// handed to it in order.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace standin {

// One output as "AddOutput" received it.
struct CollectedOutput {
    std::string name;  // UTF-8
    platform::com_ptr<platform::IUnknown> object;
};

// A new, empty output collection with its own resource manager.
platform::com_ptr<platform::IDispatch> make_output_collector();

// What a collection of this host holds, in the order added; throws ComError(E_INVALIDARG)
// for anything else.
std::vector<CollectedOutput> collected_outputs(platform::IUnknown* collector);

// {"name": N, "madeUnderResourceManager": B, ...} followed by the object's own members: a
// port's (port_json in standin/parts.h) or a curve's or surface's (to_json in
// standin/geometry.h).
nlohmann::json output_json(const CollectedOutput& output);
// Every output of a collection, in order.
nlohmann::json outputs_json(platform::IUnknown* collector);

}  // namespace standin
