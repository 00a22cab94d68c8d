// The error of a command that could not be carried out as asked (a usage or set-up error), and
// how its messages show the names and values they quote.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/bounded_input.h"

namespace symbol_host {

// A usage or set-up error: the program prints its message on one line and exits with 2.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `text` in single quotes as a message shows a name or value: a long one only by its start.
inline std::string quoted_prefix(std::string_view text) { return "'" + platform::text_prefix(text) + "'"; }

}  // namespace symbol_host
