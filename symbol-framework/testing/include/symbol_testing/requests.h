// Requests drawn through the stand-in host as a library's tests make them: the catalog part,
// the output collection and arrayOfInputs made for the request, what the collection received
// read back as JSON, and every host object accounted for.
//
// Every test of a program linked with this support finds the host's classes offered: a global
// test environment registers them before the tests run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host_interfaces/symbol_services.h"
#include "platform/com_ptr.h"
#include "platform/hresult.h"
#include "platform/runtime.h"
#include "platform/variant.h"
#include "standin/parts.h"

namespace symbols::test {

using nlohmann::json;

enum class Aspect { Physical, Operation };
inline constexpr Aspect kAspects[] = {Aspect::Physical, Aspect::Operation};
// "Physical" or "Operation": the aspect's representation name.
const char* aspect_name(Aspect aspect);

// One element of arrayOfInputs after the part: a number (handed over as a double), a text
// (to show an input that does not convert), or any variant.
class Input {
public:
    template <class Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
    Input(Number number) : value_(static_cast<double>(number)) {}
    Input(const char16_t* text) : value_(text) {}
    Input(platform::Variant value) : value_(std::move(value)) {}
    const platform::Variant& value() const { return value_; }

private:
    platform::Variant value_;
};
// The elements after the part, in order; fewer values give a shorter arrayOfInputs.
using Inputs = std::vector<Input>;

// What one request did: its result code, the outputs the collection received as the host
// reads them back (name, madeUnderResourceManager and the object's own members), and how
// many GraphicObject.Delete calls it made.
struct Drawn {
    platform::HRESULT hr = platform::S_OK;
    json outputs = json::array();
    std::int64_t deletions = 0;
    std::vector<std::string> names() const;
};

// Makes the arrayOfInputs of a request from its catalog part.
using InputArrayMaker = std::function<platform::Variant(platform::IDispatch* part)>;
// arrayOfInputs as the host makes it: from 1, the part, then the inputs.
InputArrayMaker input_array(Inputs inputs);

// arrayOfInputs that hold no usable catalog part, each named: no array, a number in element
// 1, an object that is no part, the part at element 0 only, an array of two dimensions. Every
// request must fail with them before anything is drawn.
std::vector<std::pair<std::string, InputArrayMaker>> input_arrays_without_a_part();

// What a request does with its output collection and arrayOfInputs; its result code.
using Request = std::function<platform::HRESULT(platform::IDispatch* outputColl, platform::Variant& arrayOfInputs)>;
// Makes the part, the output collection and arrayOfInputs, calls `request` with them, reads
// the outputs back, releases everything, and checks that no host object is left alive.
Drawn draw(const standin::PartDescription& part, const InputArrayMaker& makeInputs, const Request& request);

// Makes the definition class a request is drawn through.
using DefinitionMaker = std::function<platform::com_ptr<host::IJDUserSymbolServices>()>;
// A new definition class from its creator.
platform::com_ptr<host::IJDUserSymbolServices> definition_from(platform::CreatorFn create);

// Draws `aspect` through the definition class's InvokeRepresentation, as the host does.
Drawn invoke_representation(const DefinitionMaker& makeDefinition, Aspect aspect, const standin::PartDescription& part,
                            const Inputs& inputs);
// Calls `run` of a new aspect object (made by `createAspect`) by name, with an arrayOfOutputs
// of these names (from 1; never sized when there is none).
Drawn run_by_name(platform::CreatorFn createAspect, const standin::PartDescription& part,
                  const InputArrayMaker& makeInputs, const std::vector<std::u16string>& outputNames);

// The request failed with E_FAIL and the collection received nothing.
::testing::AssertionResult failed_with_nothing_added(const Drawn& drawn);
// Draws a request in each aspect (`drawAspect`); each must fail with E_FAIL and add nothing.
// `what` names the request in the trace.
void check_fails_in_both_aspects(const std::string& what, const std::function<Drawn(Aspect)>& drawAspect);

// What `draw` draws with the first `reads` reads of the part's port offset failing: a failure
// the libraries ignore, drawing as if the part had no offset.
Drawn with_port_offset_unreadable(int reads, const std::function<Drawn()>& draw);

// One host call made to fail, and the outputs that must stay added when the request fails.
struct HostFailure {
    const char* what;
    Aspect aspect;
    std::int32_t code;   // the part's PDB code
    const char* member;  // the host member whose call fails
    int nth;             // which of its calls, 1 the first
    std::vector<std::string> kept;
};
// Draws each case through `drawCode`(aspect, code) with its call failing: each request must
// fail with E_FAIL, keeping the outputs named in `kept`, in order.
void check_host_failures(const std::vector<HostFailure>& cases,
                         const std::function<Drawn(Aspect, std::int32_t code)>& drawCode);

}  // namespace symbols::test
