// The readable summaries that symbol-host prints by default, formed from the same JSON that
// --json prints.
#pragma once

#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace symbol_host {

void print_description(const nlohmann::json& description, std::ostream& out);
void print_drawing(const nlohmann::json& drawing, std::ostream& out);

// An aspect's result code with its name and how many outputs it added: "0x00000000 S_OK, 7
// outputs", "0x80004005 E_FAIL, failed after 6 outputs".
std::string result_summary(const nlohmann::json& aspect);

// One curve, surface or port as a line of text.
std::string object_summary(const nlohmann::json& object);

}  // namespace symbol_host
