#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_interfaces/host_services.h"
#include "platform/dispatch.h"
#include "platform/runtime.h"
#include "standin/geometry.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "standin/parts.h"

using nlohmann::json;
using platform::com_ptr;
using platform::Variant;

namespace {

class OutputCollection : public ::testing::Test {
protected:
    void SetUp() override { standin::register_host_classes(); }

    // Member initialisers run before SetUp, so the collector is made before this fixture registers
    // the classes. Creation by class id has to wait for the test body, where line() and port() are
    // called.
    const com_ptr<platform::IDispatch> collector = standin::make_output_collector();

    com_ptr<platform::IUnknown> resource_manager() {
        return platform::get_property(collector, host::names::ResourceManager).as_unknown();
    }
    // Returns the raw result code instead of throwing, so a test can compare a refusal with the
    // code it expects.
    platform::HRESULT add(std::u16string_view name, const Variant& object) {
        std::vector<Variant> args{Variant(name), object};
        return platform::try_invoke(collector.get(), host::names::AddOutput, platform::DISPATCH_METHOD, args, nullptr);
    }
    // A line made under the collection's resource manager.
    com_ptr<host::LineCurve> line() {
        com_ptr<host::LineFactory> lines;
        platform::check(platform::create<host::ShapeFactory>(host::CLSID_ShapeFactory)->GetLineFactory(lines.put()));
        com_ptr<host::LineCurve> made;
        platform::check(lines->LineFromEndpoints(resource_manager().get(), 0, 0, 0, 1, 0, 0, made.put()));
        return made;
    }
    // Port 1 of a one-port part, made under the collection's resource manager.
    Variant port() {
        const auto part = standin::make_catalog_part(
            json::parse(R"({"Ports": [{"PortIndex": 1, "PortWidth": 0.3, "PortDepth": 0.1}]})").get<standin::PartDescription>());
        // Needs a name of its own because byref refers to this variable during the call.
        Variant part_argument(part.as<platform::IUnknown>().get());
        return platform::call_method(platform::create<platform::IDispatch>(host::CLSID_NozzleFactory),
                                     host::names::CreateCableTrayNozzleFromPart,
                                     {Variant::byref(part_argument), Variant(std::int32_t{1}), Variant(resource_manager().get())});
    }
};

TEST_F(OutputCollection, KeepsEveryOutputInTheOrderAdded) {
    const Variant first = port();
    const Variant second(line().as<platform::IUnknown>().get());
    ASSERT_EQ(add(u"CTTeePort1", first), platform::S_OK);
    ASSERT_EQ(add(u"FrontTeeSection", second), platform::S_OK);
    ASSERT_EQ(add(u"CTTeePort1", first), platform::S_OK);  // a name again is another output

    const auto outputs = standin::collected_outputs(collector.get());
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].name, "CTTeePort1");
    EXPECT_EQ(outputs[1].name, "FrontTeeSection");
    EXPECT_EQ(outputs[2].name, "CTTeePort1");
    // Compares identity, not content: the collection must hand back the very objects it was given.
    EXPECT_TRUE(platform::same_object(outputs[0].object.get(), first.as_unknown().get()));
    EXPECT_TRUE(platform::same_object(outputs[1].object.get(), second.as_unknown().get()));
}

TEST_F(OutputCollection, HasOneResourceManagerOfItsOwn) {
    const auto rm = resource_manager();
    EXPECT_TRUE(standin::is_resource_manager(rm.get()));
    EXPECT_EQ(rm, resource_manager());
    // The second manager cannot reuse the first one's address, because rm still holds the first
    // alive.
    EXPECT_NE(rm, platform::get_property(standin::make_output_collector(), host::names::ResourceManager).as_unknown());
}

TEST_F(OutputCollection, RefusesAnOutputWithoutObject) {
    // The name is valid here, so the refusal can only come from the null object.
    EXPECT_EQ(add(u"Nothing", Variant::null_object()), platform::E_INVALIDARG);
    std::vector<Variant> one{Variant(u"Alone")};
    EXPECT_EQ(platform::try_invoke(collector.get(), host::names::AddOutput, platform::DISPATCH_METHOD, one, nullptr),
              platform::DISP_E_BADPARAMCOUNT);
    EXPECT_TRUE(standin::collected_outputs(collector.get()).empty());
    // A live object that is not a collector raises an error instead of reading as an empty list.
    EXPECT_THROW(standin::collected_outputs(resource_manager().get()), platform::ComError);
}

TEST_F(OutputCollection, WritesEachOutputWithItsObjectsMembers) {
    const auto made = line();
    ASSERT_EQ(add(u"FrontTeeSection", Variant(made.as<platform::IUnknown>().get())), platform::S_OK);
    ASSERT_EQ(add(u"CTTeePort1", port()), platform::S_OK);

    // Starting from the line's own JSON pins down just the two keys that outputs_json adds. The
    // port is spelled out instead, with null for the placements it was never given.
    json expected_line = standin::to_json(made.get());
    expected_line["name"] = "FrontTeeSection";
    expected_line["madeUnderResourceManager"] = true;
    const json expected_port = json::parse(R"({"name": "CTTeePort1", "madeUnderResourceManager": true,
        "type": "CableTrayPort", "portIndex": 1, "location": null, "direction": null, "secondaryDirection": null,
        "portWidth": 0.3, "portDepth": 0.1})");
    EXPECT_EQ(standin::outputs_json(collector.get()), json::array({expected_line, expected_port}));
}

}  // namespace
