/*
 * Keeps the library's lock count in one atomic; unloading is answered with S_OK only at zero.
 */
#include "platform/module.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<std::int32_t> g_locks{0};
}

void module_add_ref() noexcept { ++g_locks; }
void module_release() noexcept { --g_locks; }
std::int32_t module_lock_count() noexcept { return g_locks.load(); }
HRESULT module_can_unload() noexcept { return g_locks.load() == 0 ? S_OK : S_FALSE; }

}  // namespace platform
