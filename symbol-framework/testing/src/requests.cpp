/*
 * Runs one symbol request against a described part and reports what the request left behind. draw
 * is the core: it makes the part and an output collector, has an InputArrayMaker build the
 * argument array, passes both to a request callback and records the result code, the outputs and
 * the number of Delete calls. invoke_representation and run_by_name supply that callback for the
 * two ways in, a definition's InvokeRepresentation and a late-bound "run". The fault helpers arm
 * host failures, draw, then clear them, in that order, because an armed failure belongs to no
 * single part or request.
 */
#include "symbol_testing/requests.h"

#include "platform/bstr.h"
#include "platform/dispatch.h"
#include "platform/safearray.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"

namespace symbols::test {

using platform::com_ptr;
using platform::SafeArray;
using platform::Variant;

const char* aspect_name(Aspect aspect) { return aspect == Aspect::Physical ? "Physical" : "Operation"; }

std::vector<std::string> Drawn::names() const {
    std::vector<std::string> result;
    for (const json& output : outputs) result.push_back(output.at("name"));
    return result;
}

InputArrayMaker input_array(Inputs inputs) {
    return [inputs = std::move(inputs)](platform::IDispatch* part) {
        // The part takes element 1 and the inputs follow it: two inputs give bounds 1 to 3, with
        // inputs[0] at 2 and inputs[1] at 3.
        SafeArray array(platform::VT_VARIANT, 1, static_cast<std::uint32_t>(1 + inputs.size()));
        array.put(1, Variant(part));
        for (std::size_t i = 0; i < inputs.size(); ++i) array.put(static_cast<std::int32_t>(i + 2), inputs[i].value());
        return Variant::adopt_array(array.detach());
    };
}

std::vector<std::pair<std::string, InputArrayMaker>> input_arrays_without_a_part() {
    // The single element sits at lowerBound itself, so a bound of 0 gives an array that has no
    // element 1.
    const auto holding = [](std::int32_t lowerBound, const Variant& element) {
        SafeArray array(platform::VT_VARIANT, lowerBound, 1);
        array.put(lowerBound, element);
        return Variant::adopt_array(array.detach());
    };
    return {
        {"no array", [](platform::IDispatch*) { return Variant(); }},
        {"a number in element 1", [=](platform::IDispatch*) { return holding(1, Variant(71.0)); }},
        {"an object that is no part",
         [=](platform::IDispatch*) { return holding(1, Variant(standin::make_output_collector().get())); }},
        {"the part at element 0 only", [=](platform::IDispatch* part) { return holding(0, Variant(part)); }},
        {"two dimensions",
         [](platform::IDispatch*) {
             // Each bound is a count followed by a lower bound, so both dimensions run from 1 to
             // 2. The four elements stay empty.
             const platform::SAFEARRAYBOUND bounds[] = {{2, 1}, {2, 1}};
             return Variant::adopt_array(platform::SafeArrayCreate(platform::VT_VARIANT, 2, bounds));
         }},
    };
}

Drawn draw(const standin::PartDescription& description, const InputArrayMaker& makeInputs, const Request& request) {
    // Both counts are running totals, so they are read before the part exists and compared after
    // the inner block has released the part, the collector and the array.
    const std::int64_t before = standin::live_objects();
    const std::int64_t deletionsBefore = standin::calls_made("Delete");
    Drawn drawn;
    {
        const auto part = standin::make_catalog_part(description);
        const auto outputColl = standin::make_output_collector();
        Variant arrayOfInputs = makeInputs(part.as<platform::IDispatch>().get());
        drawn.hr = request(outputColl.get(), arrayOfInputs);
        // Read while the collector is still alive; the JSON outlasts it.
        drawn.outputs = standin::outputs_json(outputColl.get());
    }
    drawn.deletions = standin::calls_made("Delete") - deletionsBefore;
    EXPECT_EQ(standin::live_objects(), before) << "host objects left alive by the request";
    return drawn;
}

com_ptr<host::IJDUserSymbolServices> definition_from(platform::CreatorFn create) {
    com_ptr<host::IJDUserSymbolServices> definition;
    platform::check(create(host::IJDUserSymbolServices::iid, definition.put_void()));
    return definition;
}

Drawn invoke_representation(const DefinitionMaker& makeDefinition, Aspect aspect, const standin::PartDescription& part,
                            const Inputs& inputs) {
    return draw(part, input_array(inputs), [&](platform::IDispatch* outputColl, Variant& arrayOfInputs) {
        // Made inside the request so that the definition is released before draw compares the live
        // objects, which makes a definition that leaks show up there.
        const auto definition = makeDefinition();
        const platform::Bstr repName = platform::Bstr::from_utf8(aspect_name(aspect));
        return definition->InvokeRepresentation(nullptr, repName.get(), outputColl, arrayOfInputs.array_slot());
    });
}

Drawn run_by_name(platform::CreatorFn createAspect, const standin::PartDescription& part,
                  const InputArrayMaker& makeInputs, const std::vector<std::u16string>& outputNames) {
    return draw(part, makeInputs, [&](platform::IDispatch* outputColl, Variant& arrayOfInputs) {
        com_ptr<platform::IDispatch> aspectObject;
        platform::check(createAspect(platform::IDispatch::iid, aspectObject.put_void()));
        SafeArray names;
        // Without names the array is never dimensioned, yet the variant below is still typed as an
        // array of strings.
        if (!outputNames.empty()) names.redim(platform::VT_BSTR, 1, static_cast<std::uint32_t>(outputNames.size()));
        for (std::size_t i = 0; i < outputNames.size(); ++i)
            names.put(static_cast<std::int32_t>(i + 1), outputNames[i]);
        Variant arrayOfOutputs;
        arrayOfOutputs.vt = platform::VT_ARRAY | platform::VT_BSTR;
        arrayOfOutputs.parray = names.detach();
        // The by-reference arguments point at this variant and the two arrays, so all three must
        // outlive the call.
        Variant collection(outputColl);
        std::vector<Variant> args;
        args.push_back(Variant::byref(collection));
        args.push_back(Variant::byref(arrayOfInputs));
        args.push_back(Variant::byref(arrayOfOutputs));
        // Returns the failure code instead of throwing, which lets draw record it and still look
        // at the outputs.
        return platform::try_invoke(aspectObject.get(), u"run", platform::DISPATCH_METHOD, args, nullptr);
    });
}

::testing::AssertionResult failed_with_nothing_added(const Drawn& drawn) {
    if (drawn.hr != platform::E_FAIL)
        return ::testing::AssertionFailure()
               << "the request ended with " << platform::describe_hresult(drawn.hr) << ", not E_FAIL";
    // The outputs must be an empty JSON array; a null value would not compare equal.
    if (drawn.outputs != json::array())
        return ::testing::AssertionFailure() << "the request added " << drawn.outputs.dump();
    return ::testing::AssertionSuccess();
}

void check_fails_in_both_aspects(const std::string& what, const std::function<Drawn(Aspect)>& drawAspect) {
    for (Aspect aspect : kAspects) {
        SCOPED_TRACE(std::string(aspect_name(aspect)) + " " + what);
        EXPECT_TRUE(failed_with_nothing_added(drawAspect(aspect)));
    }
}

Drawn with_port_offset_unreadable(int reads, const std::function<Drawn()>& draw) {
    // With reads at 3, the first, second and third reads fail and a fourth would succeed.
    for (int nth = 1; nth <= reads; ++nth) standin::fail_call("PartPortOffset", nth);
    const Drawn drawn = draw();
    standin::clear_faults();
    return drawn;
}

void check_host_failures(const std::vector<HostFailure>& cases,
                         const std::function<Drawn(Aspect, std::int32_t code)>& drawCode) {
    for (const HostFailure& c : cases) {
        SCOPED_TRACE(c.what);
        standin::fail_call(c.member, c.nth);
        const Drawn drawn = drawCode(c.aspect, c.code);
        standin::clear_faults();
        EXPECT_EQ(drawn.hr, platform::E_FAIL);
        // Outputs added before the failing call are expected to stay, in the order they were
        // added.
        EXPECT_EQ(drawn.names(), c.kept);
    }
}

namespace {
// The host's classes offered before the tests run (a test that offers its own in their place
// puts the host's back when it ends).
class HostClasses : public ::testing::Environment {
public:
    void SetUp() override { standin::register_host_classes(); }
};
// Static initialisation registers the environment before the tests start, and the test framework
// takes ownership of it and deletes it.
[[maybe_unused]] const auto* const kHostClasses = ::testing::AddGlobalTestEnvironment(new HostClasses);
}  // namespace

}  // namespace symbols::test
