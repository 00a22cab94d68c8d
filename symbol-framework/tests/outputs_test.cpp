// How a drawing names its outputs and adds its ports: declared names by position, fixed names,
// and a port placed at its end face's centre moved by the offset.
#include "symbol_framework/outputs.h"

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
    const auto outputs = standin::collected_outputs(collector.get());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].name, "Port");
    const auto placed = standin::placed_port(outputs[0].object.get());
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->port_index, 2);
    // Moved by the offset against the outward direction: into the body.
    EXPECT_EQ(*placed->location, (standin::Coordinates{1.25, 2, 3}));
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

}  // namespace
