// Values as the command line writes them: numbers, and NAME=VALUE assignments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace symbol_host {

// A finite number, the whole text (a '+' may lead); SetupError naming `what` otherwise.
double parse_number(std::string_view text, std::string_view what);

// A 32-bit integer, the whole text (a '+' may lead); SetupError naming `what` otherwise.
std::int32_t parse_int32(std::string_view text, std::string_view what);

// `NAME=VALUE` split at the first '='; SetupError when there is none.
std::pair<std::string, std::string> split_assignment(std::string_view text, std::string_view what);

}  // namespace symbol_host
