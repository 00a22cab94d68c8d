// InvokeRepresentation: which aspect draws, what it receives, and what a request leaves
// behind, on success and on failure.
#include <cmath>
#include <functional>
#include <limits>

#include "platform/safearray.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "standin/parts.h"
#include "symbol_framework/definition.h"
#include "test_fitting.h"

namespace {

using platform::Bstr;
using platform::com_ptr;
using platform::HRESULT;
using platform::IDispatch;
using platform::SafeArray;
using platform::Variant;
using fitting::kPaths;
using fitting::Path;
using fitting::path_name;
using symbols::SymbolDefinitionClass;


std::vector<std::string> output_names(IDispatch* collector) {
    std::vector<std::string> names;
    for (const auto& output : standin::collected_outputs(collector)) names.push_back(output.name);
    return names;
}

// One occurrence to draw: the definition class, an output collection, a part and the
// host's input array.
class Dispatch : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        start(fitting::two_port_part());
    }

    // A new definition class (the old one lets go of the last output collection), a new,
    // empty output collection, and the host's array for `p` and `values`; counts what is
    // alive before the request.
    void start(com_ptr<host::CatalogPart> p, const std::vector<double>& values = {0.25, 1.5}) {
        definition = platform::make_self<SymbolDefinitionClass>(fitting::test_fitting());
        collector = standin::make_output_collector();
        part = std::move(p);
        inputs = fitting::input_array(part.get(), values);
        fitting::runs().clear();
        standin::clear_faults();
        before = standin::live_objects();
    }

    // InvokeRepresentation through `path`, with the host's array by reference.
    HRESULT invoke(Path path, std::u16string_view repName) {
        if (path == Path::Vtable) {
            const Bstr name(repName);
            platform::SAFEARRAY* lent = inputs.detach();
            const HRESULT hr = definition->InvokeRepresentation(nullptr, name.get(), collector.get(), &lent);
            inputs = SafeArray::attach(lent);
            return hr;
        }
        com_ptr<IDispatch> own;
        EXPECT_EQ(definition->QueryInterface(fitting::test_fitting().default_interface, own.put_void()),
                  platform::S_OK);
        Variant array = Variant::adopt_array(inputs.detach());
        std::vector<Variant> args{Variant::null_object(), Variant(repName), Variant(collector), Variant::byref(array)};
        const HRESULT hr = platform::try_invoke(own.get(), u"IJDUserSymbolServices_InvokeRepresentation",
                                                platform::DISPATCH_METHOD, args, nullptr);
        inputs = SafeArray::attach(array.detach().parray);
        return hr;
    }

    // Nothing of the request is alive but what the output collection holds.
    void expect_only_outputs_alive() {
        EXPECT_EQ(standin::live_objects(), before + static_cast<std::int64_t>(output_names(collector.get()).size()));
        EXPECT_EQ(fitting::aspects_alive(), 0);
    }

    com_ptr<SymbolDefinitionClass> definition;
    com_ptr<IDispatch> collector;
    com_ptr<host::CatalogPart> part;
    SafeArray inputs;
    std::int64_t before = 0;
};

TEST_F(Dispatch, PhysicalGetsTheOutputsOfItsMaskAndDrawsThem) {
    for (const Path path : kPaths) {
        SCOPED_TRACE(path_name(path));
        start(part);
        ASSERT_EQ(invoke(path, u"Physical"), platform::S_OK);

        ASSERT_EQ(fitting::runs().size(), 1u);
        const fitting::RunRecord& run = fitting::runs()[0];
        EXPECT_EQ(run.aspect, "Physical");
        // Equal masks only: "Both" (65) shares a bit with Physical but is not handed over.
        EXPECT_EQ(run.outputs, (std::vector<std::string>{"Body", "Wall"}));
        EXPECT_EQ(run.outputs_lbound, 1);
        EXPECT_EQ(run.inputs_lbound, 1);
        EXPECT_EQ(run.inputs_count, 3);

        EXPECT_EQ(output_names(collector.get()), (std::vector<std::string>{"Body", "Wall", "Port1"}));
        const auto port = standin::placed_port(standin::collected_outputs(collector.get())[2].object.get());
        ASSERT_TRUE(port);
        EXPECT_EQ(*port->location, (standin::Coordinates{0, 0, -0.01}));
        EXPECT_TRUE(definition->LastOutputCollection == collector);
        expect_only_outputs_alive();
    }
}

