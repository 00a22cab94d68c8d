// The 16-bit values of the libraries (the definition tables' counts and positions, the
// narrowed PDB code), with overflow as a failure.
#pragma once

#include <cstdint>

namespace symbols {

// A 32-bit value narrowed to 16 bits; outside -32768..32767 it is an overflow (E_FAIL).
std::int16_t narrow_to_i16(std::int32_t value);
// A 16-bit counter raised by one; passing 32767 is an overflow (E_FAIL).
std::int16_t raise_counter(std::int16_t counter);

}  // namespace symbols
