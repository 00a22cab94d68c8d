// The readable summaries that symbol-host prints by default, formed from the same JSON that
// --json prints.
#pragma once

#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace symbol_host {

void print_description(const nlohmann::json& description, std::ostream& out);
void print_drawing(const nlohmann::json& drawing, std::ostream& out);

// One curve, surface or port as a line of text.
std::string object_summary(const nlohmann::json& object);

// The library path registered for the class of `progid` (its InprocServer32); SetupError
// when it is not registered.
std::string library_path_of(const std::string& progid);

}  // namespace symbol_host
