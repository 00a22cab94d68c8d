// The helpers through which the libraries read their inputs and the part and hand over outputs.
#include <cfenv>

#include "platform/safearray.h"
#include "standin/output.h"
#include "standin/parts.h"
#include "symbol_framework/host_access.h"
#include "test_fitting.h"

namespace {

using fitting::failure_of;
using platform::Variant;
using namespace symbols;

using HostAccess = HostTest;

// The array holds the part at 1, 0.25 at 2, 1.5 at 3 and, after the resize, a text at 4.
TEST_F(HostAccess, InputsAreReadByPositionFromTheOneBasedArray) {
    const auto part = fitting::two_port_part();
    auto array = fitting::input_array(part.get(), {0.25, 1.5});
    array.redim_preserve(platform::VT_VARIANT, 1, 4);
    array.put(4, Variant(u"not a number"));
    const Variant inputs = Variant::adopt_array(array.detach());
    // The part and the first number are read through a by-reference wrapper, the second number
    // directly, so the helpers must accept both forms.
    const Variant byRef = Variant::byref(const_cast<Variant&>(inputs));

    EXPECT_TRUE(platform::same_object(input_part(byRef).get(), part.get()));
    EXPECT_EQ(input_double(byRef, 2), 0.25);
    EXPECT_EQ(input_double(inputs, 3), 1.5);
    // Position 0 lies below the lower bound, 4 holds text that is no number, and 5 lies past the
    // end.
    for (const std::int32_t missing : {0, 4, 5}) {
        SCOPED_TRACE(missing);
        EXPECT_NE(failure_of([&] { input_double(inputs, missing); }), platform::S_OK);
    }

    // An arrayOfOutputs that was never sized has no name at all.
    Variant never;
    never.vt = platform::VT_ARRAY | platform::VT_BSTR;
    never.parray = nullptr;
    EXPECT_NE(failure_of([&] { output_name(never, 1); }), platform::S_OK);
}

TEST_F(HostAccess, PdbCodeAndPortOffset) {
    standin::PartDescription withoutOffset;
    // The lowest 16-bit value has to come back with its sign intact.
    withoutOffset.pdb_code = -32768;
    EXPECT_EQ(read_pdb_code_16(standin::make_catalog_part(withoutOffset)), -32768);
    EXPECT_EQ(read_port_offset(standin::make_catalog_part(withoutOffset)), 0);
    EXPECT_EQ(read_port_offset(fitting::two_port_part()), 0.01);
    // A null part reads as offset 0 instead of failing.
    EXPECT_EQ(read_port_offset(nullptr), 0);
}

TEST_F(HostAccess, AddOutputHandsNothingOverAfterAFloatingPointFailure) {
    const auto collector = standin::make_output_collector();
    const auto position = new_position(0, 0, 0);
    // The raised flag plays the part of an invalid calculation made earlier in a drawing.
    std::feraiseexcept(FE_INVALID);
    EXPECT_EQ(failure_of([&] { add_output(collector.get(), u"Point", position.get()); }), platform::E_FAIL);
    EXPECT_TRUE(standin::collected_outputs(collector.get()).empty());
    // Nothing in this test clears the flag, so this call succeeds only if the failed one left none
    // behind.
    add_output(collector.get(), u"Point", position.get());
    ASSERT_EQ(standin::collected_outputs(collector.get()).size(), 1u);
    EXPECT_EQ(standin::collected_outputs(collector.get())[0].name, "Point");
}

}  // namespace