TEST_F(Dispatch, OnlyAnExactAspectNameDraws) {
    struct Case {
        std::u16string repName;
        const char* ran;  // the aspect whose run ran, or nothing
    };
    const Case cases[] = {
        {u"Physical", "Physical"},
        {u"Operation", "Operation"},
        {u"physical", nullptr},
        {u"OPERATION", nullptr},
        {u"Phys", nullptr},
        {u"Physical ", nullptr},
        {std::u16string(u"Physical\0x", 10), nullptr},
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf16_to_utf8(c.repName));
        start(part);
        ASSERT_EQ(invoke(Path::Vtable, c.repName), platform::S_OK);
        EXPECT_TRUE(definition->LastOutputCollection == collector);
        if (!c.ran) {
            EXPECT_TRUE(fitting::runs().empty());
            EXPECT_TRUE(output_names(collector.get()).empty());
        } else {
            ASSERT_EQ(fitting::runs().size(), 1u);
            EXPECT_EQ(fitting::runs()[0].aspect, c.ran);
        }
        expect_only_outputs_alive();
    }
}

TEST_F(Dispatch, OperationGetsAnArrayThatWasNeverSized) {
    ASSERT_EQ(invoke(Path::Vtable, u"Operation"), platform::S_OK);
    ASSERT_EQ(fitting::runs().size(), 1u);
    EXPECT_FALSE(fitting::runs()[0].outputs_sized);
    EXPECT_EQ(output_names(collector.get()), (std::vector<std::string>{"Cover"}));
}

TEST_F(Dispatch, EachRequestHasAFreshAspectObject) {
    for (const char16_t* name : {u"Physical", u"Operation", u"Physical", u"Physical"})
        ASSERT_EQ(invoke(Path::Vtable, name), platform::S_OK);
    ASSERT_EQ(fitting::runs().size(), 4u);
    for (const auto& run : fitting::runs()) EXPECT_EQ(run.runs_on_this_object, 1);
    EXPECT_EQ(fitting::aspects_alive(), 0);
}

