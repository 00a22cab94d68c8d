// 16-bit values: narrowing and counting fail on overflow.
#include <cstdint>

#include "symbol_framework/checked_int16.h"
#include "test_fitting.h"

namespace {

using fitting::failure_of;
using namespace symbols;

using CheckedInt16 = HostTest;

TEST_F(CheckedInt16, NarrowingAndCounting) {
    struct Case {
        std::int32_t value;
        bool fits;
    };
    // Both limits and the first value beyond each. The low 16 bits of 65537 are 1, so plain
    // truncation would give a plausible 1 where a failure is required.
    const Case cases[] = {{0, true}, {32767, true}, {-32768, true}, {32768, false}, {-32769, false}, {65537, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.fits) {
            EXPECT_EQ(narrow_to_i16(c.value), c.value);
        } else {
            EXPECT_EQ(failure_of([&] { narrow_to_i16(c.value); }), platform::E_FAIL);
        }
    }
    // The counter goes up by one: 32767 is still reached, 32768 is not.
    EXPECT_EQ(raise_counter(32766), 32767);
    EXPECT_EQ(failure_of([] { raise_counter(32767); }), platform::E_FAIL);
}

}  // namespace
