// How a drawing names its outputs and adds its ports: declared names by position, fixed names,
// and a port placed at its end face's centre moved by the offset.
#include "symbol_framework/outputs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/safearray.h"
#include "standin/host_object.h"
#include "standin/output.h"
#include "standin/parts.h"
#include "test_fitting.h"

namespace {

using fitting::failure_of;
using platform::com_ptr;
using platform::Variant;

// arrayOfOutputs as the framework makes it: 1-based strings.
Variant output_names(const std::vector<std::u16string>& names) {
    platform::SafeArray array(platform::VT_BSTR, 1, static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) array.put(static_cast<std::int32_t>(i + 1), names[i]);
    return Variant::adopt_array(array.detach());
}

// Output `output` of the collection is the port `index` under the name `name`, placed at `at`.
void expect_port(platform::IDispatch* collector, std::size_t output, const char* name, std::int32_t index,
                 const standin::Coordinates& at) {
    const auto outputs = standin::collected_outputs(collector);
    ASSERT_GT(outputs.size(), output);
    EXPECT_EQ(outputs[output].name, name);
    const auto placed = standin::placed_port(outputs[output].object.get());
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->port_index, index);
    EXPECT_EQ(*placed->location, at);
}

using Outputs = HostTest;

// Every namer of one DeclaredNames takes the next element; a fixed name takes none; past the
// last element the name fails as an index outside the array (which the request's trap turns
// into E_FAIL). Both counter types count alike.
template <class Counter>
void check_declared_names() {
    const Variant arrayOfOutputs = output_names({u"a", u"b"});
    symbols::DeclaredNames<Counter> names(arrayOfOutputs);
    const symbols::Namer first = names.namer(), second = names.namer();
    EXPECT_EQ(first().utf8(), "a");
    EXPECT_EQ(symbols::fixed_name(u"Fixed")().utf8(), "Fixed");
    EXPECT_EQ(second().utf8(), "b");
    EXPECT_EQ(failure_of([&] { first(); }), platform::DISP_E_BADINDEX);
}

TEST_F(Outputs, DeclaredNamesComeByPositionWhicheverNamerAsks) {
    {
        SCOPED_TRACE("double counter");
        check_declared_names<double>();
    }
    {
        SCOPED_TRACE("32-bit counter");
        check_declared_names<std::int32_t>();
    }
}

TEST_F(Outputs, APortIsAddedUnderTheNameAskedOnceItIsMade) {
    auto part = fitting::two_port_part();
    const auto collector = standin::make_output_collector();
    const symbols::Xyz at = symbols::port_location({1, 2, 3}, {-1, 0, 0}, 0.25);
    auto location = symbols::new_position(at.x, at.y, at.z);
    auto direction = symbols::new_vector(-1, 0, 0);
    auto second = symbols::new_vector(0, 0, 1);
    symbols::add_port(part, collector.get(), 2, location, direction, second, symbols::fixed_name(u"Port"));

    EXPECT_FALSE(location);
    EXPECT_FALSE(direction);
    EXPECT_FALSE(second);
    EXPECT_EQ(standin::collected_outputs(collector.get()).size(), 1u);
    // Moved by the offset against the outward direction: into the body.
    expect_port(collector.get(), 0, "Port", 2, {1.25, 2, 3});
}

TEST_F(Outputs, APortWithoutANameIsMadeAndNotAdded) {
    auto part = fitting::two_port_part();
    const auto collector = standin::make_output_collector();
    const Variant none = output_names({});
    symbols::DeclaredNames<double> names(none);
    auto location = symbols::new_position(0, 0, 0);
    auto direction = symbols::new_vector(1, 0, 0);
    auto second = symbols::new_vector(0, 0, 1);
    EXPECT_EQ(
        failure_of([&] { symbols::add_port(part, collector.get(), 1, location, direction, second, names.namer()); }),
        platform::DISP_E_BADINDEX);
    EXPECT_EQ(standin::calls_made("CreateCableTrayNozzleFromPart"), 1);
    EXPECT_TRUE(standin::collected_outputs(collector.get()).empty());
}

