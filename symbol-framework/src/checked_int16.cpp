#include "symbol_framework/checked_int16.h"

#include <limits>

#include "platform/error.h"

namespace symbols {

std::int16_t narrow_to_i16(std::int32_t value) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        platform::throw_hresult(platform::E_FAIL, "16-bit overflow");
    return static_cast<std::int16_t>(value);
}

std::int16_t raise_counter(std::int16_t counter) { return narrow_to_i16(std::int32_t{counter} + 1); }

}  // namespace symbols
