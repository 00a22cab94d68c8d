#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_interfaces/host_services.h"
#include "platform/dispatch.h"
#include "platform/runtime.h"
#include "standin/definition.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "standin/parts.h"

using platform::com_ptr;
using platform::HRESULT;
using platform::Variant;

namespace {

class HostAccounting : public ::testing::Test {
protected:
    void SetUp() override {
        standin::register_host_classes();
        standin::clear_faults();
    }
    void TearDown() override { standin::clear_faults(); }

    // Initialised when the fixture is constructed, before SetUp runs, so it is made directly and
    // not through a class id.
    const com_ptr<platform::IDispatch> collector = standin::make_output_collector();

    HRESULT add_output(std::u16string_view name, const Variant& object) {
        std::vector<Variant> args{Variant(name), object};
        // try_invoke hands back the HRESULT, which lets a test compare an injected failure instead
        // of catching an exception.
        return platform::try_invoke(collector.get(), host::names::AddOutput, platform::DISPATCH_METHOD, args, nullptr);
    }
};

// What one request does to the host: reads the part, makes two ports through the port factory,
// places them and adds them, and releases everything but the collection. The result of every
// AddOutput, in order.
std::vector<HRESULT> request(platform::IDispatch* collector) {
    const auto part = standin::make_catalog_part(nlohmann::json::parse(
        R"({"PdbCode": 71, "Ports": [{"PortIndex": 1, "PortWidth": 0.3}, {"PortIndex": 2, "PortWidth": 0.3}]})")
                                                     .get<standin::PartDescription>());
    com_ptr<host::PartPortList> list;
    platform::check(part->GetPortList(list.put()));
    Variant port_data;
    // The value is not used further; it adds one more reference that has to be released on return.
    platform::check(list->PortAt(1, port_data.put()));
    const auto factory = platform::create<platform::IDispatch>(host::CLSID_NozzleFactory);
    std::vector<HRESULT> added;
    for (std::int32_t index : {1, 2}) {
        // A named variable because byref points at it: it has to outlive the call below.
        Variant part_argument(part.as<platform::IUnknown>().get());
        const Variant rm = platform::get_property(collector, host::names::ResourceManager);
        const Variant port = platform::call_method(factory, host::names::CreateCableTrayNozzleFromPart,
                                                   {Variant::byref(part_argument), Variant(index), rm});
        const auto location = platform::create<host::PositionValue>(host::CLSID_PositionValue);
        platform::check(port.as<host::PortPlacement>()->put_Location(location.get()));
        std::vector<Variant> args{Variant(u"CTTeePort"), port};
        // A failed add is recorded, not thrown, so the loop goes on and the caller sees both
        // results.
        added.push_back(platform::try_invoke(collector, host::names::AddOutput, platform::DISPATCH_METHOD, args, nullptr));
    }
    return added;
}

TEST_F(HostAccounting, ARequestReleasesWhatItMadeButTheCollectionHolds) {
    struct Case {
        const char* label;
        int failing_add;  // 0: none
        std::vector<HRESULT> added;
    };
    const Case cases[] = {
        {"succeeding", 0, {platform::S_OK, platform::S_OK}},
        {"second AddOutput failing", 2, {platform::S_OK, platform::E_FAIL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::int64_t start = standin::live_objects();
        {
            // The inner block bounds the collection's life: inside it the kept objects are
            // counted, and after it the count must be back at the start.
            const auto collection = standin::make_output_collector();
            // The count begins when the fault is armed, so the two adds of the previous case do
            // not use it up.
            if (c.failing_add) standin::fail_call("AddOutput", c.failing_add);
            EXPECT_EQ(request(collection.get()), c.added);
            const std::size_t kept = c.failing_add ? 1 : 2;
            EXPECT_EQ(standin::collected_outputs(collection.get()).size(), kept);
            // The collection, its resource manager and the ports it keeps.
            EXPECT_EQ(standin::live_objects(), start + 2 + static_cast<std::int64_t>(kept));
        }
        EXPECT_EQ(standin::live_objects(), start);
    }
}

TEST_F(HostAccounting, AFaultFailsExactlyTheNthCallOfItsMember) {
    standin::fail_call("AddOutput", 2);
    const Variant rm = platform::get_property(collector, host::names::ResourceManager);
    EXPECT_EQ(add_output(u"A", rm), platform::S_OK);
    EXPECT_EQ(add_output(u"B", rm), platform::E_FAIL);
    EXPECT_EQ(add_output(u"C", rm), platform::S_OK);
    // The fault fires once: after the failing second call, the third and fourth succeed without
    // clear_faults.
    EXPECT_EQ(add_output(u"D", rm), platform::S_OK);
    const auto outputs = standin::collected_outputs(collector.get());
    // ASSERT, because the lines below index into the list. The refused "B" leaves no gap, so "C"
    // is at index 1.
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].name, "A");
    EXPECT_EQ(outputs[1].name, "C");
    // The failed call counts as made: four calls, three outputs.
    EXPECT_EQ(standin::calls_made("AddOutput"), 4);
    EXPECT_EQ(standin::calls_made("ResourceManager"), 1);
}

TEST_F(HostAccounting, AStarFaultCountsCallsOfAnyMember) {
    const auto part = standin::make_catalog_part(standin::PartDescription{});
    const auto data = part.as<host::CableTrayPartData>();
    // "*" counts calls across members: PartLength is 1, PdbCode 2, and the first PartBendRadius is
    // 3 and fails, though it is the first call of that member.
    standin::fail_call("*", 3);
    double value = 0;
    std::int32_t code = 0;
    EXPECT_EQ(data->get_PartLength(&value), platform::S_OK);
    EXPECT_EQ(data->get_PdbCode(&code), platform::S_OK);
    EXPECT_EQ(data->get_PartBendRadius(&value), platform::E_FAIL);
    EXPECT_EQ(data->get_PartBendRadius(&value), platform::S_OK);
    EXPECT_EQ(standin::calls_made("*"), 4);

    // Faults armed together fire each at its own count; clear_faults disarms them.
    standin::fail_call("PdbCode", 1);
    // PartLength was already read once above, but counting starts anew at arming: the next read
    // succeeds and the one after it fails. The PdbCode read between them does not advance this
    // count.
    standin::fail_call("PartLength", 2);
    EXPECT_EQ(data->get_PartLength(&value), platform::S_OK);
    EXPECT_EQ(data->get_PdbCode(&code), platform::E_FAIL);
    EXPECT_EQ(data->get_PartLength(&value), platform::E_FAIL);
    standin::fail_call("PdbCode", 1);
    standin::clear_faults();
    EXPECT_EQ(data->get_PdbCode(&code), platform::S_OK);
}

// Threads drawing at once each fail and count only their own calls: a fault armed on one
// thread never fires on another, and each thread's counts are its own.
TEST_F(HostAccounting, FaultsAndCountsBelongToTheCallingThread) {
    const auto part = standin::make_catalog_part(standin::PartDescription{});
    const auto data = part.as<host::CableTrayPartData>();
    standin::fail_call("PartLength", 1);
    constexpr int kThreads = 8;
    constexpr int kCalls = 200;
    // Each thread arms its own fault at a call of its own and reports which calls failed.
    std::vector<std::vector<int>> failed(kThreads);
    std::vector<std::int64_t> counted(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const auto own = standin::make_catalog_part(standin::PartDescription{});
            const auto own_data = own.as<host::CableTrayPartData>();
            standin::fail_call("PartLength", 10 + t);
            double value = 0;
            for (int call = 1; call <= kCalls; ++call)
                if (own_data->get_PartLength(&value) != platform::S_OK) failed[t].push_back(call);
            counted[t] = standin::calls_made("PartLength");
        });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(failed[t], std::vector<int>{10 + t});
        EXPECT_EQ(counted[t], kCalls);
    }
    // This thread's fault is still armed, and none of the threads' calls counted here.
    EXPECT_EQ(standin::calls_made("PartLength"), 0);
    double value = 0;
    EXPECT_EQ(data->get_PartLength(&value), platform::E_FAIL);
    EXPECT_EQ(standin::calls_made("PartLength"), 1);
}

