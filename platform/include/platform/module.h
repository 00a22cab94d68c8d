// Lock counting of one module (the executable or one loaded library): every object the
// module makes and every server lock holds one count. Each module links its own copy.
#pragma once

#include <cstdint>

#include "platform/hresult.h"

namespace platform {

void module_add_ref() noexcept;
void module_release() noexcept;
// Objects alive plus server locks held.
std::int32_t module_lock_count() noexcept;
// S_OK when nothing of the module is alive, S_FALSE otherwise.
HRESULT module_can_unload() noexcept;

}  // namespace platform