// A port on an end face: its location is the face's centre (given, or read back from the
// object that holds it) moved by the offset against its outward direction (that direction
// read back from the host's new vector, or taken as given), or the centre itself without an
// offset. The host calls up to the port's creation show which values were read back.
TEST_F(Outputs, APortOnAnEndFaceIsPlacedFromItsCentreAndOffset) {
    using Calls = std::vector<std::string>;
    using Direction = symbols::PortOffset::Direction;
    struct Case {
        const char* name;
        bool centreObject;
        std::optional<symbols::PortOffset> offset;
        standin::Coordinates at;
        Calls readsBeforeCreation;  // after the direction and depth vectors are set
    };
    const Case cases[] = {
        {"given centre, offset along the given direction", false, symbols::PortOffset{0.25, Direction::Given},
         {1.25, 2, 3}, {}},
        {"given centre, offset along the direction read back", false, symbols::PortOffset{0.25, Direction::ReadBack},
         {1.25, 2, 3}, {"X", "Y", "Z"}},
        {"centre read back, offset along the direction read back", true,
         symbols::PortOffset{0.25, Direction::ReadBack}, {1.25, 2, 3}, {"X", "Y", "Z", "X", "Y", "Z"}},
        {"centre read back, no offset", true, std::nullopt, {1, 2, 3}, {"X", "Y", "Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        com_ptr<host::CatalogPart> part;
        com_ptr<platform::IDispatch> collector;
        com_ptr<host::PositionValue> centre;
        const auto prepare = [&] {
            part = fitting::two_port_part();
            collector = standin::make_output_collector();
            centre = symbols::new_position(1, 2, 3);
        };
        const auto act = [&] {
            const symbols::PortSpec spec = c.centreObject ? symbols::port_at(centre.get(), {-1, 0, 0}, {0, 0, 1})
                                                          : symbols::port_at({1, 2, 3}, {-1, 0, 0}, {0, 0, 1});
            symbols::add_end_face_port(part, collector.get(), 2, spec, c.offset, nullptr,
                                       symbols::fixed_name(u"Port"));
        };

        Calls expected = {"SetCoordinates", "SetCoordinates"};
        expected.insert(expected.end(), c.readsBeforeCreation.begin(), c.readsBeforeCreation.end());
        expected.insert(expected.end(), {"SetCoordinates", "CreateCableTrayNozzleFromPart"});
        Calls calls = fitting::host_call_order(prepare, act, {"SetCoordinates", "X", "Y", "Z",
                                                              "CreateCableTrayNozzleFromPart"});
        calls.resize(std::min(calls.size(), expected.size()));
        EXPECT_EQ(calls, expected);

        prepare();
        act();
        const auto outputs = standin::collected_outputs(collector.get());
        ASSERT_EQ(outputs.size(), 1u);
        expect_port(collector.get(), 0, "Port", 2, c.at);
        const auto placed = standin::placed_port(outputs[0].object.get());
        ASSERT_TRUE(placed);
        EXPECT_EQ(*placed->direction, (standin::Coordinates{-1, 0, 0}));
        EXPECT_EQ(*placed->secondary_direction, (standin::Coordinates{0, 0, 1}));
    }
}

// The ports of a body are numbered and named in order; a location object handed in takes port
// 1's location, and every later port gets a new one.
TEST_F(Outputs, EndFacePortsAreAddedInOrderPortOneOnTheLocationHandedIn) {
    auto part = fitting::two_port_part();
    const auto collector = standin::make_output_collector();
    const auto firstLocation = symbols::new_position(9, 9, 9);
    const std::array<symbols::PortSpec, 2> ports = {symbols::port_at({-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}),
                                                    symbols::port_at({1, 0, 0}, {1, 0, 0}, {0, 0, 1})};
    symbols::add_end_face_ports(part, collector.get(), ports,
                                symbols::PortOffset{0.01, symbols::PortOffset::Direction::Given},
                                {symbols::fixed_name(u"A"), symbols::fixed_name(u"B")}, firstLocation);

    const auto outputs = standin::collected_outputs(collector.get());
    ASSERT_EQ(outputs.size(), 2u);
    expect_port(collector.get(), 0, "A", 1, {-0.99, 0, 0});
    expect_port(collector.get(), 1, "B", 2, {0.99, 0, 0});
    EXPECT_EQ(standin::placed_port(outputs[0].object.get())->location_object, static_cast<const void*>(
                  com_ptr<platform::IUnknown>(firstLocation).get()));
    EXPECT_NE(standin::placed_port(outputs[1].object.get())->location_object,
              standin::placed_port(outputs[0].object.get())->location_object);
}

}  // namespace
