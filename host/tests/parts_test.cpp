/*
 * Checks a catalog part from its JSON text to the ports made from it. Text is parsed into a
 * PartDescription, which make_catalog_part wraps in an object that is read through its interfaces.
 * The port factory then takes that object with a port index and a resource manager and returns a
 * port, whose recorded state is read back with placed_port. The fixtures follow the same path:
 * CatalogPart registers the classes and holds the part, and PortFactory adds the factory and a
 * collector to supply the resource manager.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "host_interfaces/host_services.h"
#include "platform/dispatch.h"
#include "platform/runtime.h"
#include "standin/host.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "standin/parts.h"

using nlohmann::json;
using platform::com_ptr;
using platform::Variant;

namespace {

// A part with two ports and a port offset, as the host program reads one.
const char* const kPartJson = R"({"PdbCode": 71, "PartLength": 0.5, "PartBendRadius": 0.2, "PartTangentLength": 0.05,
    "PartPortOffset": 0.01, "Ports": [
        {"PortIndex": 1, "PortWidth": 0.3, "PortDepth": 0.1, "PortAuxValue1": 7, "PortAuxValue2": 8},
        {"PortIndex": 2, "PortWidth": 0.2, "PortDepth": 0.15}]})";

// Text that is not JSON at all throws the JSON library's own exception, which is not a
// std::invalid_argument. Only well-formed text with unacceptable content reaches the refusals
// tested below.
standin::PartDescription parse(const std::string& text) { return json::parse(text).get<standin::PartDescription>(); }

TEST(PartDescription, ReadsEveryFieldAndRoundTrips) {
    const standin::PartDescription part = parse(kPartJson);
    EXPECT_EQ(part.pdb_code, 71);
    EXPECT_EQ(part.part_length, 0.5);
    EXPECT_EQ(part.bend_radius, 0.2);
    EXPECT_EQ(part.tangent_length, 0.05);
    EXPECT_EQ(part.port_offset, 0.01);
    ASSERT_EQ(part.ports.size(), 2u);
    // Ports are looked up by their PortIndex, not by their position in the array, so at(1) is the
    // first entry of kPartJson.
    EXPECT_EQ(part.ports.at(1).aux1, 7);
    EXPECT_EQ(part.ports.at(1).aux2, 8);
    EXPECT_EQ(part.ports.at(2).depth, 0.15);
    EXPECT_EQ(part.ports.at(2).aux1, 0);

    const json written = part;
    // The written form is fuller than the input: port 2 gains both auxiliary values as explicit
    // zeros. The round trip is therefore checked from the written form, which must come back
    // unchanged.
    EXPECT_EQ(written, json::parse(R"({"PdbCode": 71, "PartLength": 0.5, "PartBendRadius": 0.2,
        "PartTangentLength": 0.05, "PartPortOffset": 0.01, "Ports": [
            {"PortIndex": 1, "PortWidth": 0.3, "PortDepth": 0.1, "PortAuxValue1": 7, "PortAuxValue2": 8},
            {"PortIndex": 2, "PortWidth": 0.2, "PortDepth": 0.15, "PortAuxValue1": 0, "PortAuxValue2": 0}]})"));
    EXPECT_EQ(json(written.get<standin::PartDescription>()), written);
}

TEST(PartDescription, MissingNumbersReadAsZeroAndAMissingOffsetAsNone) {
    // Leaving the offset out and giving null mean the same thing. Null has this meaning for the
    // offset but not for every number: PartBendRadius refuses it in the next test.
    for (const char* text : {"{}", R"({"PartPortOffset": null})"}) {
        SCOPED_TRACE(text);
        const standin::PartDescription part = parse(text);
        EXPECT_EQ(part.pdb_code, 0);
        EXPECT_EQ(part.part_length, 0);
        EXPECT_FALSE(part.port_offset.has_value());
        EXPECT_TRUE(part.ports.empty());
    }
    // A port without a PortIndex is kept under index 0.
    EXPECT_EQ(parse(R"({"Ports": [{}]})").ports.count(0), 1u);
    // The lowest 32-bit value is still accepted; one less is among the refusals below.
    EXPECT_EQ(parse(R"({"PdbCode": -2147483648})").pdb_code, -2147483648);
    // Holds whether the key is written as null or left out, since indexing a missing key also
    // gives null.
    EXPECT_FALSE(json(parse("{}"))["PartPortOffset"].is_number());  // still without an offset once written
}

TEST(PartDescription, RefusesWhatItCannotReadNamingTheProblem) {
    struct Case {
        const char* text;
        const char* names;  // a part of the message
    };
    // Messages give the path to the bad value. Array positions count from 0, so Ports[2] is the
    // third entry, while "duplicate PortIndex 1" names the index it repeats. 4294967297 is 2^32 +
    // 1 and would become 1 if cut to 32 bits, so the range has to be checked before narrowing.
    const Case cases[] = {
        {R"({"PdbCod": 71})", "unknown field \"PdbCod\""},
        {R"({"Ports": [{"PortIndex": 1, "Width": 0.3}]})", "unknown field \"Width\""},
        {R"({"Ports": [{"PortIndex": 1}, {"PortIndex": 2}, {"PortIndex": 1}]})", "part.Ports[2]: duplicate PortIndex 1"},
        {R"({"PartLength": "0.5"})", "part.PartLength: expected a number"},
        {R"({"PartBendRadius": null})", "part.PartBendRadius: expected a number"},
        {R"({"PdbCode": 71.5})", "part.PdbCode: expected an integer"},
        {R"({"PdbCode": "71"})", "part.PdbCode: expected an integer"},
        {R"({"PdbCode": 2147483648})", "part.PdbCode: 2147483648 is outside the 32-bit signed range"},
        {R"({"PdbCode": -2147483649})", "part.PdbCode: -2147483649 is outside the 32-bit signed range"},
        {R"({"Ports": [{"PortIndex": 4294967297}]})", "part.Ports[0].PortIndex: 4294967297 is outside"},
        {R"({"PartPortOffset": true})", "part.PartPortOffset: expected a number"},
        {R"({"Ports": {"PortIndex": 1}})", "part.Ports: expected an array"},
        {R"({"Ports": [1]})", "part.Ports[0]: expected an object"},
        {R"([71])", "part: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse(c.text);
            // Reached only when parse returns. The failure is recorded without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // Searches for a part of the message, which lets a case list only the piece that
            // matters, such as the path and "is outside".
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
}

// ---- the part as the libraries read it ----

class CatalogPart : public ::testing::Test {
protected:
    // Registered before any member is made: the port factory below is created by class id.
    CatalogPart() { standin::register_host_classes(); }

    const com_ptr<host::CatalogPart> part = standin::make_catalog_part(parse(kPartJson));

    // PortAt(index) of the part's port list.
    Variant port_at(const com_ptr<host::CatalogPart>& of, std::int32_t index) {
        com_ptr<host::PartPortList> list;
        platform::check(of->GetPortList(list.put()));
        Variant port;
        platform::check(list->PortAt(index, port.put()));
        return port;
    }
};

TEST_F(CatalogPart, ReadsItsNumbersAndPorts) {
    const auto data = part.as<host::CableTrayPartData>();
    double length = 0, radius = 0, tangent = 0, offset = 0;
    std::int32_t code = 0;
    ASSERT_EQ(data->get_PartLength(&length), platform::S_OK);
    ASSERT_EQ(data->get_PartBendRadius(&radius), platform::S_OK);
    ASSERT_EQ(data->get_PartTangentLength(&tangent), platform::S_OK);
    ASSERT_EQ(data->get_PdbCode(&code), platform::S_OK);
    ASSERT_EQ(data->get_PartPortOffset(&offset), platform::S_OK);
    // Exact comparison of doubles works here because the values are stored and handed back, not
    // computed.
    EXPECT_EQ(std::tuple(length, radius, tangent, code, offset), std::tuple(0.5, 0.2, 0.05, 71, 0.01));

    const Variant port = port_at(part, 1);
    EXPECT_EQ(port.type(), platform::VT_DISPATCH);
    const auto values = port.as<host::CableTrayPortData>();
    double width = 0, depth = 0, aux1 = 0, aux2 = 0;
    ASSERT_EQ(values->get_PortWidth(&width), platform::S_OK);
    ASSERT_EQ(values->get_PortDepth(&depth), platform::S_OK);
    ASSERT_EQ(values->get_PortAuxValue1(&aux1), platform::S_OK);
    ASSERT_EQ(values->get_PortAuxValue2(&aux2), platform::S_OK);
    EXPECT_EQ(std::tuple(width, depth, aux1, aux2), std::tuple(0.3, 0.1, 7.0, 8.0));
}

TEST_F(CatalogPart, AMissingPortIsAnEmptyObject) {
    // Covers an index below the first port, one past the last and a negative one. The type alone
    // does not reveal the absence, since it is VT_DISPATCH as for a real port; a caller has to
    // test is_nothing.
    for (const std::int32_t index : {0, 3, -1}) {
        SCOPED_TRACE(index);
        const Variant port = port_at(part, index);
        EXPECT_EQ(port.type(), platform::VT_DISPATCH);
        EXPECT_TRUE(port.is_nothing());
    }
}

TEST_F(CatalogPart, APartWithoutOffsetFailsItsRead) {
    const auto bare = standin::make_catalog_part(parse(R"({"PdbCode": 1})"));
    // A marker value: the failed read must leave the caller's variable untouched. The missing
    // offset fails only its own getter, and the code is still readable afterwards.
    double offset = 42;
    EXPECT_EQ(bare.as<host::CableTrayPartData>()->get_PartPortOffset(&offset), platform::E_FAIL);
    EXPECT_EQ(offset, 42);
    std::int32_t code = 0;
    EXPECT_EQ(bare.as<host::CableTrayPartData>()->get_PdbCode(&code), platform::S_OK);
    EXPECT_EQ(code, 1);
}

// ---- the port factory ----

class PortFactory : public CatalogPart {
protected:
    const com_ptr<platform::IDispatch> factory = platform::create<platform::IDispatch>(host::CLSID_NozzleFactory);
    const com_ptr<platform::IDispatch> collector = standin::make_output_collector();

    // "CreateCableTrayNozzleFromPart"(part, index, resource manager) as CreateCableTrayPort
    // calls it: the part and the index by reference.
    Variant make_port(Variant& part_argument, std::int32_t index, const Variant& rm) {
        Variant index_argument(index);
        return platform::call_method(factory, host::names::CreateCableTrayNozzleFromPart,
                                     {Variant::byref(part_argument), Variant::byref(index_argument), rm});
    }
    Variant resource_manager() { return platform::get_property(collector, host::names::ResourceManager); }
};

TEST_F(PortFactory, MakesThePartsPortAndLeavesThePartInItsFirstArgument) {
    Variant part_argument(part.as<platform::IUnknown>().get());
    const Variant port = make_port(part_argument, 2, resource_manager());

    // The part went in as an IUnknown pointer and comes back as a dispatch object, so the factory
    // wrote through the reference. The next check shows that it is still the same part.
    EXPECT_EQ(part_argument.type(), platform::VT_DISPATCH);
    EXPECT_TRUE(platform::same_object(part_argument.as<host::CatalogPart>().get(), part.get()));
    const auto placed = standin::placed_port(port.as_unknown().get());
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->port_index, 2);
    EXPECT_EQ(placed->width, 0.2);
    EXPECT_EQ(placed->depth, 0.15);
    EXPECT_TRUE(placed->made_under_resource_manager);
    // A new port has no location until put_Location is called.
    EXPECT_FALSE(placed->location.has_value());

    // A fresh argument is needed because the first call rewrote the other one. A null resource
    // manager is accepted, and the port then records that it was not made under one.
    Variant again(part.as<platform::IUnknown>().get());
    const Variant construction = make_port(again, 1, Variant::null_object());
    EXPECT_FALSE(standin::placed_port(construction.as_unknown().get())->made_under_resource_manager);
}

TEST_F(PortFactory, RefusesAPortThePartLacksAndAnythingButAPart) {
    struct Case {
        const char* label;
        Variant part;
        std::int32_t index;
        Variant rm;
        platform::HRESULT expected;
    };
    // Each case has one thing wrong. The null resource manager in the first three is not the
    // cause, as the test above shows it is allowed. The collector serves as a live object of the
    // wrong kind, both as part and as resource manager.
    const Case cases[] = {
        {"port 3 of two", Variant(part.as<platform::IUnknown>().get()), 3, Variant::null_object(), platform::E_INVALIDARG},
        {"no part", Variant::null_object(), 1, Variant::null_object(), platform::E_INVALIDARG},
        {"not a part", Variant(collector), 1, Variant::null_object(), platform::E_INVALIDARG},
        {"not a resource manager", Variant(part.as<platform::IUnknown>().get()), 1, Variant(collector), platform::E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The arguments are passed by value here, unlike in make_port.
        std::vector<Variant> args{c.part, Variant(c.index), c.rm};
        EXPECT_EQ(platform::try_invoke(factory.get(), host::names::CreateCableTrayNozzleFromPart,
                                       platform::DISPATCH_METHOD, args, nullptr),
                  c.expected);
    }
}

TEST_F(PortFactory, APortRecordsWhereItIsPlacedAndByWhichObjects) {
    Variant part_argument(part.as<platform::IUnknown>().get());
    const Variant port = make_port(part_argument, 1, resource_manager());
    const auto location = platform::create<host::PositionValue>(host::CLSID_PositionValue);
    const auto direction = platform::create<host::VectorValue>(host::CLSID_VectorValue);
    const auto secondary = platform::create<host::VectorValue>(host::CLSID_VectorValue);
    ASSERT_EQ(location->SetCoordinates(1, 2, 3), platform::S_OK);
    ASSERT_EQ(direction->SetCoordinates(-1, 0, 0), platform::S_OK);
    ASSERT_EQ(secondary->SetCoordinates(0, 0, 1), platform::S_OK);
    ASSERT_EQ(port.as<host::PortPlacement>()->put_Location(location.get()), platform::S_OK);
    ASSERT_EQ(port.as<host::PortOrientation>()->put_Direction(direction.get()), platform::S_OK);
    ASSERT_EQ(port.as<host::PortOrientation>()->put_SecondaryDirection(secondary.get()), platform::S_OK);
    // A null direction is refused and the earlier one stays, as the check for (-1, 0, 0) below
    // confirms.
    EXPECT_EQ(port.as<host::PortOrientation>()->put_Direction(nullptr), platform::E_POINTER);

    // The port copied the coordinates: moving the objects afterwards changes nothing.
    ASSERT_EQ(location->SetCoordinates(9, 9, 9), platform::S_OK);
    const auto placed = standin::placed_port(port.as_unknown().get());
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->location, (standin::Coordinates{1, 2, 3}));
    EXPECT_EQ(placed->direction, (standin::Coordinates{-1, 0, 0}));
    EXPECT_EQ(placed->secondary_direction, (standin::Coordinates{0, 0, 1}));
    // Beside the copied coordinates the port keeps the identity of each object it was given. Two
    // objects with equal coordinates can thus still be told apart, and the location's identity
    // holds although it has since moved to (9, 9, 9).
    EXPECT_EQ(placed->location_object, standin::object_identity(location.get()));
    EXPECT_EQ(placed->direction_object, standin::object_identity(direction.get()));
    EXPECT_EQ(placed->secondary_direction_object, standin::object_identity(secondary.get()));
    EXPECT_NE(placed->direction_object, placed->secondary_direction_object);

    // The port's own JSON carries neither the object identities nor the resource manager flag.
    EXPECT_EQ(standin::port_json(*placed), json::parse(R"({"type": "CableTrayPort", "portIndex": 1,
        "location": [1, 2, 3], "direction": [-1, 0, 0], "secondaryDirection": [0, 0, 1],
        "portWidth": 0.3, "portDepth": 0.1})"));
    // An object that is not a port gives an empty result, not an error.
    EXPECT_FALSE(standin::placed_port(location.get()).has_value());
}

}  // namespace
