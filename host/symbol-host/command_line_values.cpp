#include "command_line_values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "setup_error.h"

namespace symbol_host {

namespace {

// The text without the one '+' it may start with; a sign after it stays and is refused.
std::string_view unsigned_or_negative(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

double parse_number(std::string_view text, std::string_view what) {
    const std::string_view digits = unsigned_or_negative(text);
    const char* first = digits.data();
    const char* last = first + digits.size();
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range && end == last) {
        // A well-formed number beyond a double's reach: one too close to 0 reads as the
        // nearest double (0 or a subnormal), as it does in a part file; one too large is refused.
        value = std::strtod(std::string(digits).c_str(), nullptr);
        if (!std::isfinite(value))
            throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is too large for a double");
        ec = std::errc();
    }
    if (first == last || ec != std::errc() || end != last || !std::isfinite(value))
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is not a number");
    return value;
}

std::int32_t parse_int32(std::string_view text, std::string_view what) {
    const std::string_view digits = unsigned_or_negative(text);
    const char* first = digits.data();
    const char* last = first + digits.size();
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is outside the 32-bit integer range");
    if (first == last || ec != std::errc() || end != last)
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is not an integer");
    return value;
}

std::pair<std::string, std::string> split_assignment(std::string_view text, std::string_view what) {
    const auto eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0)
        throw SetupError(std::string(what) + ": " + quoted_prefix(text) + " is not of the form NAME=VALUE");
    return {std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

}  // namespace symbol_host
