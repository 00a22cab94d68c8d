// Shared between the parts of the runtime library.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace platform {

void set_last_error(std::string text);
// The creator of a class offered by this process, or nullptr.
CreatorFn find_process_class(const CLSID& clsid);
bool find_process_progid(std::string_view progid, CLSID* clsid);

}  // namespace platform
