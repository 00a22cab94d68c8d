// Names matched ignoring the case of ASCII letters only, as member names, aspect names and
// registry keys are: any other character must be the same unit for unit.
#pragma once

#include <algorithm>
#include <string_view>

namespace platform {

// `c` with an ASCII capital letter made small; any other unit unchanged.
template <class Char>
constexpr Char ascii_lower(Char c) noexcept {
    return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// Whether `a` and `b` have the same length and the same units but for the case of ASCII
// letters.
template <class Char>
bool equals_ascii_ignore_case(std::basic_string_view<Char> a, std::basic_string_view<Char> b) noexcept {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // names are mostly asked for as they are written
    return std::equal(a.begin(), a.end(), b.begin(), [](Char x, Char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace platform