// Host objects reuse the memory of released ones (kept per thread by size): objects of
// different sizes made and released out of order, and on other threads, never share memory.
TEST_F(HostAccounting, ObjectsMadeAndReleasedOutOfOrderKeepTheirOwnValues) {
    using Made = std::vector<com_ptr<host::PositionValue>>;
    const auto make = [](Made& made, int from, int count) {
        for (int i = from; i < from + count; ++i) {
            made.push_back(platform::create<host::PositionValue>(host::CLSID_PositionValue));
            // Object i holds (i, -i, 2i), so an object overwritten by another shows values that do
            // not fit its index.
            platform::check(made.back()->SetCoordinates(i, -i, 2.0 * i));
            // Objects of other sizes in between, released at once.
            (void)platform::create<host::TransformMatrix>(host::CLSID_TransformMatrix);
            (void)standin::make_output_collector();
        }
    };
    const auto expect_values = [](const Made& made, const std::vector<int>& values) {
        // ASSERT here leaves only the lambda, not the test, but it keeps the loop from running
        // past the shorter list.
        ASSERT_EQ(made.size(), values.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            double x = 0, y = 0, z = 0;
            platform::check(made[i]->get_X(&x));
            platform::check(made[i]->get_Y(&y));
            platform::check(made[i]->get_Z(&z));
            // Exact comparison is sound because whole numbers this small have exact double values.
            EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({1.0 * values[i], -1.0 * values[i], 2.0 * values[i]}));
        }
    };
    const std::int64_t start = standin::live_objects();
    Made kept;
    make(kept, 0, 3000);
    // Every other one released, then as many made again into the freed memory.
    Made halves[2];
    // halves[0] gets the even numbers 0 to 2998 and halves[1] the odd ones, 1500 each. `kept`
    // lives on to the end of the test, so the final count also requires that the moves left
    // nothing behind in it.
    for (std::size_t i = 0; i < kept.size(); ++i) halves[i % 2].push_back(std::move(kept[i]));
    halves[1].clear();
    make(halves[1], 5000, 1500);
    // Made on another thread (whose store is given back when it ends) and released here;
    // some of this thread's objects released there.
    Made from_thread;
    std::thread([&] {
        make(from_thread, 10000, 500);
        // Drops the last 500 of 1500 objects on the thread that did not make them; 0, 2, ... 1998
        // remain. The join below comes before either vector is used again, so they need no lock.
        halves[0].resize(1000);
    }).join();
    std::vector<int> expected;
    for (int i = 0; i < 1000; ++i) expected.push_back(2 * i);
    expect_values(halves[0], expected);
    expected.clear();
    for (int i = 5000; i < 6500; ++i) expected.push_back(i);
    expect_values(halves[1], expected);
    expected.clear();
    for (int i = 10000; i < 10500; ++i) expected.push_back(i);
    expect_values(from_thread, expected);
    // All three lists have to be emptied before the count, as they would otherwise live until the
    // test returns.
    halves[0].clear();
    halves[1].clear();
    from_thread.clear();
    EXPECT_EQ(standin::live_objects(), start);
}

TEST_F(HostAccounting, EveryCreatableClassIsOfferedByItsClassId) {
    const platform::CLSID classes[] = {
        host::CLSID_DefinitionEntityFactory, host::CLSID_PartInputService,   host::CLSID_InputParameter,
        host::CLSID_InputDefaultValue,       host::CLSID_RepresentationEntry, host::CLSID_OutputEntry,
        host::CLSID_AspectHandlerEntry,      host::CLSID_NozzleFactory,
    };
    const std::int64_t start = standin::live_objects();
    for (const platform::CLSID& clsid : classes) {
        // The trace shows the position in the array, as a class id has no readable name here.
        SCOPED_TRACE(::testing::PrintToString(&clsid - classes));
        com_ptr<platform::IUnknown> made;
        EXPECT_EQ(platform::create_instance(clsid, platform::IUnknown::iid, made.put_void()), platform::S_OK);
        // `made` is declared inside the loop and releases its object at the end of each round, so
        // the expected count stays start + 1 and does not grow.
        EXPECT_EQ(standin::live_objects(), start + 1);
    }
    EXPECT_EQ(standin::live_objects(), start);
}

}  // namespace