// Every request replaces the collection the definition class keeps, one that fails or draws
// nothing included.
TEST_F(Dispatch, EachRequestReplacesTheLastOutputCollection) {
    const auto first = collector;
    ASSERT_EQ(invoke(Path::Vtable, u"Physical"), platform::S_OK);
    EXPECT_TRUE(definition->LastOutputCollection == first);
    struct Case {
        const char* name;
        std::int32_t pdb;
        const char16_t* repName;
        HRESULT expected;
    };
    const Case cases[] = {{"a request that fails", 2, u"Physical", platform::E_FAIL},
                          {"a name that matches no aspect", 1, u"physical", platform::S_OK},
                          {"an operation request", 1, u"Operation", platform::S_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto previous = collector;
        collector = standin::make_output_collector();
        part = fitting::two_port_part(c.pdb);
        inputs = fitting::input_array(part.get(), {0.25, 1.5});
        EXPECT_EQ(invoke(Path::Vtable, c.repName), c.expected);
        EXPECT_TRUE(definition->LastOutputCollection == collector);
        EXPECT_FALSE(definition->LastOutputCollection == previous);
    }
}

TEST_F(Dispatch, TheHostsInputArrayReachesRunByReference) {
    for (const Path path : kPaths) {
        SCOPED_TRACE(path_name(path));
        start(part);
        fitting::grow_inputs_in_run = true;
        ASSERT_EQ(invoke(path, u"Operation"), platform::S_OK);
        ASSERT_EQ(inputs.count(), 4u);
        EXPECT_EQ(inputs.get_bstr(4).view(), u"added");
    }
}

// `run` reads its arguments under its trap: called by name with the wrong number or kind of
// arguments, it fails with E_FAIL, not with a code of its own, and draws nothing.
TEST_F(Dispatch, RunCalledWithWrongArgumentsFailsWithEFail) {
    struct Case {
        const char* name;
        std::function<std::vector<Variant>(Variant& arrayOfInputs, Variant& arrayOfOutputs)> args;
    };
    const Case cases[] = {
        {"two arguments",
         [&](Variant& in, Variant&) { return std::vector<Variant>{Variant(collector), Variant::byref(in)}; }},
        {"a collection that is no object",
         [&](Variant& in, Variant& out) {
             return std::vector<Variant>{Variant(u"collection"), Variant::byref(in), Variant::byref(out)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        com_ptr<IDispatch> aspect;
        ASSERT_EQ(fitting::test_fitting().create_operation(IDispatch::iid, aspect.put_void()), platform::S_OK);
        Variant arrayOfInputs = Variant::adopt_array(fitting::input_array(part.get(), {0.25, 1.5}).detach());
        Variant arrayOfOutputs;
        auto args = c.args(arrayOfInputs, arrayOfOutputs);
        EXPECT_EQ(platform::try_invoke(aspect.get(), u"run", platform::DISPATCH_METHOD, args, nullptr),
                  platform::E_FAIL);
        EXPECT_TRUE(fitting::runs().empty());
        EXPECT_TRUE(output_names(collector.get()).empty());
    }
}

// run -> its drawing procedure -> PlaceProjection -> the host's ProjectCurve.
TEST_F(Dispatch, AFailureThreeCallsDeepReachesTheHostAsEFailAndKeepsEarlierOutputs) {
    for (const Path path : kPaths) {
        SCOPED_TRACE(path_name(path));
        start(part);
        standin::fail_call("ProjectCurve", 2);
        EXPECT_EQ(invoke(path, u"Physical"), platform::E_FAIL);
        EXPECT_EQ(output_names(collector.get()), (std::vector<std::string>{"Body"}));
        expect_only_outputs_alive();
    }
}

// Whichever host call of a request fails, the host gets E_FAIL, keeps what was added before,
// and nothing else stays alive. The one exception is the port offset, whose failure is
// ignored: the port is then placed with offset 0.
TEST_F(Dispatch, EveryFailingHostCallFailsTheRequestAndLeavesNothingBehind) {
    ASSERT_EQ(invoke(Path::Vtable, u"Physical"), platform::S_OK);
    const auto calls = standin::calls_made("*");
    ASSERT_GT(calls, 30);
    int ignored = 0;
    for (std::int64_t k = 1; k <= calls; ++k) {
        SCOPED_TRACE("host call " + std::to_string(k));
        start(part);
        standin::fail_call("*", static_cast<int>(k));
        const HRESULT hr = invoke(Path::Vtable, u"Physical");
        const auto names = output_names(collector.get());
        if (hr == platform::S_OK) {
            ++ignored;
            ASSERT_EQ(names.size(), 3u);
            const auto port = standin::placed_port(standin::collected_outputs(collector.get())[2].object.get());
            EXPECT_EQ(*port->location, (standin::Coordinates{0, 0, 0}));
        } else {
            EXPECT_EQ(hr, platform::E_FAIL);
            const std::vector<std::string> all{"Body", "Wall", "Port1"};
            EXPECT_TRUE(std::equal(names.begin(), names.end(), all.begin()));
        }
        expect_only_outputs_alive();
    }
    EXPECT_EQ(ignored, 1);
}

TEST_F(Dispatch, PdbCodesOutsideSixteenBitsOrUnservedFail) {
    struct Case {
        std::int32_t pdb;
        HRESULT expected;
    };
    // 65537 would read as 1 if the narrowing dropped its high bits.
    const Case cases[] = {{1, platform::S_OK}, {2, platform::E_FAIL}, {32768, platform::E_FAIL},
                          {-32769, platform::E_FAIL}, {65537, platform::E_FAIL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdb);
        start(fitting::two_port_part(c.pdb));
        EXPECT_EQ(invoke(Path::Vtable, u"Physical"), c.expected);
        if (platform::FAILED(c.expected)) {
            EXPECT_TRUE(output_names(collector.get()).empty());
        }
        expect_only_outputs_alive();
    }
}

TEST_F(Dispatch, APartWithoutPortOffsetPlacesItsPortsWithOffsetZero) {
    standin::PartDescription d;
    d.pdb_code = 1;
    d.ports[1] = {0.3, 0.1, 0, 0};
    start(standin::make_catalog_part(d));
    ASSERT_EQ(invoke(Path::Vtable, u"Physical"), platform::S_OK);
    const auto port = standin::placed_port(standin::collected_outputs(collector.get())[2].object.get());
    EXPECT_EQ(*port->location, (standin::Coordinates{0, 0, 0}));
}

// The aspect compares its Length input with LessOrEqualWithinTol before it draws anything.
TEST_F(Dispatch, AComparisonWithNotANumberFailsTheRequest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    start(part, {nan, 1.5});
    EXPECT_EQ(invoke(Path::Vtable, u"Physical"), platform::E_FAIL);
    EXPECT_TRUE(output_names(collector.get()).empty());
    expect_only_outputs_alive();
    // The next request starts clean.
    start(part);
    EXPECT_EQ(invoke(Path::Vtable, u"Physical"), platform::S_OK);
}

}  // namespace
